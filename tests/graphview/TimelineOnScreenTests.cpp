// The graphical timeline in a real graph view, driven by real pointer events: clicks snap and
// seek through the playhead, drags move only the line until the release, double clicks start
// playback, and every request the playhead refuses changes nothing. The "ReWire not available"
// badge shows while the link is down and goes once the stand-in device makes it live.

#include "GraphViewFixture.h"

#include "GraphicalTimeline.h"
#include "ManualClock.h"
#include "MessageLoop.h"
#include "PixelProbe.h"
#include "RealKeyboard.h"
#include "RealMouse.h"
#include "StandInReWireDevice.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using namespace graphview_test;
using testkit::HeldKey;

const juce::Colour accent(GraphicalTimeline::playheadColour);
const juce::Colour badgeRed(GraphicalTimeline::badgeTextColour);

// The editor's playhead with requests the test answers, and a record of what was asked.
struct ScriptedPlayhead : ReWirePlayhead
{
    bool requestPosition(float seconds) override
    {
        positionRequests.push_back(seconds);
        return accepts;
    }
    bool requestPlaying(bool shouldPlay) override
    {
        playRequests.push_back(shouldPlay);
        return accepts;
    }

    bool accepts = true;
    std::vector<float> positionRequests;
    std::vector<bool> playRequests;
};

// The connection attempt hands its reference to the message thread; let it go there.
template <typename P> void release(std::shared_ptr<P>& held)
{
    std::weak_ptr<P> watch = held;
    held.reset();
    testkit::runMessageLoopUntil([&] { return watch.expired(); });
}

// A graph view whose playhead is the given one.
std::unique_ptr<GraphViewFixture> viewWith(ReWirePlayhead& playhead)
{
    auto f = std::make_unique<GraphViewFixture>();
    auto& m = f->models;
    f->view = std::make_unique<CountingGraphView>(f->tab, m.guiState, m.options, m.graphData, m.waveformData,
                                                  m.messageServer, m.noteRange, m.timeRange, m.timing, playhead);
    f->view->setSize(1000, 600);
    return f;
}

// Red text pixels in the ruler's rightmost 150 pixels.
int badgePixels(const juce::Image& image)
{
    return testkit::countPixels(image, {850, 0, 150, 20}, testkit::near(badgeRed, 60));
}

class TimelineOnScreen : public testing::Test
{
protected:
    void SetUp() override
    {
        f = viewWith(*playhead);
        ASSERT_TRUE(f->show());
        // 1 s to 2.8 s across the ruler; at 120 beats per minute the finest grid lines are 0.125 s
        // apart.
        f->models.timeRange->setVisibleStart(1.0f);
        ASSERT_TRUE(f->drawFrames(2));
        ASSERT_FLOAT_EQ(f->models.timeRange->getVisibleRange().getStart(), 1.0f);
    }

    void TearDown() override
    {
        testkit::releaseMouseButton();
        f.reset();
        release(playhead);
    }

    GraphicalTimeline& timeline() { return *f->view->timeline; }

    // Each step waits until the framework has handled the event, however loaded the machine is.
    void moveTo(juce::Point<int> local)
    {
        ASSERT_TRUE(testkit::moveMouseTo(timeline(), local));
        const auto target = timeline().localPointToGlobal(local).toFloat();
        ASSERT_TRUE(testkit::runMessageLoopUntil(
            [&] { return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition() == target; }));
    }
    void pressButton()
    {
        ASSERT_TRUE(testkit::pressMouseButton());
        ASSERT_TRUE(
            testkit::runMessageLoopUntil([] { return juce::ModifierKeys::currentModifiers.isLeftButtonDown(); }));
    }
    void releaseButton()
    {
        ASSERT_TRUE(testkit::releaseMouseButton());
        ASSERT_TRUE(
            testkit::runMessageLoopUntil([] { return ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown(); }));
    }
    // Presses and keeps the button down.
    void pressAt(juce::Point<int> local)
    {
        moveTo(local);
        pressButton();
    }
    void click(juce::Point<int> local)
    {
        pressAt(local);
        releaseButton();
    }
    void doubleClick(juce::Point<int> local)
    {
        moveTo(local);
        for (int i = 0; i < 2; ++i)
        {
            pressButton();
            releaseButton();
        }
        ASSERT_TRUE(f->settle());
    }
    void holdShift(HeldKey& shift)
    {
        ASSERT_TRUE(shift.pressed());
        ASSERT_TRUE(testkit::runMessageLoopUntil([] { return juce::ModifierKeys::currentModifiers.isShiftDown(); }));
    }
    void waitForShiftReleased()
    {
        ASSERT_TRUE(testkit::runMessageLoopUntil([] { return ! juce::ModifierKeys::currentModifiers.isShiftDown(); }));
    }

    // Whether the accent line covers the view column of a time, in the middle of the note area.
    bool lineShownAt(const juce::Image& image, float seconds)
    {
        const int x = timeline().getX() + juce::roundToInt(f->models.timeRange->valueToPixel(seconds));
        return testkit::colourNear(image.getPixelAt(x, 300), accent, 8);
    }

    float position() const { return playhead->position.getValue(); }

    // Playing makes the view follow the playhead; the window is put back where the clicks expect it.
    void startPlaying()
    {
        playhead->setPlaying(true);
        testkit::runMessageLoopUntil([&] { return f->models.timeRange->followedPlayhead != nullptr; });
        f->models.timeRange->setVisibleStart(1.0f);
        ASSERT_EQ(f->models.timeRange->followedPlayhead, nullptr);
    }

    std::shared_ptr<ScriptedPlayhead> playhead = std::make_shared<ScriptedPlayhead>();
    std::unique_ptr<GraphViewFixture> f;
};

} // namespace

TEST_F(TimelineOnScreen, ClickSeeksToTheNearestGridLineUnlessShiftIsHeld)
{
    // x 110 is 1.22 s: the nearest line is 1.25 s.
    EXPECT_FLOAT_EQ(timeline().timeAt(110.0f, false), 1.25f);
    EXPECT_FLOAT_EQ(timeline().timeAt(110.0f, true), 1.22f);

    click({110, 10});
    ASSERT_EQ(playhead->positionRequests, std::vector<float>{1.25f});
    EXPECT_FLOAT_EQ(position(), 1.25f);
    EXPECT_FALSE(timeline().dragging);
    EXPECT_TRUE(f->waitForScreen([&](const juce::Image& image) { return lineShownAt(image, 1.25f); }));
    f->saveScreenshot();
}

TEST_F(TimelineOnScreen, ShiftClickSeeksToTheTimeUnderTheMouse)
{
    // Shift goes down before the mouse reaches the ruler, and the button is held over a few
    // ticks of the drag, which must not snap the line again.
    HeldKey shift(XK_Shift_L);
    holdShift(shift);
    pressAt({110, 10});
    ASSERT_TRUE(f->settle(6));
    EXPECT_NEAR(timeline().dragTime, 1.22f, 1e-5f);
    releaseButton();
    ASSERT_EQ(playhead->positionRequests.size(), 1u);
    EXPECT_NEAR(playhead->positionRequests[0], 1.22f, 1e-5f);
}

TEST_F(TimelineOnScreen, RefusedSeekMovesNothingAndStartsNoDrag)
{
    playhead->accepts = false;
    pressAt({110, 10});
    EXPECT_EQ(playhead->positionRequests, std::vector<float>{1.25f});
    EXPECT_FALSE(timeline().dragging);
    releaseButton();
    EXPECT_FLOAT_EQ(position(), 0.0f);
    ASSERT_TRUE(f->drawFrames(2));
    EXPECT_FALSE(lineShownAt(f->capture(), 1.25f));
}

TEST_F(TimelineOnScreen, OnlyTheRulerTakesTheMouse)
{
    click({110, 21});
    EXPECT_TRUE(playhead->positionRequests.empty()) << "a press below the ruler is the lower layers'";
    click({110, 20});
    EXPECT_EQ(playhead->positionRequests.size(), 1u);
}

TEST_F(TimelineOnScreen, DragMovesTheLineAndSeeksOnlyOnRelease)
{
    pressAt({110, 10});
    ASSERT_TRUE(timeline().dragging);
    // x 300 is 1.6 s: the nearest line is 1.625 s.
    moveTo({300, 10});
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return timeline().dragTime == 1.625f; }))
        << "the line is at " << timeline().dragTime << " s";
    EXPECT_EQ(playhead->positionRequests, std::vector<float>{1.25f});
    EXPECT_TRUE(f->waitForScreen([&](const juce::Image& image) { return lineShownAt(image, 1.625f); }));

    // Followed as the view does while playing; this playhead keeps the window where it is.
    ScriptedPlayhead followed;
    followed.position.setValue(1.9f);
    f->models.timeRange->followedPlayhead = &followed;
    releaseButton();
    EXPECT_EQ(playhead->positionRequests, (std::vector<float>{1.25f, 1.625f}));
    EXPECT_FLOAT_EQ(position(), 1.625f);
    EXPECT_FALSE(timeline().dragging);
    EXPECT_EQ(f->models.timeRange->followedPlayhead, nullptr);
    f->models.timeRange->followedPlayhead = nullptr;
}

TEST_F(TimelineOnScreen, ShiftDuringADragReSnapsTheLine)
{
    pressAt({110, 10});
    ASSERT_TRUE(timeline().dragging);
    EXPECT_FLOAT_EQ(timeline().dragTime, 1.25f);
    {
        HeldKey shift(XK_Shift_L);
        holdShift(shift);
        EXPECT_NEAR(timeline().dragTime, 1.22f, 1e-5f);
    }
    waitForShiftReleased();
    EXPECT_FLOAT_EQ(timeline().dragTime, 1.25f);
    releaseButton();
    // The press already put the playhead on the line the release snaps to.
    EXPECT_EQ(playhead->positionRequests, std::vector<float>{1.25f});
}

TEST_F(TimelineOnScreen, ClickWhilePlayingSeeksWithoutDragging)
{
    startPlaying();
    pressAt({110, 10});
    EXPECT_EQ(playhead->positionRequests, std::vector<float>{1.25f});
    EXPECT_FALSE(timeline().dragging);
    EXPECT_FALSE(timeline().isBorderScrollingActive());
    releaseButton();
}

TEST_F(TimelineOnScreen, DoubleClickSeeksAndStartsPlaybackWhenThePlayheadAccepts)
{
    doubleClick({110, 10});
    EXPECT_EQ(playhead->positionRequests, std::vector<float>{1.25f});
    EXPECT_EQ(playhead->playRequests, std::vector<bool>{true});
    EXPECT_TRUE(playhead->playing.getValue());
    EXPECT_FLOAT_EQ(position(), 1.25f);
}

TEST_F(TimelineOnScreen, DoubleClickRefusedLeavesTheTransportStopped)
{
    playhead->accepts = false;
    doubleClick({110, 10});
    EXPECT_EQ(playhead->playRequests, std::vector<bool>{true});
    EXPECT_FALSE(playhead->playing.getValue());
    EXPECT_FLOAT_EQ(position(), 0.0f);
}

TEST_F(TimelineOnScreen, DoubleClickWhilePlayingOnlySeeks)
{
    startPlaying();
    doubleClick({110, 10});
    EXPECT_TRUE(playhead->playRequests.empty());
    EXPECT_FLOAT_EQ(position(), 1.25f);
}

TEST_F(TimelineOnScreen, BadgeShowsWhileTheReWireLinkIsDown)
{
    ASSERT_FALSE(playhead->isReWireLive());
    ASSERT_TRUE(f->waitForScreen([](const juce::Image& image) { return badgePixels(image) > 30; }));
    // The help catalogue's entry for the ruler.
    EXPECT_EQ(timeline().getTooltip(), "graphical.timeline");
}

TEST(TimelineReWire, BadgeGoesWhileTheStandInDeviceKeepsTheLinkLive)
{
    using namespace varnok_audio::rewire;
    ManualClock clock;
    StandInReWireDevice::Setup deviceSetup;
    deviceSetup.clock = clock.function();
    StandInReWireDevice device(deviceSetup);
    // Connected, but with no report yet the link is not live.
    device.setSilent(true);

    ReWireLinkSetup link;
    link.panel = std::make_shared<LoopbackReWirePanel>();
    link.statusPort = device.getStatusPort();
    link.controlPort = device.getControlPort();
    link.clock = clock.function();
    auto playhead = std::make_shared<ReWirePlayhead>(link);
    {
        auto f = viewWith(*playhead);
        ASSERT_TRUE(f->show());
        ASSERT_TRUE(f->waitForScreen([](const juce::Image& image) { return badgePixels(image) > 30; }))
            << "no badge before the link is up";
        EXPECT_FALSE(playhead->isReWireLive());

        device.setSilent(false);
        ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return playhead->isReWireLive(); }));
        ASSERT_TRUE(f->waitForScreen([](const juce::Image& image) { return badgePixels(image) == 0; }));
        f->saveScreenshot();

        // Five seconds without a report: the link is down and the badge is back.
        // Lets the last report land: it crosses a socket to the client's thread, which shows nothing
        // of what it has taken, so the playhead's own polls are counted instead.
        device.setSilent(true);
        ASSERT_TRUE(testkit::runMessageLoopForTicks(5, ReWirePlayhead::timerIntervalMs));
        clock.advance(5000);
        ASSERT_FALSE(playhead->isReWireLive());
        EXPECT_TRUE(f->waitForScreen([](const juce::Image& image) { return badgePixels(image) > 30; }));
    }
    release(playhead);
}
