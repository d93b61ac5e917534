// The whole road a user takes: the demo voice played through the render host in graphical mode
// with the transport running, its saved state opened by editor-shot on the Graphical page under
// the test's X server, and the picture checked where the melody's notes must lie.

#include "DemoVoice.h"
#include "GraphicalTab.h"
#include "NoteGridBackground.h"
#include "NoteRange.h"
#include "PitchCurveRenderer.h"
#include "PixelProbe.h"
#include "Screenshots.h"
#include "TimeRange.h"
#include "VarnokTunerAudioProcessor.h"
#include "WaveformRenderer.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace
{

constexpr int programTimeoutMs = 120000;

struct ProgramRun
{
    int exitCode = -1;
    juce::String output;
};

ProgramRun runProgram(const juce::StringArray& command)
{
    ProgramRun run;
    juce::ChildProcess child;
    if (! child.start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        run.output = "cannot start " + command[0];
        return run;
    }
    // The programs say a few lines only, so waiting first cannot fill the pipe.
    if (! child.waitForProcessToFinish(programTimeoutMs))
    {
        child.kill();
        run.output = command[0] + " did not finish within " + juce::String(programTimeoutMs / 1000) + " s";
        return run;
    }
    run.exitCode = static_cast<int>(child.getExitCode());
    run.output = child.readAllProcessOutput();
    return run;
}

// Where the view is left when the picture is taken: the whole melody across the page and its
// notes in the middle rows, as a user scrolls there after recording. The top row is a white key,
// so the grid's own colour marks its top edge. The melody's 10.3 s fit beside the note scroll bar
// and the sidebar at 75 px/s, and its notes from 48 up under the toolbar at 25 px per semitone.
constexpr float topNote = 64.5f;
constexpr float noteZoom = 25.0f;
constexpr float firstSecond = 0.0f;
constexpr float timeZoom = 75.0f;

// An unselected note's quad.
constexpr juce::uint32 noteQuadColour = 0xff548599;

// The saved state with the two axes of the Graphical page set to that view.
juce::MemoryBlock withViewOnTheMelody(const juce::MemoryBlock& recorded, int& notesInGraph)
{
    std::unique_ptr<juce::AudioProcessor> processor(createPluginFilter());
    auto& product = dynamic_cast<VarnokTunerAudioProcessor&>(*processor);
    processor->setStateInformation(recorded.getData(), static_cast<int>(recorded.getSize()));
    notesInGraph = 0;
    for (const auto& object : product.graphData->objects)
        notesInGraph += object->voiced ? 1 : 0;
    {
        // Without a size the window is a point, so the records hold exactly the anchor and zoom.
        NoteRange notes;
        notes.attach(product.guiState, GraphicalTab::noteRangeKey);
        notes.setZoom(noteZoom, 0.5f);
        notes.setVisibleStart(topNote);
        notes.save();
        TimeRange times(product.graphData);
        times.attach(product.guiState, GraphicalTab::timeRangeKey);
        times.setZoom(timeZoom, 0.0f);
        times.setVisibleStart(firstSecond);
        times.save();
    }
    juce::MemoryBlock saved;
    processor->getStateInformation(saved);
    return saved;
}

class EndToEnd : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.createDirectory().wasOk()); }
    void TearDown() override { folder.deleteRecursively(); }

    juce::String path(const char* name) const { return folder.getChildFile(name).getFullPathName(); }

    juce::File folder = juce::File::createTempFile("end-to-end");
};

// A render paced faster than real time gives the note graph a few drains per second of voice; an
// unoptimised, instrumented build cannot keep that pace and would drop what it recorded.
#if defined(NDEBUG) && ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
const char* const recordingPace = "4";
#else
const char* const recordingPace = "1";
#endif

} // namespace

TEST_F(EndToEnd, DemoVoiceRecordedByTheRenderHostShowsOnTheGraphicalPage)
{
    std::string error;
    ASSERT_TRUE(demo_voice::writeWav(path("voice.wav").toStdString(), demo_voice::sing(), error)) << error;

    // The host plays while graphical mode records, paced so the note graph drains every frame.
    const auto recording =
        runProgram({VARNOK_RENDER_HOST, "--in", path("voice.wav"), "--out", path("tuned.wav"), "--graphical", "--play",
                    "--pace", recordingPace, "--state-out", path("recorded.state")});
    ASSERT_EQ(recording.exitCode, 0) << recording.output;
    EXPECT_TRUE(recording.output.contains("graphical mode, playing")) << recording.output;

    juce::MemoryBlock recorded;
    ASSERT_TRUE(juce::File(path("recorded.state")).loadFileAsData(recorded));
    int notesInGraph = 0;
    const auto viewed = withViewOnTheMelody(recorded, notesInGraph);
    // Fifteen sung notes; the vibrato and glides may cut some into several objects.
    EXPECT_GE(notesInGraph, static_cast<int>(demo_voice::melody().size()));
    ASSERT_TRUE(juce::File(path("viewed.state")).replaceWithData(viewed.getData(), viewed.getSize()));

    constexpr int width = 1200, height = 800;
    const auto shot = runProgram({VARNOK_EDITOR_SHOT, "--state", path("viewed.state"), "--out", path("editor.png"),
                                  "--tab", "2", "--size", juce::String(width) + "x" + juce::String(height)});
    ASSERT_EQ(shot.exitCode, 0) << shot.output;
    const auto picture = juce::ImageFileFormat::loadFrom(juce::File(path("editor.png")));
    ASSERT_TRUE(picture.isValid()) << "editor-shot wrote no readable PNG";
    testkit::saveScreenshot(picture);

    // editor-shot paints the editor at its logical size; on screen the window is 0.85 of it.
    EXPECT_EQ(picture.getWidth(), width);
    EXPECT_EQ(picture.getHeight(), height);

    const auto grid = testkit::boundsOfPixels(picture, testkit::near(juce::Colour(NoteGridBackground::clearColour), 2));
    ASSERT_GT(grid.getWidth(), width / 2) << "no note grid in the picture";
    ASSERT_GT(grid.getHeight(), height / 4) << "no note grid in the picture";

    // Both pitch curves run through the grid.
    const auto detected = testkit::near(juce::Colour(PitchCurveRenderer::detectedColour), 40);
    const auto corrected = testkit::near(juce::Colour(PitchCurveRenderer::correctedColour), 40);
    EXPECT_GT(testkit::countPixels(picture, grid, detected), 500);
    EXPECT_GT(testkit::countPixels(picture, grid, corrected), 500);

    // The waveform strip under the grid holds the overview, lit where the view shows it.
    const juce::Rectangle<int> strip(grid.getX(), grid.getBottom(), grid.getWidth(), 60);
    EXPECT_GT(testkit::countPixels(picture, strip, testkit::near(juce::Colour(WaveformRenderer::highlightColour), 10)),
              1000);

    // Every sung note has its quad in its own row over the middle half of the time it is sung
    // (the vibrato of a flat note may dip into the row below for a moment).
    const auto noteColour = testkit::near(juce::Colour(noteQuadColour), 3);
    auto rowArea = [&grid](const demo_voice::SungNote& sung, int note)
    {
        const double quarter = (sung.endSeconds - sung.startSeconds) / 4.0;
        const int left = grid.getX() + juce::roundToInt((sung.startSeconds + quarter - firstSecond) * timeZoom);
        const int right = grid.getX() + juce::roundToInt((sung.endSeconds - quarter - firstSecond) * timeZoom);
        const int top = grid.getY() + juce::roundToInt((topNote - static_cast<float>(note) - 0.5f) * noteZoom);
        return juce::Rectangle<int>(left, top, right - left, juce::roundToInt(noteZoom)).reduced(0, 3);
    };
    for (const auto& sung : demo_voice::melody())
    {
        const auto row = rowArea(sung, sung.note);
        const int inRow = testkit::countPixels(picture, row, noteColour);
        const int above = testkit::countPixels(picture, rowArea(sung, sung.note + 1), noteColour);
        const int below = testkit::countPixels(picture, rowArea(sung, sung.note - 1), noteColour);
        EXPECT_GE(inRow, row.getWidth() * row.getHeight() / 5) << "note " << sung.note << " in " << row.toString();
        EXPECT_LT(above * 2, inRow) << "note " << sung.note << " drawn a row high";
        EXPECT_LT(below * 2, inRow) << "note " << sung.note << " drawn a row low";
    }
}
