/*
 * Runs a small ZeroMQ endpoint that publishes a transport state and obeys play and seek requests.
 * The constructor binds both sockets and then starts a worker thread, which from then on is the
 * one that touches them. Other threads reach the worker through state guarded by one mutex and
 * through a queue of outgoing bytes that it empties on each pass. Position is not ticked forward:
 * it is stored with the time it was valid at and worked out on demand.
 */
#include "StandInReWireDevice.h"

#include "protobuf/StatusMessages.pb.h"

#include <zmq.hpp>

#include <chrono>
#include <stdexcept>

namespace varnok_audio::rewire
{

namespace
{

// Binds to 127.0.0.1 on port, or on a free port when it is 0, and returns the bound port.
int bindLoopback(zmq::socket_t& socket, int port)
{
    // ZeroMQ takes * as a request for a free port, so port 0 is translated.
    const std::string endpoint =
        port == 0 ? std::string("tcp://127.0.0.1:*") : "tcp://127.0.0.1:" + std::to_string(port);
    try
    {
        socket.bind(endpoint);
    }
    catch (const zmq::error_t& error)
    {
        // Adds the endpoint to the error, which otherwise would not tell which of the two ports
        // failed.
        throw std::runtime_error("cannot bind " + endpoint + ": " + error.what());
    }
    const std::string bound = socket.get(zmq::sockopt::last_endpoint);
    return std::stoi(bound.substr(bound.rfind(':') + 1));
}

} // namespace

struct StandInReWireDevice::Sockets
{
    // Declared first so that it is destroyed last: ending a context waits until its sockets are
    // closed.
    zmq::context_t context{1};
    zmq::socket_t publisher{context, zmq::socket_type::pub};
    zmq::socket_t puller{context, zmq::socket_type::pull};
};

StandInReWireDevice::StandInReWireDevice(const Setup& deviceSetup)
    : setup(deviceSetup), sockets(std::make_unique<Sockets>())
{
    // With no linger, closing drops unsent messages, so destruction cannot hang on a slow peer.
    sockets->publisher.set(zmq::sockopt::linger, 0);
    sockets->puller.set(zmq::sockopt::linger, 0);
    statusPort = bindLoopback(sockets->publisher, setup.statusPort);
    controlPort = bindLoopback(sockets->puller, setup.controlPort);
    positionTime = setup.clock();
    // Started last, because the worker uses the sockets and positionTime at once. If a bind
    // throws, there is no thread to join yet.
    thread = std::thread([this] { run(); });
}

StandInReWireDevice::~StandInReWireDevice()
{
    // The worker sees the flag after its current pass; joining before the members go keeps the
    // sockets alive while it uses them.
    keepRunning.store(false);
    thread.join();
}

void StandInReWireDevice::setTransport(bool shouldPlay, float newPosition)
{
    std::lock_guard<std::mutex> guard(lock);
    playing = shouldPlay;
    position = newPosition;
    positionTime = setup.clock();
}

bool StandInReWireDevice::isPlaying() const
{
    std::lock_guard<std::mutex> guard(lock);
    return playing;
}

float StandInReWireDevice::getPosition() const
{
    std::lock_guard<std::mutex> guard(lock);
    return positionAt(setup.clock());
}

// The caller must hold the lock. With position 2.0, positionTime 1000 and now 2500, a playing
// transport is at 3.5 s and a stopped one still at 2.0.
float StandInReWireDevice::positionAt(int64_t now) const
{
    return playing ? position + static_cast<float>(now - positionTime) / 1000.0f : position;
}

void StandInReWireDevice::confirm(int32_t requestId)
{
    status::StatusMessage message;
    message.mutable_playheadpositionrequestfulfilled()->set_requestid(requestId);
    publishRaw(message.SerializeAsString());
}

// Only queues the bytes, since ZeroMQ sockets must not be shared between threads; the worker sends
// them on its next pass.
void StandInReWireDevice::publishRaw(std::string bytes)
{
    std::lock_guard<std::mutex> guard(lock);
    outgoing.push_back(std::move(bytes));
}

std::vector<control::ControlMessage> StandInReWireDevice::takeReceived()
{
    std::lock_guard<std::mutex> guard(lock);
    std::vector<control::ControlMessage> taken;
    taken.swap(received);
    return taken;
}

void StandInReWireDevice::run() noexcept
{
    using Clock = std::chrono::steady_clock;
    auto nextReport = Clock::now();
    try
    {
        while (keepRunning.load())
        {
            zmq::pollitem_t items[] = {{sockets->puller.handle(), 0, ZMQ_POLLIN, 0}};
            // Waits at most 2 ms, which bounds how long queued bytes, a due report or the stop
            // flag go unnoticed.
            zmq::poll(items, 1, std::chrono::milliseconds(2));
            receiveControls();

            std::vector<std::string> toSend;
            {
                // Swapped out under the lock and sent after it is released, so callers do not wait
                // for the socket.
                std::lock_guard<std::mutex> guard(lock);
                toSend.swap(outgoing);
            }
            for (const auto& bytes : toSend)
                publish(bytes);

            if (! silent.load() && Clock::now() >= nextReport)
            {
                publishReport();
                // Counted from now and not from the previous due time, so a delay does not cause a
                // burst of late reports.
                nextReport = Clock::now() + std::chrono::milliseconds(setup.reportIntervalMs);
            }
        }
    }
    catch (const std::exception&)
    {
        // The device stops talking; its owner sees a silent device.
    }
}

void StandInReWireDevice::receiveControls()
{
    for (;;)
    {
        zmq::message_t bytes;
        if (! sockets->puller.recv(bytes, zmq::recv_flags::dontwait))
            return;

        control::ControlMessage message;
        if (! message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())))
            continue;
        // Applied before it is recorded, so a request returned by takeReceived has already taken
        // effect. The lock is taken afterwards because apply takes it too, and it is not
        // recursive.
        apply(message);

        std::lock_guard<std::mutex> guard(lock);
        received.push_back(std::move(message));
    }
}

void StandInReWireDevice::apply(const control::ControlMessage& message)
{
    const int64_t now = setup.clock();
    if (message.has_setplaystate())
    {
        std::lock_guard<std::mutex> guard(lock);
        // Settles the position under the old playing flag before that flag changes; otherwise the
        // time played so far would be lost on a stop, or time spent stopped added on a start.
        position = positionAt(now);
        positionTime = now;
        playing = message.setplaystate().playing();
    }
    else if (message.has_setplayheadposition())
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            position = message.setplayheadposition().position();
            positionTime = now;
        }
        if (confirmsSeeks.load())
        {
            status::StatusMessage fulfilment;
            fulfilment.mutable_playheadpositionrequestfulfilled()->set_requestid(
                message.setplayheadposition().requestid());
            // Can be sent directly, without the queue, because this runs on the worker thread.
            publish(fulfilment.SerializeAsString());
        }
    }
}

void StandInReWireDevice::publish(const std::string& bytes)
{
    (void)sockets->publisher.send(zmq::buffer(bytes), zmq::send_flags::dontwait);
}

void StandInReWireDevice::publishReport()
{
    // One clock reading serves both position and timestamp, so a receiver can extrapolate from the
    // pair.
    const int64_t now = setup.clock();
    status::StatusMessage message;
    auto* info = message.mutable_playheadinfo();
    {
        std::lock_guard<std::mutex> guard(lock);
        info->set_playing(playing);
        info->set_position(positionAt(now));
    }
    info->set_timestamp(now);
    publish(message.SerializeAsString());
    reportsSent.fetch_add(1);
}

} // namespace varnok_audio::rewire
