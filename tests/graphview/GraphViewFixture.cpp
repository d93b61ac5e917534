/*
 * Builds a real graph view over fresh models and lets a test drive it from the message thread
 * while frames are drawn on the render thread. The two threads meet in the view's atomic frame
 * count: rendering raises it, and drawFrames polls it from the running message loop, asking for
 * more frames until its target is reached. Showing the window waits on that count, while
 * waitForScreen judges captured pixels instead. On teardown the view goes first, then pending
 * messages are delivered while the models still exist, and the models follow last.
 */
#include "GraphViewFixture.h"

#include "BorderScrollingComponent.h"
#include "DesktopWindows.h"
#include "GLTestView.h"
#include "GraphObject.h"
#include "MessageLoop.h"
#include "OpenGLDriver.h"
#include "ScreenCapture.h"
#include "ScreenPixels.h"
#include "Screenshots.h"
#include "Settling.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace graphview_test
{

namespace
{
const juce::Identifier formantEditingKey{"formantEditing"};
}

bool FakeGraphViewTab::isFormantEditing() const
{
    const auto& value = guiState->getValue(formantEditingKey).getValue();
    // A value that was never set is void and counts as not editing.
    return ! value.isVoid() && static_cast<bool>(value);
}

// Members are built in the order the header declares them, whatever this list says: options must
// stay declared before graphData, and graphData before timeRange, since each is passed to the
// next.
GraphViewModels::GraphViewModels()
    : guiState(std::make_shared<varnok_audio::GuiState>(0)), options(std::make_shared<TunerOptions>(nullptr)),
      graphData(std::make_shared<GraphData>(options)), waveformData(std::make_shared<WaveformData>()),
      messageServer(std::make_shared<GuiMessageServer>()), timing(std::make_shared<Timing>()),
      playhead(std::make_shared<ReWirePlayhead>()), timeRange(std::make_shared<TimeRange>(graphData)),
      noteRange(std::make_shared<NoteRange>())
{
}

GraphViewModels::~GraphViewModels()
{
    // The axes and the playhead go before the graph they listen to.
    noteRange.reset();
    timeRange.reset();
    playhead.reset();
    timing.reset();
    messageServer.reset();
    waveformData.reset();
    graphData.reset();
    options.reset();
    guiState.reset();
}

CountingGraphView::~CountingGraphView()
{
    // This body runs before the GraphView destructor, so the call is made while the base view is
    // still whole.
    varnok_audio::keepOpenGLDriverLoaded();
}

void CountingGraphView::openGLRender()
{
    GraphView::openGLRender();
    if (afterViewRender)
        afterViewRender();
    // Counted after the hook, so a test that sees the new count also sees what the hook wrote in
    // that frame.
    frames.fetch_add(1);
}

// The view is given the tab and the playhead object themselves, not shared pointers, so both must
// outlive it; models and tab are therefore declared before view.
GraphViewFixture::GraphViewFixture(int width, int height)
    : view(std::make_unique<CountingGraphView>(tab, models.guiState, models.options, models.graphData,
                                               models.waveformData, models.messageServer, models.noteRange,
                                               models.timeRange, models.timing, *models.playhead))
{
    view->setSize(width, height);
}

GraphViewFixture::~GraphViewFixture()
{
    view.reset();
    // Asynchronous messages for the view's listeners are dropped with it; let the rest run out.
    EXPECT_TRUE(testkit::deliverEchoes());
}

// The border scrolling ticks with the animations, so counting one timer's ticks counts its too.
static_assert(BorderScrollingComponent::tickMilliseconds ==
              varnok_audio::AnimationBase<juce::Component>::tickMilliseconds);

testing::AssertionResult GraphViewFixture::settle(int ticks)
{
    return testkit::runAnimationTicks(ticks);
}

testing::AssertionResult GraphViewFixture::show(juce::Point<int> topLeft)
{
    // A window that failed to show returns its own failure at once instead of a frame timeout.
    if (auto shown = testkit::showOnDesktop(*view, topLeft); ! shown)
        return shown;
    return drawFrames(2);
}

testing::AssertionResult GraphViewFixture::drawFrames(int count, int timeoutMilliseconds)
{
    const auto target = view->frameCount() + count;
    // One request per frame: the context folds requests that come before the frame they ask for.
    const auto drawn = testkit::runMessageLoopUntil(
        [&]
        {
            if (view->frameCount() < target)
                view->repaintOpenGL();
            return view->frameCount() >= target;
        },
        timeoutMilliseconds);
    if (drawn)
        return testing::AssertionSuccess();
    // Frames drawn since the call: starting at 10 with count 2 the target is 12, so a count stuck
    // at 11 reports 11 - 12 + 2 = 1 of 2.
    return testing::AssertionFailure() << "the view drew " << (view->frameCount() - target + count) << " of " << count
                                       << " frames within " << timeoutMilliseconds << " ms";
}

juce::Image GraphViewFixture::capture() const
{
    return testkit::captureOnScreen(*view);
}

juce::Image GraphViewFixture::capture(juce::Rectangle<int> areaInView) const
{
    const auto topLeft = testkit::screenPixelPosition(*view, areaInView.getPosition());
    // Only the position is converted to screen pixels; the area keeps its width and height.
    return testkit::captureScreen(areaInView.withPosition(topLeft));
}

testing::AssertionResult GraphViewFixture::waitForScreen(const std::function<bool(const juce::Image&)>& condition,
                                                         int timeoutMilliseconds)
{
    juce::Image picture;
    return testkit::waitForScreen(
        *view,
        [&](const juce::Image& shown)
        {
            if (condition(shown))
                return true;
            // A rejected picture asks for another frame, so that a later capture can show
            // something new.
            view->repaintOpenGL();
            return false;
        },
        "the picture the test awaits", picture, timeoutMilliseconds);
}

juce::File GraphViewFixture::saveScreenshot() const
{
    return testkit::saveScreenshot(capture());
}

juce::Point<int> GraphViewFixture::screenPoint(juce::Point<int> inView) const
{
    return testkit::screenPixelPosition(*view, inView);
}

std::shared_ptr<GraphObject> GraphViewFixture::addNote(std::int32_t startFrame, int frameCount, float pitch)
{
    std::optional<Tuning> tuning;
    // The target is the nearest whole note: a pitch of 60.2 gives 60, and a half such as 60.5
    // rounds up to 61.
    tuning.emplace(nullptr, std::round(pitch), 0.0f, 0.0f, 1.0f, 1.0f);
    auto note = std::make_shared<GraphObject>(startFrame, tuning, 0.0f);
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // size.
    note->addFrames(std::vector<PitchFrame>(static_cast<std::size_t>(std::max(frameCount, 0)), {pitch, pitch}), true);
    models.graphData->addObject(note);
    return note;
}

} // namespace graphview_test
