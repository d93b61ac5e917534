#pragma once
// Link to the companion device VarnokReWireDevice, which reports a ReWire mixer's transport.
// connect asks the ReWire panel to load the device, then a network thread receives the device's
// status messages and sends play and seek requests over ZeroMQ on the loopback interface. Queues
// carry the messages between that thread and the owner, so neither ever waits on the other.

#include "MillisecondClock.h"
#include "ReWirePanel.h"

#include <cstdint>
#include <memory>

namespace varnok_audio::rewire
{

struct VarnokReWireDevice
{
    static const char name[];
};

// Ports on 127.0.0.1 where the device publishes its status and pulls control messages.
constexpr int defaultStatusPort = 41693;
constexpr int defaultControlPort = 41692;

// What a client talks to: the panel, the two ports and the clock. The defaults are the product's.
struct ReWireLinkSetup
{
    std::shared_ptr<ReWirePanel> panel = makeDefaultReWirePanel();
    int statusPort = defaultStatusPort;
    int controlPort = defaultControlPort;
    MillisecondClock clock = systemTimeMillis;
};

class VarnokReWireClient
{
public:
    // A report older than this means the device has gone quiet.
    static constexpr int64_t connectionTimeoutMs = 5000;
    // Each queue holds this many messages; an enqueue that finds it full drops the message.
    static constexpr int queueCapacity = 15;
    // Work per network cycle and per poll, in each direction and kind.
    static constexpr int messagesPerCycle = 10;
    static constexpr int cycleMs = 10;

    explicit VarnokReWireClient(ReWireLinkSetup setup = {});
    // Stops and joins the network thread; what the queues still hold is discarded.
    virtual ~VarnokReWireClient();

    VarnokReWireClient(const VarnokReWireClient&) = delete;
    VarnokReWireClient& operator=(const VarnokReWireClient&) = delete;

    // One transport report: timestamp in ms of the device's clock, position in seconds.
    virtual void onPlayheadInfo(bool playing, int64_t timestamp, float position) = 0;
    // The device has moved to the position of that request.
    virtual void onPlayheadPositionRequestFulfilled(int32_t requestId) = 0;

    // Loads the device through the panel and, on success, starts the network thread. Meant to be
    // called once; a second call after a success changes nothing and returns true.
    bool connect();

    // A status message arrived less than connectionTimeoutMs ago.
    bool isConnected() const;

    // Delivers up to messagesPerCycle queued reports to the callbacks, on the calling thread.
    void poll();

    // Queue a request for the network thread; dropped when its queue is full.
    void setPlayheadPos(int requestId, float position);
    void setPlaying(bool playing);

    class Pimpl;

private:
    std::unique_ptr<Pimpl> pimpl;
};

} // namespace varnok_audio::rewire
