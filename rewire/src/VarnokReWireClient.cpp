/*
 * Runs the link to the device with one network thread and three queues. connect walks through the
 * panel's calls in order and starts the thread, which creates both ZeroMQ sockets, moves received
 * status messages into one queue and sends what the two request queues hold. The owner fills the
 * request queues with the setters and empties the status queue with poll, so callbacks run on the
 * polling thread. Besides the queues, the two threads share only the run flag, the time of the
 * last message and the setup.
 */
#include "VarnokReWireClient.h"

#include "protobuf/ControlMessages.pb.h"
#include "protobuf/StatusMessages.pb.h"

#include "SpscQueue.h"

#include <zmq.hpp>

#include <atomic>
#include <iostream>
#include <string>
#include <thread>

namespace varnok_audio::rewire
{

const char VarnokReWireDevice::name[] = "VarnokReWireDevice";

namespace
{

// Status messages are a few bytes; anything far larger is not from the device.
constexpr int64_t maxStatusMessageBytes = 4096;

std::string loopbackEndpoint(int port)
{
    return "tcp://127.0.0.1:" + std::to_string(port);
}

// A send that would block drops the message; any other failure throws and ends the thread.
void sendMessage(zmq::socket_t& socket, const control::ControlMessage& message)
{
    // zmq::buffer only refers to the string's memory, so the string must stay alive until send has
    // copied it.
    const std::string bytes = message.SerializeAsString();
    (void)socket.send(zmq::buffer(bytes), zmq::send_flags::dontwait);
}

} // namespace

class VarnokReWireClient::Pimpl
{
public:
    Pimpl(VarnokReWireClient& client, ReWireLinkSetup linkSetup)
        : owner(&client), positionQueue(queueCapacity), playStateQueue(queueCapacity), statusQueue(queueCapacity),
          setup(std::move(linkSetup))
    {
    }

    // Joining in the destructor's body, before any member is destroyed, keeps the queues and the
    // setup alive while the thread still uses them. Destroying a std::thread that is still
    // joinable would terminate the program.
    ~Pimpl()
    {
        if (networkThread != nullptr)
        {
            keepRunning.store(false);
            networkThread->join();
        }
    }

    bool connect();
    void networkLoop() noexcept;
    void runCycles(zmq::socket_t& subscriber, zmq::socket_t& push);

    VarnokReWireClient* owner;
    std::unique_ptr<std::thread> networkThread;
    // These queues allow one producer thread and one consumer thread each. The owner fills the two
    // request queues and the network thread empties them; statusQueue runs the other way. So poll
    // must not run on two threads at once, nor may the same setter.
    moodycamel::ReaderWriterQueue<control::SetPlayheadPosition> positionQueue;
    moodycamel::ReaderWriterQueue<control::SetPlayState> playStateQueue;
    moodycamel::ReaderWriterQueue<status::StatusMessage> statusQueue;
    status::StatusMessage pollScratch;
    // Set by the owner before the thread starts and cleared only by the owner, so a quick
    // destruction can never be undone by a thread that has not yet begun.
    std::atomic<bool> keepRunning{false};
    // 0 means that no message has arrived yet. The network thread writes it and isConnected reads
    // it, hence the atomic.
    std::atomic<int64_t> lastReceiveTime{0};
    ReWireLinkSetup setup;
};

bool VarnokReWireClient::Pimpl::connect()
{
    // True here says that a thread was started, not that the device answers; isConnected tells
    // that.
    if (networkThread != nullptr)
        return true;

    int result = setup.panel->RWPOpen();
    // A panel that is already open serves as well as one opened now. The absent panel's 100 ends
    // the attempt here.
    if (result != ReWireResult::noError && result != ReWireResult::reWireAlreadyOpen)
        return false;

    char running = 0;
    result = setup.panel->RWPIsReWireMixerAppRunning(&running);
    // A failed query is only printed; it then takes the same way out as an answer of 0.
    checkReWireResult(__FILE__, __LINE__, result, true);

    if (result == ReWireResult::noError && running != 0)
    {
        result = setup.panel->RWPLoadDevice(VarnokReWireDevice::name);
        if (result != ReWireResult::noError && result != ReWireResult::deviceAlreadyOpen)
            return false;

        keepRunning.store(true);
        try
        {
            networkThread = std::make_unique<std::thread>([this] { networkLoop(); });
        }
        catch (const std::exception&)
        {
            // A failed start leaves networkThread null, so connect can be tried again and the
            // destructor has nothing to join.
            keepRunning.store(false);
            return false;
        }
        return true;
    }

    std::cout << "No Mixer application running" << std::endl;
    return false;
}

void VarnokReWireClient::Pimpl::networkLoop() noexcept
{
    // A ZeroMQ failure ends this thread only. The sockets are declared after the context, so they
    // close before it terminates, and with no linger that never waits for an absent device.
    try
    {
        zmq::context_t context(1, 1023);

        zmq::socket_t subscriber(context, zmq::socket_type::sub);
        subscriber.set(zmq::sockopt::linger, 0);
        subscriber.set(zmq::sockopt::maxmsgsize, maxStatusMessageBytes);
        // The size limit has to be set before this connect, since ZeroMQ applies it only to
        // connections made afterwards.
        subscriber.connect(loopbackEndpoint(setup.statusPort));
        // A SUB socket delivers nothing until it has a subscription.
        subscriber.set(zmq::sockopt::subscribe, "");

        zmq::socket_t push(context, zmq::socket_type::push);
        push.set(zmq::sockopt::linger, 0);
        push.connect(loopbackEndpoint(setup.controlPort));

        runCycles(subscriber, push);
    }
    catch (const std::exception&)
    {
    }
}

void VarnokReWireClient::Pimpl::runCycles(zmq::socket_t& subscriber, zmq::socket_t& push)
{
    // The flag is tested at the end, so one cycle runs even if the owner clears it before the
    // thread begins.
    do
    {
        // The cap keeps a flood of reports from holding up the requests below. Ten messages per
        // cycle, with a sleep of 10 ms, allow at most about 1000 a second.
        for (int i = 0; i < messagesPerCycle; ++i)
        {
            zmq::message_t received;
            if (! subscriber.recv(received, zmq::recv_flags::dontwait))
                break;

            // A message that fails to parse is passed on with whatever was parsed.
            status::StatusMessage report;
            report.ParseFromArray(received.data(), static_cast<int>(received.size()));
            statusQueue.try_enqueue(std::move(report));
            // The time is stored even when the parse failed or the queue was full, so the link
            // counts as connected while the owner is not polling.
            lastReceiveTime.store(setup.clock());
        }

        // Play states go out before positions in each cycle, so a seek queued just before a play
        // request can be sent after it.
        for (int i = 0; i < messagesPerCycle; ++i)
        {
            control::SetPlayState request;
            if (! playStateQueue.try_dequeue(request))
                break;
            control::ControlMessage message;
            // The message takes ownership of the allocated object and deletes it.
            message.set_allocated_setplaystate(new control::SetPlayState(std::move(request)));
            sendMessage(push, message);
        }

        for (int i = 0; i < messagesPerCycle; ++i)
        {
            control::SetPlayheadPosition request;
            if (! positionQueue.try_dequeue(request))
                break;
            control::ControlMessage message;
            message.set_allocated_setplayheadposition(new control::SetPlayheadPosition(std::move(request)));
            sendMessage(push, message);
        }

        std::this_thread::sleep_for(std::chrono::milliseconds(cycleMs));
    } while (keepRunning.load());
}

VarnokReWireClient::VarnokReWireClient(ReWireLinkSetup setup) : pimpl(std::make_unique<Pimpl>(*this, std::move(setup)))
{
}

VarnokReWireClient::~VarnokReWireClient() = default;

bool VarnokReWireClient::connect()
{
    return pimpl->connect();
}

bool VarnokReWireClient::isConnected() const
{
    const int64_t last = pimpl->lastReceiveTime.load();
    // With a last message at 10000, the link is connected at 14999 and no longer at 15000.
    return last != 0 && pimpl->setup.clock() - last < connectionTimeoutMs;
}

void VarnokReWireClient::poll()
{
    auto& scratch = pimpl->pollScratch;
    // At most ten reports are handled per call, so 15 waiting ones need two polls.
    for (int i = 0; i < messagesPerCycle; ++i)
    {
        if (! pimpl->statusQueue.try_dequeue(scratch))
            break;

        switch (scratch.message_case())
        {
        case status::StatusMessage::kPlayheadinfo:
        {
            const auto& info = scratch.playheadinfo();
            pimpl->owner->onPlayheadInfo(info.playing(), info.timestamp(), info.position());
            break;
        }
        case status::StatusMessage::kPlayheadpositionrequestfulfilled:
            pimpl->owner->onPlayheadPositionRequestFulfilled(scratch.playheadpositionrequestfulfilled().requestid());
            break;
        // A message in which the parse found neither kind of report ends here without a callback.
        case status::StatusMessage::MESSAGE_NOT_SET:
            break;
        }
    }
}

void VarnokReWireClient::setPlayheadPos(int requestId, float position)
{
    control::SetPlayheadPosition request;
    request.set_requestid(requestId);
    request.set_position(position);
    pimpl->positionQueue.try_enqueue(std::move(request));
}

void VarnokReWireClient::setPlaying(bool playing)
{
    control::SetPlayState request;
    request.set_playing(playing);
    pimpl->playStateQueue.try_enqueue(std::move(request));
}

} // namespace varnok_audio::rewire
