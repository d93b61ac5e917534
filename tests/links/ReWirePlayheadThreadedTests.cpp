// The ReWire playhead against the stand-in device, in-process on free loopback ports, with a
// clock the tests move: when the link counts as live, which requests go out, how a pending seek
// holds the position, and how the device's reports drive it.

#include "AllocationGuard.h"
#include "LinkReceipts.h"
#include "ManualClock.h"
#include "MessageLoop.h"
#include "OwnThreadCall.h"
#include "ReWirePlayhead.h"
#include "StandInReWireDevice.h"
#include "protobuf/StatusMessages.pb.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

using namespace varnok_audio::rewire;
using namespace std::chrono_literals;

namespace
{

constexpr std::chrono::milliseconds patientWait{testkit::patientWaitMilliseconds};

class ReWirePlayheadThreaded : public testing::Test
{
protected:
    ReWirePlayheadThreaded() : device(deviceSetup()) {}

    ~ReWirePlayheadThreaded() override { release(playhead); }

    StandInReWireDevice::Setup deviceSetup()
    {
        StandInReWireDevice::Setup setup;
        setup.clock = [time = clock.function(), lag = deviceLag] { return time() - lag->load(); };
        return setup;
    }

    std::shared_ptr<ReWirePlayhead> makePlayhead(std::shared_ptr<ReWirePanel> panel)
    {
        ReWireLinkSetup setup;
        setup.panel = std::move(panel);
        setup.statusPort = device.getStatusPort();
        setup.controlPort = device.getControlPort();
        setup.clock = receipts.clock(clock.function());
        return std::make_shared<ReWirePlayhead>(setup);
    }

    // Ticks the playhead as its timer would until the condition holds (within the kit's patient
    // budget). The message loop runs in between, since a connected client is handed over there.
    bool tickUntil(const std::function<bool()>& condition)
    {
        const auto end = std::chrono::steady_clock::now() + patientWait;
        for (;;)
        {
            playhead->timerCallback();
            if (condition())
                return true;
            if (std::chrono::steady_clock::now() > end)
                return false;
            testkit::runMessageLoopFor(2);
        }
    }

    // The connection attempt runs on a thread of its own and hands its client over through the
    // message loop; with a silent device nothing shows that it has. A fixed time on purpose, before
    // checks that no status means no link: a late hand-over lets such a check pass without
    // testing, never fail.
    void letTheAttemptHandOver()
    {
        const auto end = std::chrono::steady_clock::now() + 100ms;
        while (std::chrono::steady_clock::now() < end)
        {
            playhead->timerCallback();
            testkit::runMessageLoopFor(2);
        }
    }

    // Ticks until the playhead has taken a report that reached the link after this began, and all
    // that was queued before it. Its arrival refreshes the link, so what the playhead makes of
    // the reports, not their age, decides what follows.
    void deliverAFreshReport()
    {
        const int64_t seen = receipts.count();
        ASSERT_TRUE(tickUntil([&] { return receipts.count() > seen; })) << "no report reached the link";
        // A poll takes ten; the queue holds fifteen.
        playhead->timerCallback();
        playhead->timerCallback();
    }

    // A report of the device's present transport, stamped as given, sent behind all it has sent.
    void publishReport(int64_t timestamp)
    {
        status::StatusMessage message;
        auto* info = message.mutable_playheadinfo();
        info->set_playing(device.isPlaying());
        info->set_position(device.getPosition());
        info->set_timestamp(timestamp);
        device.publishRaw(message.SerializeAsString());
    }

    // Once a silent device has nothing in flight, the playhead has taken all it sent and holds its
    // last word. Two reports follow what it sent on the one connection: the first stamped a
    // millisecond ahead of the device's clock, which nothing sent before can carry, then the
    // device's own report, sent once the first is in. Needs a live link and no request on its way
    // to the device, which would change what the device reports.
    void deliverAllTheDeviceSent()
    {
        const int64_t deviceNow = clock.get() - deviceLag->load();
        for (const int64_t stamp : {deviceNow + 1, deviceNow})
        {
            publishReport(stamp);
            ASSERT_TRUE(tickUntil([&] { return playhead->lastUpdate.load() == stamp; }))
                << "the report stamped " << stamp - ManualClock::start << " never reached the playhead";
        }
    }

    void goLive()
    {
        playhead = makePlayhead(std::make_shared<LoopbackReWirePanel>());
        ASSERT_TRUE(tickUntil([&] { return playhead->isReWireLive(); }));
    }

    // Silences the device and lets the last report land, so the clock alone decides from here.
    void silenceDevice()
    {
        device.setSilent(true);
        deliverAllTheDeviceSent();
    }

    // The last owner's release destroys the playhead at once, whatever its connection does.
    static void release(std::shared_ptr<ReWirePlayhead>& held)
    {
        std::weak_ptr<ReWirePlayhead> watch = held;
        held.reset();
        EXPECT_TRUE(watch.expired());
    }

    // What the device receives, once at least count messages have arrived (waiting patiently). A
    // request that should not have gone out shows among them when the test's later requests
    // would follow it on the same queue and connection.
    std::vector<control::ControlMessage> received(size_t count)
    {
        std::vector<control::ControlMessage> all;
        const auto end = std::chrono::steady_clock::now() + patientWait;
        while (all.size() < count && std::chrono::steady_clock::now() < end)
        {
            for (auto& message : device.takeReceived())
                all.push_back(std::move(message));
            std::this_thread::sleep_for(2ms);
        }
        return all;
    }

    ManualClock clock;
    LinkReceipts receipts;
    // How far the device's clock runs behind the plug-in's, in ms.
    std::shared_ptr<std::atomic<int64_t>> deviceLag = std::make_shared<std::atomic<int64_t>>(0);
    StandInReWireDevice device;
    std::shared_ptr<ReWirePlayhead> playhead;
};

} // namespace

TEST_F(ReWirePlayheadThreaded, IsLiveFromTheFirstStatusUntilFiveSecondsAfterTheLast)
{
    device.setSilent(true);
    playhead = makePlayhead(std::make_shared<LoopbackReWirePanel>());
    letTheAttemptHandOver();
    EXPECT_FALSE(playhead->isReWireLive()) << "connected, but no status yet";

    device.setSilent(false);
    ASSERT_TRUE(tickUntil([&] { return playhead->isReWireLive(); }));

    silenceDevice();
    clock.advance(4999);
    EXPECT_TRUE(playhead->isReWireLive());
    clock.advance(1);
    EXPECT_FALSE(playhead->isReWireLive());
}

TEST_F(ReWirePlayheadThreaded, RequestsGoOutOnlyWhileTheLinkIsLive)
{
    device.setSilent(true);
    playhead = makePlayhead(std::make_shared<LoopbackReWirePanel>());
    letTheAttemptHandOver();

    // Refused while the link is down, sent once it is live again: a refused request, had it been
    // queued, would go out before the round's own.
    struct Round
    {
        const char* down;
        bool refusedPlaying;
        float refusedPosition;
        float position;
        int32_t requestId;
    };
    for (const Round round :
         {Round{"no status yet", true, 4.0f, 12.5f, 1}, Round{"quiet for five seconds", false, 1.0f, 2.0f, 2}})
    {
        SCOPED_TRACE(round.down);
        EXPECT_FALSE(playhead->requestPlaying(round.refusedPlaying));
        EXPECT_FALSE(playhead->requestPosition(round.refusedPosition));

        device.setSilent(false);
        ASSERT_TRUE(tickUntil([&] { return playhead->isReWireLive(); }));
        EXPECT_TRUE(playhead->requestPlaying(true));
        EXPECT_TRUE(playhead->requestPosition(round.position));

        const auto requests = received(2);
        ASSERT_EQ(requests.size(), 2u) << "nothing from while the link was down";
        ASSERT_TRUE(requests[0].has_setplaystate());
        EXPECT_TRUE(requests[0].setplaystate().playing());
        ASSERT_TRUE(requests[1].has_setplayheadposition());
        EXPECT_EQ(requests[1].setplayheadposition().requestid(), round.requestId);
        EXPECT_EQ(requests[1].setplayheadposition().position(), round.position);

        silenceDevice();
        clock.advance(5000);
    }
}

TEST_F(ReWirePlayheadThreaded, APendingSeekHoldsThePositionUntilItsOwnConfirmation)
{
    device.setConfirmsSeeks(false);
    device.setTransport(true, 3.0f);
    goLive();
    ASSERT_TRUE(tickUntil([&] { return playhead->position.getValue() == 3.0f; }));

    ASSERT_TRUE(playhead->requestPosition(12.5f));
    EXPECT_EQ(playhead->getPosition(), 12.5f);

    // The device ignores the seek and goes on at 3 s (its reports of the seek's 12.5 s all land
    // before its last word).
    ASSERT_TRUE(tickUntil([&] { return ! device.takeReceived().empty(); }));
    device.setTransport(true, 3.0f);
    silenceDevice();
    EXPECT_EQ(playhead->position.getValue(), 3.0f);
    EXPECT_EQ(playhead->getPosition(), 12.5f) << "unconfirmed";

    device.confirm(0);
    deliverAllTheDeviceSent();
    EXPECT_EQ(playhead->getPosition(), 12.5f) << "a confirmation of another request";

    device.confirm(1);
    ASSERT_TRUE(tickUntil([&] { return playhead->getPosition() != 12.5f; }));
    EXPECT_EQ(playhead->getPosition(), 3.0f) << "confirmed: the reports rule again";
}

TEST_F(ReWirePlayheadThreaded, AnUnconfirmedSeekStopsHoldingWhenTheLinkGoesQuiet)
{
    device.setConfirmsSeeks(false);
    device.setTransport(false, 3.0f);
    goLive();
    ASSERT_TRUE(tickUntil([&] { return playhead->position.getValue() == 3.0f; }));
    // Silent before the seek goes out: the device moves to it but never reports that.
    silenceDevice();
    ASSERT_TRUE(playhead->requestPosition(12.5f));

    EXPECT_EQ(playhead->getPosition(), 12.5f);
    clock.advance(5000);
    EXPECT_EQ(playhead->getPosition(), 3.0f);
}

TEST_F(ReWirePlayheadThreaded, ExtrapolatesFromTheDevicesTimeOfTheReport)
{
    deviceLag->store(100);
    device.setTransport(true, 5.0f);
    goLive();
    ASSERT_TRUE(tickUntil([&] { return playhead->playing.getValue(); }));
    silenceDevice();
    EXPECT_EQ(playhead->lastUpdate.load(), clock.get() - 100) << "the report's own timestamp";

    struct Step
    {
        int64_t advance;
        float expected;
    };
    for (const Step step : {Step{0, 5.1f}, Step{200, 5.3f}, Step{200, 5.5f}, Step{1, 5.0f}})
    {
        clock.advance(step.advance);
        EXPECT_FLOAT_EQ(playhead->getPosition(), step.expected) << "at " << clock.get() - ManualClock::start;
    }
}

TEST_F(ReWirePlayheadThreaded, ReportsOfAMixerIdleAtZeroWhileTheHostPlaysAreIgnored)
{
    device.setTransport(false, 0.0f);
    goLive();

    // The host plays, the mixer has never moved: the mixer's reports no longer count.
    playhead->setPlaying(true);
    EXPECT_FALSE(playhead->isReWireLive());
    deliverAFreshReport();
    EXPECT_TRUE(playhead->playing.getValue()) << "the host's state stands against the mixer's reports";
    EXPECT_FALSE(playhead->requestPlaying(false));

    // The mixer moves: live again, and its reports drive the playhead.
    device.setTransport(false, 2.0f);
    ASSERT_TRUE(tickUntil([&] { return playhead->isReWireLive() && ! playhead->playing.getValue(); }));
    EXPECT_EQ(playhead->position.getValue(), 2.0f);

    // Back at 0 while the host keeps playing: 4999 ms are tolerated, 5000 are not.
    // The mixer's last moving reports must all be in before the clock moves on.
    device.setTransport(false, 0.0f);
    ASSERT_TRUE(tickUntil([&] { return playhead->position.getValue() == 0.0f; }));
    clock.advance(4999);
    playhead->setPlaying(true);
    deliverAFreshReport();
    EXPECT_TRUE(playhead->isReWireLive());
    clock.advance(1);
    playhead->setPlaying(true);
    deliverAFreshReport();
    EXPECT_FALSE(playhead->isReWireLive());
    EXPECT_TRUE(playhead->playing.getValue());
}

TEST_F(ReWirePlayheadThreaded, WithoutThePanelLibraryItIsAHostPlayheadAndSaysSoOnce)
{
    testing::internal::CaptureStdout();
    const auto panel = makeDefaultReWirePanel();
    playhead = makePlayhead(panel);
    const long heldByPlayhead = panel.use_count();
    playhead->timerCallback();
    // The attempt's client holds the panel only until the attempt is over, which on a loaded
    // machine may be before the tick returns: what must hold is that it lets go.
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return panel.use_count() == heldByPlayhead; },
                                             "the failed attempt's client to let go of the panel"));
    for (int i = 0; i < 5; ++i)
        playhead->timerCallback();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error connecting to VarnokReWireDevice\n");

    EXPECT_FALSE(playhead->isReWireLive());
    EXPECT_FALSE(playhead->requestPlaying(true));
    EXPECT_FALSE(playhead->requestPosition(1.0f));
    playhead->setPosition(8.0f);
    EXPECT_EQ(playhead->getPosition(), 8.0f);
    // There is no client, so no later request to order against: the refused ones get a while.
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(device.takeReceived().empty());
}

// Destroyed on a thread of its own, so that a destruction that never returns fails here instead of
// hanging (the playhead stops its timer itself first, as the framework asks of a timer that goes
// off the message thread). How long it takes is the link stop benchmark's figure.
TEST_F(ReWirePlayheadThreaded, DestroyingALivePlayheadStopsItsClient)
{
    auto panel = std::make_shared<LoopbackReWirePanel>();
    playhead = makePlayhead(panel);
    ASSERT_TRUE(tickUntil([&] { return playhead->isReWireLive(); }));
    std::weak_ptr<ReWirePlayhead> watch = playhead;
    EXPECT_TRUE(testkit::returnsOnItsOwnThread([doomed = std::move(playhead)]() mutable { doomed.reset(); },
                                               "the live playhead's destruction"));
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(panel.use_count(), 1) << "the playhead's client still holds the panel: it was not stopped";
}

TEST_F(ReWirePlayheadThreaded, WhatTheAudioPathCallsAllocatesNothing)
{
    device.setTransport(true, 1.0f);
    goLive();

    bool live = false;
    testkit::AllocationGuard guard;
    for (int block = 0; block < 100; ++block)
    {
        playhead->setPlaying(block % 10 != 0);
        live = playhead->isReWireLive();
        if (! live)
            playhead->setPosition(0.01f * static_cast<float>(block));
    }
    EXPECT_EQ(guard.allocations(), 0u);
    EXPECT_TRUE(live);
}

namespace
{

// Holds the connection attempt inside the panel's first call until the test lets it go on.
class HeldReWirePanel : public LoopbackReWirePanel
{
public:
    int RWPOpen() override
    {
        entered.store(true);
        while (! released.load())
            std::this_thread::sleep_for(1ms);
        return opens.load() ? LoopbackReWirePanel::RWPOpen() : ReWireResult::dllNotFound;
    }

    std::atomic<bool> opens{true};
    std::atomic<bool> entered{false};
    std::atomic<bool> released{false};
};

// A playhead that records on which thread it died.
class WatchedPlayhead : public ReWirePlayhead
{
public:
    WatchedPlayhead(ReWireLinkSetup setup, std::thread::id& destroyedOn)
        : ReWirePlayhead(std::move(setup)), diedOn(destroyedOn)
    {
    }
    ~WatchedPlayhead() override { diedOn = std::this_thread::get_id(); }

    std::thread::id& diedOn;
};

} // namespace

TEST_F(ReWirePlayheadThreaded, AnOwnerDroppedWhileItsConnectionIsUnderWayDiesAtOnceOnTheMessageThread)
{
    struct Case
    {
        const char* name;
        bool panelOpens;
    };
    for (const Case c : {Case{"the connection then succeeds", true}, Case{"the connection then fails", false}})
    {
        SCOPED_TRACE(c.name);
        auto panel = std::make_shared<HeldReWirePanel>();
        std::thread::id destroyedOn;
        ReWireLinkSetup setup;
        setup.panel = panel;
        setup.statusPort = device.getStatusPort();
        setup.controlPort = device.getControlPort();
        setup.clock = clock.function();
        auto owner = std::make_shared<WatchedPlayhead>(std::move(setup), destroyedOn);

        owner->timerCallback();
        const auto end = std::chrono::steady_clock::now() + patientWait;
        while (! panel->entered.load() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(panel->entered.load());

        std::weak_ptr<ReWirePlayhead> watch = owner;
        owner.reset();
        EXPECT_TRUE(watch.expired()) << "the connection thread kept the owner alive";
        EXPECT_EQ(destroyedOn, std::this_thread::get_id());

        // The attempt goes on without its owner and then discards its client (the last other
        // holder of the panel) instead of handing it to the destroyed owner.
        testing::internal::CaptureStdout();
        panel->opens.store(c.panelOpens);
        panel->released.store(true);
        EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return panel.use_count() == 1; }));
        ASSERT_TRUE(testkit::deliverPostedMessages());
        EXPECT_TRUE(watch.expired());
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  c.panelOpens ? "" : "Error connecting to VarnokReWireDevice\n");
    }
}
