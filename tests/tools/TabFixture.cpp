/*
 * Builds a graphical tab over fresh models, puts it in a desktop window with three notes at a
 * known zoom, and gives tests two ways to drive it. One sends real pointer events and waits for
 * each; the other calls the workspace's interaction directly with graph positions. The direct way
 * keeps the press position between calls, so pressAt must come before dragGestureBy and
 * releaseGesture.
 */
#include "TabFixture.h"

#include "DesktopWindows.h"
#include "GraphDataFixture.h"
#include "GraphView.h"
#include "MessageLoop.h"
#include "OpenGLDriver.h"
#include "RealMouse.h"
#include "ScreenCapture.h"
#include "ScreenPixels.h"

namespace toolstest
{

void TabTest::SetUp()
{
    tab = std::make_unique<GraphicalTab>(models.guiState, models.options, models.graphData, models.waveformData,
                                         models.messageServer, models.timing, *models.playhead);
    tab->setSize(tabWidth, tabHeight);
    noteA = addNote(1.0f, 1.0f, 60.0f);
    noteB = addNote(2.5f, 1.0f, 64.0f);
    noteC = addNote(4.0f, 1.0f, 67.0f, 5.0f);
    ASSERT_TRUE(testkit::showOnDesktop(*tab, {40, 40}));
    showDefaultWindow();
    ASSERT_TRUE(testkit::deliverChangeMessages());
}

void TabTest::TearDown()
{
    varnok_audio::keepOpenGLDriverLoaded();
    // The tab goes while the models it refers to still exist, and before the posted messages are
    // delivered, so these run with the tab already gone.
    tab.reset();
    // What the tab's parts posted as they went.
    EXPECT_TRUE(testkit::deliverPostedMessages());
}

void TabTest::showDefaultWindow()
{
    auto& view = tab->getGraphView();
    view.timeRange->setZoom(timeZoom, 0.0f);
    // Set after the zoom, so that the view starts here whatever the zoom did to it: 1.0 s then
    // lies (1.0 - 0.5) * 150 = 75 px from the left edge.
    view.timeRange->setVisibleStart(firstTime);
    view.noteRange->setZoom(noteZoom, 0.0f);
    view.noteRange->setVisibleStart(lowestNote);
}

std::shared_ptr<GraphObject> TabTest::addNote(float startSeconds, float lengthSeconds, float target, float formantShift)
{
    graphtest::NoteSettings settings;
    settings.targetNote = target;
    settings.formantShift = formantShift;
    // Both casts cut off any fraction of a frame: at 500 frames per second 2.5 s gives frame 1250.
    const auto start = static_cast<int32_t>(startSeconds * GraphObject::framesPerSecond);
    const auto frames = static_cast<int>(lengthSeconds * GraphObject::framesPerSecond);
    auto note = graphtest::makeNote(start, frames, target, settings);
    models.graphData->addObject(note);
    return note;
}

Workspace& TabTest::workspace() const
{
    return *tab->getGraphView().workspace;
}

juce::Point<int> TabTest::pixelOf(float time, float note) const
{
    const auto& view = tab->getGraphView();
    return {juce::roundToInt(view.timeRange->valueToPixel(time)), juce::roundToInt(view.noteRange->valueToPixel(note))};
}

std::vector<std::shared_ptr<GraphObject>> TabTest::selectedObjects() const
{
    std::vector<std::shared_ptr<GraphObject>> result;
    for (const auto& object : models.graphData->objects)
        if (object->selected.getValue())
            result.push_back(object);
    return result;
}

void TabTest::select(const std::vector<std::shared_ptr<GraphObject>>& objects)
{
    GraphObjectSelection selection(objects.begin(), objects.end());
    // Covers the whole list, so notes not named lose their selection and an empty list clears it.
    // It adds no undo step, which tests that count steps rely on.
    models.graphData->setSelection(models.graphData->objects.begin(), models.graphData->objects.end(), selection);
}

std::size_t TabTest::undoSteps() const
{
    return models.graphData->getUndoStack().size();
}

std::size_t TabTest::redoSteps() const
{
    return models.graphData->getRedoStack().size();
}

testing::AssertionResult TabTest::moveTo(float time, float note)
{
    return testkit::moveMouseAndAwait(workspace(), pixelOf(time, note));
}

testing::AssertionResult TabTest::press(unsigned int button)
{
    return testkit::pressMouseAndAwait(button);
}

testing::AssertionResult TabTest::release(unsigned int button)
{
    return testkit::releaseMouseAndAwait(button);
}

testing::AssertionResult TabTest::dragTo(float time, float note, int steps)
{
    const auto from = workspace().getLocalPoint(nullptr, juce::Desktop::getMousePosition());
    const auto to = pixelOf(time, note);
    for (int i = 1; i <= steps; ++i)
    {
        // Multiplying before dividing makes the last step land exactly on the target despite whole
        // pixels: 210 px in 4 steps gives offsets 52, 105, 157 and 210.
        const auto step = from + (to - from) * i / steps;
        if (auto moved = testkit::moveMouseAndAwait(workspace(), step); ! moved)
            return moved;
    }
    return testing::AssertionSuccess();
}

void TabTest::pressAt(float time, float note)
{
    pressTime = time;
    pressNote = note;
    workspace().interaction.handleMouseDown({}, time, note);
}

void TabTest::dragGestureBy(float seconds, float semitones)
{
    // When no tool holds the press, the drag does nothing.
    if (auto* tool = workspace().interaction.getPressedTool())
        tool->mouseDrag({}, pressTime, pressNote, pressTime + seconds, pressNote + semitones);
}

void TabTest::releaseGesture(bool wasDragged)
{
    // Reports the press position even after a drag; only the flag tells the two apart.
    workspace().interaction.handleMouseUp(wasDragged, pressTime, pressNote);
}

juce::Image TabTest::captureTab() const
{
    return testkit::captureOnScreen(*tab);
}

juce::Point<int> TabTest::tabPixelOf(float time, float note) const
{
    return tab->getLocalPoint(&workspace(), pixelOf(time, note));
}

} // namespace toolstest
