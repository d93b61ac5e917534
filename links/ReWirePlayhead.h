#pragma once
// The plug-in's playhead. It connects once to the companion ReWire device; while that link is
// live the device's reports drive the position instead of the host's, and requestPlaying and
// requestPosition start, stop and move the ReWire mixer's transport. Owned by a std::shared_ptr
// (the first tick hands a weak reference to the connection thread); message thread, apart from
// what the audio path calls (setPlaying, setPosition, isReWireLive).

#include "Playhead.h"
#include "VarnokReWireClient.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <memory>

class ReWirePlayhead : public std::enable_shared_from_this<ReWirePlayhead>, public Playhead, public juce::Timer
{
public:
    static constexpr int timerIntervalMs = 33;
    // Playback reported this long after the last non-zero ReWire position means the mixer sits
    // idle at 0 while the host plays: its reports no longer count.
    static constexpr int64_t maxMotionlessPlayingMs = 4999;

    explicit ReWirePlayhead(varnok_audio::rewire::ReWireLinkSetup setup = {});
    ~ReWirePlayhead() override;

    // A connected client whose device reported within the last 5 s, and a mixer that moved recently
    // enough relative to the host's playing.
    bool isReWireLive() const;

    // A seek that the device has not yet confirmed pins the position while the link is live.
    float getPosition() const override;
    void setPlaying(bool isPlaying) override;
    bool requestPosition(float seconds) override;
    bool requestPlaying(bool shouldPlay) override;

    // Every 33 ms: the first tick starts the one connection attempt; every tick delivers the
    // device's queued reports.
    void timerCallback() override;

    class ReWire;

private:
    void startConnecting();
    // On the connection thread; the owner is never locked there.
    static void connectForOwner(std::weak_ptr<ReWirePlayhead> owner, std::unique_ptr<ReWire> client) noexcept;
    // On the message thread: publishes a connected client.
    void adopt(std::unique_ptr<ReWire> client);

    bool connectStarted = false;
    std::atomic<ReWire*> rewire{nullptr};
    std::atomic<int32_t> lastRequestId{0};
    std::atomic<float> requestedPosition{0.0f};
    std::atomic<bool> requestFulfilled{true};
    std::atomic<int64_t> lastPlayingTime{0};
    std::atomic<int64_t> lastReWireMotion{0};
    varnok_audio::rewire::ReWireLinkSetup linkSetup;
};

// The client whose reports drive its owner.
class ReWirePlayhead::ReWire : public varnok_audio::rewire::VarnokReWireClient
{
public:
    ReWire(ReWirePlayhead& owner, varnok_audio::rewire::ReWireLinkSetup setup);

    void onPlayheadInfo(bool playing, int64_t timestamp, float position) override;
    void onPlayheadPositionRequestFulfilled(int32_t requestId) override;

    ReWirePlayhead* owner;
};
