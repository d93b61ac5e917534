// The client's network thread against the stand-in device, in-process on free loopback ports.

#include "LinkReceipts.h"
#include "ManualClock.h"
#include "OwnThreadCall.h"
#include "StandInReWireDevice.h"
#include "StartedThreads.h"
#include "VarnokReWireClient.h"
#include "protobuf/StatusMessages.pb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace varnok_audio::rewire;
using namespace std::chrono_literals;

namespace
{

class RecordingClient : public VarnokReWireClient
{
public:
    using VarnokReWireClient::VarnokReWireClient;

    struct Info
    {
        bool playing;
        int64_t timestamp;
        float position;
    };

    void onPlayheadInfo(bool playing, int64_t timestamp, float position) override
    {
        infos.push_back({playing, timestamp, position});
    }
    void onPlayheadPositionRequestFulfilled(int32_t requestId) override { fulfilled.push_back(requestId); }

    std::vector<Info> infos;
    std::vector<int32_t> fulfilled;
};

// Generous: a loaded, sanitised machine still meets it; a condition that holds ends the wait.
constexpr auto patientWait = 30s;

// Polls condition until it holds or a generous real-time limit passes.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = patientWait)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// A destruction that waited for an absent device, for its queues or for a stuck network thread
// would never return. How long one takes (a network cycle, about 10 ms) is the client benchmark's
// figure.
testing::AssertionResult destroys(std::unique_ptr<VarnokReWireClient> client)
{
    return testkit::returnsOnItsOwnThread([doomed = std::shared_ptr<VarnokReWireClient>(std::move(client))]() mutable
                                          { doomed.reset(); },
                                          "the client's destruction");
}

bool contains(const std::vector<int32_t>& ids, int32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

class ReWireClientThreaded : public testing::Test
{
protected:
    ReWireClientThreaded() : device(deviceSetup()) {}

    StandInReWireDevice::Setup deviceSetup()
    {
        StandInReWireDevice::Setup setup;
        setup.clock = clock.function();
        return setup;
    }

    ReWireLinkSetup linkSetup()
    {
        ReWireLinkSetup setup;
        setup.panel = std::make_shared<LoopbackReWirePanel>();
        setup.statusPort = device.getStatusPort();
        setup.controlPort = device.getControlPort();
        setup.clock = receipts.clock(clock.function());
        return setup;
    }

    // Connects, waits for the first report, then silences the device and empties the queue.
    void connectAndQuieten(RecordingClient& client)
    {
        ASSERT_TRUE(client.connect());
        ASSERT_TRUE(eventually([&] { return client.isConnected(); }));
        silenceAndAwaitTheLastReport(client);
    }

    // Silences the device and waits until its last report has landed, so the clock alone decides
    // from here. A confirmation published after the silence travels behind every report on the
    // one connection: once it has arrived, nothing is in flight. Leaves nothing to poll.
    void silenceAndAwaitTheLastReport(RecordingClient& client)
    {
        constexpr int32_t marker = 9999;
        device.setSilent(true);
        // Room in the queue first, which drops what arrives when it is full.
        for (int i = 0; i * VarnokReWireClient::messagesPerCycle < VarnokReWireClient::queueCapacity; ++i)
            client.poll();
        device.confirm(marker);
        ASSERT_TRUE(eventually(
            [&]
            {
                client.poll();
                return contains(client.fulfilled, marker);
            }))
            << "the confirmation sent after the silence never arrived";
        client.infos.clear();
        client.fulfilled.clear();
    }

    ManualClock clock;
    LinkReceipts receipts;
    StandInReWireDevice device;
};

} // namespace

TEST_F(ReWireClientThreaded, CountsAsConnectedFromTheFirstStatusUntilFiveSecondsAfterTheLast)
{
    RecordingClient client(linkSetup());
    EXPECT_FALSE(client.isConnected()) << "before connecting";

    device.setSilent(true);
    ASSERT_TRUE(client.connect());
    // A request reaches the device only once the thread has run a cycle, which receives first.
    client.setPlaying(false);
    ASSERT_TRUE(eventually([&] { return ! device.takeReceived().empty(); }))
        << "the network thread never sent the request it was given";
    EXPECT_FALSE(client.isConnected()) << "connected, but the device has said nothing";

    device.setSilent(false);
    ASSERT_TRUE(eventually([&] { return client.isConnected(); }));

    silenceAndAwaitTheLastReport(client);
    clock.advance(4999);
    EXPECT_TRUE(client.isConnected()) << "4999 ms after the last status";
    clock.advance(1);
    EXPECT_FALSE(client.isConnected()) << "5000 ms after the last status";

    device.setSilent(false);
    EXPECT_TRUE(eventually([&] { return client.isConnected(); })) << "a new status revives the link";
}

TEST_F(ReWireClientThreaded, ReportsCarryTheDevicesTransportAndTimestamp)
{
    device.setTransport(true, 12.0f);
    RecordingClient client(linkSetup());
    ASSERT_TRUE(client.connect());
    ASSERT_TRUE(eventually(
        [&]
        {
            client.poll();
            return ! client.infos.empty();
        }));

    const auto& info = client.infos.front();
    EXPECT_TRUE(info.playing);
    EXPECT_EQ(info.timestamp, clock.get());
    EXPECT_FLOAT_EQ(info.position, 12.0f) << "the device's clock has not moved";
}

TEST_F(ReWireClientThreaded, PollDeliversAtMostTenInArrivalOrderAndAFullQueueDropsTheNewest)
{
    RecordingClient client(linkSetup());
    connectAndQuieten(client);

    // Nothing is polled until all twenty have arrived; the last five only ever show as receipts.
    const int64_t before = receipts.count();
    for (int id = 1; id <= 20; ++id)
        device.confirm(id);
    ASSERT_TRUE(eventually([&] { return receipts.count() >= before + 20; }))
        << "the twenty confirmations never all reached the client";

    client.poll();
    EXPECT_EQ(client.fulfilled, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    client.poll();
    EXPECT_EQ(client.fulfilled, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}))
        << "the queue holds 15; the later five were dropped";
    client.poll();
    EXPECT_EQ(client.fulfilled.size(), 15u);
}

TEST_F(ReWireClientThreaded, EmptyAndUnreadableStatusesAreSkippedButCountTowardsAPoll)
{
    RecordingClient client(linkSetup());
    connectAndQuieten(client);

    const int64_t before = receipts.count();
    for (int i = 0; i < 5; ++i)
        device.publishRaw("");
    for (int i = 0; i < 5; ++i)
        device.publishRaw("\xff\xff\xff");
    device.confirm(9);
    ASSERT_TRUE(eventually([&] { return receipts.count() >= before + 11; }))
        << "the eleven messages never all reached the client";

    client.poll();
    EXPECT_TRUE(client.fulfilled.empty()) << "ten skipped messages used up the first poll";
    EXPECT_TRUE(client.infos.empty());
    client.poll();
    EXPECT_EQ(client.fulfilled, std::vector<int32_t>{9});
}

TEST_F(ReWireClientThreaded, QueuedRequestsGoOutInOrderAndTheSixteenthIsDropped)
{
    RecordingClient client(linkSetup());
    // Queued before the thread runs, so all sixteen fall between two cycles.
    for (int i = 0; i < 16; ++i)
    {
        client.setPlaying(i % 2 == 0);
        client.setPlayheadPos(i + 1, 0.5f * static_cast<float>(i + 1));
    }
    ASSERT_TRUE(client.connect());

    std::vector<control::ControlMessage> received;
    const auto receiveUntil = [&](const std::function<bool()>& enough)
    {
        return eventually(
            [&]
            {
                for (auto& message : device.takeReceived())
                    received.push_back(std::move(message));
                return enough();
            });
    };
    ASSERT_TRUE(receiveUntil([&] { return received.size() >= 30; })) << "the thirty requests never arrived";
    const bool playingAfterTheRequests = device.isPlaying();

    // A sixteenth request of either kind, had it been kept, would go out on its queue before these
    // two, and a play state before a position queued after it, on the one connection.
    constexpr int markerId = 1000;
    client.setPlaying(false);
    client.setPlayheadPos(markerId, 0.0f);
    const auto isPositionMarker = [](const control::ControlMessage& message)
    { return message.has_setplayheadposition() && message.setplayheadposition().requestid() == markerId; };
    ASSERT_TRUE(receiveUntil([&] { return std::any_of(received.begin(), received.end(), isPositionMarker); }))
        << "the requests queued after the sixteen never arrived";

    std::vector<bool> playStates;
    std::vector<int> requestIds;
    for (const auto& message : received)
    {
        if (message.has_setplaystate())
            playStates.push_back(message.setplaystate().playing());
        if (message.has_setplayheadposition() && ! isPositionMarker(message))
        {
            requestIds.push_back(message.setplayheadposition().requestid());
            EXPECT_FLOAT_EQ(message.setplayheadposition().position(),
                            0.5f * static_cast<float>(message.setplayheadposition().requestid()));
        }
    }
    ASSERT_FALSE(playStates.empty());
    playStates.pop_back(); // the marker, the last play state to arrive
    std::vector<bool> expectedStates;
    std::vector<int> expectedIds;
    for (int i = 0; i < 15; ++i)
    {
        expectedStates.push_back(i % 2 == 0);
        expectedIds.push_back(i + 1);
    }
    EXPECT_EQ(playStates, expectedStates);
    EXPECT_EQ(requestIds, expectedIds);
    EXPECT_TRUE(playingAfterTheRequests) << "the 15th request, the last to get through, was a play";
}

TEST_F(ReWireClientThreaded, DestructionReturnsWithoutWaitingForTheDeviceOrTheQueues)
{
    struct Case
    {
        const char* what;
        bool talkToDevice;
        bool queueRequests;
    };
    const std::vector<Case> cases = {
        {"right after connecting", true, false},
        {"device never there, requests queued", false, true},
        {"device talking, requests queued", true, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto setup = linkSetup();
        if (! c.talkToDevice)
            setup.statusPort = setup.controlPort = 1;
        auto client = std::make_unique<RecordingClient>(setup);
        ASSERT_TRUE(client->connect());
        if (c.queueRequests)
            for (int i = 0; i < 40; ++i)
            {
                client->setPlaying(true);
                client->setPlayheadPos(i, 1.0f);
            }
        EXPECT_TRUE(destroys(std::move(client)));
    }
}

TEST(ReWireClientThreadedGone, DestructionWithTheDeviceGoneAndRequestsPendingReturns)
{
    ManualClock clock;
    StandInReWireDevice::Setup deviceSetup;
    deviceSetup.clock = clock.function();
    auto device = std::make_unique<StandInReWireDevice>(deviceSetup);

    ReWireLinkSetup setup;
    setup.panel = std::make_shared<LoopbackReWirePanel>();
    setup.statusPort = device->getStatusPort();
    setup.controlPort = device->getControlPort();
    setup.clock = clock.function();
    auto client = std::make_unique<RecordingClient>(setup);
    ASSERT_TRUE(client->connect());
    ASSERT_TRUE(eventually([&] { return client->isConnected(); }));

    device.reset();
    for (int round = 0; round < 20; ++round)
    {
        for (int i = 0; i < 15; ++i)
        {
            client->setPlaying(i % 2 == 0);
            client->setPlayheadPos(i, 2.0f);
        }
        std::this_thread::sleep_for(12ms);
    }
    EXPECT_TRUE(destroys(std::move(client)));
}

TEST(ReWireClientThreadedFailure, AZeroMqFailureEndsTheThreadButNotTheProcess)
{
    ManualClock clock;
    ReWireLinkSetup setup;
    setup.panel = std::make_shared<LoopbackReWirePanel>();
    // ZeroMQ refuses to connect to a negative port; one past 65535 it accepts and retries quietly.
    setup.statusPort = -1;
    setup.controlPort = -1;
    setup.clock = clock.function();

    auto client = std::make_unique<RecordingClient>(setup);
    bool connected = false;
    const testkit::StartedThreads network([&] { connected = client->connect(); });
    ASSERT_TRUE(connected);
    EXPECT_TRUE(network.ended("the network thread after the failure"));
    client->setPlaying(true);
    client->poll();
    EXPECT_FALSE(client->isConnected());
    EXPECT_TRUE(destroys(std::move(client)));
}
