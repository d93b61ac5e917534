#pragma once
// A stand-in for the companion device VarnokReWireDevice, for development and tests: publishes
// its transport (playing, position, timestamp) every few tens of ms on the status port, obeys the
// play and seek requests that arrive on the control port and confirms each seek. Both ports are on
// 127.0.0.1; port 0 picks a free one. It can be told to fall silent or to stop confirming seeks.

#include "MillisecondClock.h"
#include "protobuf/ControlMessages.pb.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace varnok_audio::rewire
{

class StandInReWireDevice
{
public:
    struct Setup
    {
        int statusPort = 0;
        int controlPort = 0;
        int reportIntervalMs = 20;
        // Stamps the reports and advances the position while playing.
        MillisecondClock clock = systemTimeMillis;
    };

    // Binds both sockets and starts publishing; throws std::runtime_error when a port is taken.
    explicit StandInReWireDevice(const Setup& setup);
    ~StandInReWireDevice();

    StandInReWireDevice(const StandInReWireDevice&) = delete;
    StandInReWireDevice& operator=(const StandInReWireDevice&) = delete;

    int getStatusPort() const noexcept { return statusPort; }
    int getControlPort() const noexcept { return controlPort; }

    // A silent device publishes no transport reports (confirmations and raw messages still go out).
    void setSilent(bool shouldBeSilent) { silent.store(shouldBeSilent); }
    void setConfirmsSeeks(bool shouldConfirm) { confirmsSeeks.store(shouldConfirm); }

    void setTransport(bool playing, float position);
    bool isPlaying() const;
    float getPosition() const;

    // Publishes a fulfilment for requestId, whatever was asked.
    void confirm(int32_t requestId);
    // Publishes these bytes as one message, as they stand.
    void publishRaw(std::string bytes);

    // The control messages received since the last call, in arrival order.
    std::vector<control::ControlMessage> takeReceived();
    int getReportsSent() const noexcept { return reportsSent.load(); }

private:
    struct Sockets;

    void run() noexcept;
    void receiveControls();
    void apply(const control::ControlMessage& message);
    void publish(const std::string& bytes);
    void publishReport();
    float positionAt(int64_t now) const;

    Setup setup;
    std::unique_ptr<Sockets> sockets;
    int statusPort = 0;
    int controlPort = 0;

    std::atomic<bool> keepRunning{true};
    std::atomic<bool> silent{false};
    std::atomic<bool> confirmsSeeks{true};
    std::atomic<int> reportsSent{0};

    mutable std::mutex lock;
    bool playing = false;
    float position = 0.0f; // seconds at positionTime
    int64_t positionTime = 0;
    std::vector<std::string> outgoing;
    std::vector<control::ControlMessage> received;

    std::thread thread;
};

} // namespace varnok_audio::rewire
