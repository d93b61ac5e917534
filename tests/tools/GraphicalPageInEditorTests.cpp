// The Graphical page of the product's editor is the note editor: opened on it, the editor shows
// the graph view with the processor's notes at the editor's scale, and a band dragged with the
// real mouse selects the note under it in the processor's graph. A voice recorded through the
// processor shows as a note with the toolbar, sidebar and note scroll bar around it; dragged up
// with the real mouse, or given a new target note over a stretch marked with the real mouse, the
// note is what the processor sings when the take is played again; given a vibrato with the vibrato
// tool, the played take sings it at the rate and depth the tool set.

#include "DesktopWindows.h"
#include "FinePitchMeasure.h"
#include "GraphDataFixture.h"
#include "GraphView.h"
#include "GraphicalSidebar.h"
#include "GraphicalTab.h"
#include "GraphicalToolbar.h"
#include "MessageLoop.h"
#include "OpenGLDriver.h"
#include "PitchMeasure.h"
#include "PixelProbe.h"
#include "PluginEditor.h"
#include "PluginEditorComponent.h"
#include "RealMouse.h"
#include "ScreenCapture.h"
#include "Screenshots.h"
#include "TargetNoteTool.h"
#include "VarnokTunerAudioProcessor.h"
#include "VoiceGenerator.h"
#include "Workspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace toolstest
{
namespace
{

class GraphicalPageInEditor : public ::testing::Test
{
protected:
    void TearDown() override
    {
        varnok_audio::keepOpenGLDriverLoaded();
        editor.reset();
        // What the editor's life left posted (a connection attempt's hand-over, say) is delivered
        // while the processor still stands; an attempt still under way finds its owner gone later,
        // which the playhead allows for.
        EXPECT_TRUE(testkit::deliverPostedMessages());
        processor.reset();
        juce::Desktop::getInstance().setGlobalScaleFactor(1.0f);
    }

    // A real release reaches the page whenever the loaded server delivers it: the gesture is done
    // once its edit is committed and no transaction is left open.
    testing::AssertionResult waitForTheGestureToCommit()
    {
        auto& graph = *processor->graphData;
        return testkit::runMessageLoopUntil([&graph]
                                            { return ! graph.getUndoStack().empty() && ! graph.hasOpenTransaction(); },
                                            "the released gesture to commit its edit");
    }

    // Opens the product's editor on its Graphical page, on screen; null on failure.
    GraphicalTab* openGraphicalPage()
    {
        processor->guiState->getValue(PluginEditorComponent::tabIndexKey).setValue(2);
        editor.reset(processor->createEditorIfNeeded());
        auto* product = dynamic_cast<PluginEditor*>(editor.get());
        auto* content =
            product != nullptr ? dynamic_cast<PluginEditorComponent*>(product->getContent().get()) : nullptr;
        auto* page = content != nullptr ? dynamic_cast<GraphicalTab*>(content->tabs->pages[2].get()) : nullptr;
        if (page == nullptr || ! testkit::showOnDesktop(*editor, {0, 0}) || ! page->isShowing())
            return nullptr;
        return page;
    }

    // The workspace's pixel of a graph position.
    static juce::Point<int> pixelOf(const GraphView& view, float time, float note)
    {
        return {juce::roundToInt(view.timeRange->valueToPixel(time)),
                juce::roundToInt(view.noteRange->valueToPixel(note))};
    }

    juce::Image captureEditor() const { return testkit::captureOnScreen(*editor); }

    // Waits until the workspace's pixel, drawn at the editor's 0.85, is no longer the page's
    // background.
    bool waitUntilDrawnAt(GraphView& view, juce::Point<int> inWorkspace)
    {
        const auto inEditor = editor->getLocalPoint(view.workspace.get(), inWorkspace);
        const auto at = (inEditor.toFloat() * 0.85f).roundToInt();
        return testkit::runMessageLoopUntil(
            [&]
            {
                view.repaintOpenGL();
                const auto picture = captureEditor();
                return picture.isValid() && ! testkit::colourNear(picture.getPixelAt(at.x, at.y),
                                                                  juce::Colour(GraphicalTab::backgroundColour), 8);
            });
    }

    std::unique_ptr<VarnokTunerAudioProcessor> processor = std::make_unique<VarnokTunerAudioProcessor>();
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// A host that plays from the start of the take.
class PlayingHost : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm(120.0);
        info.setTimeSignature(juce::AudioPlayHead::TimeSignature{4, 4});
        info.setTimeInSamples(timeInSamples);
        info.setTimeInSeconds(static_cast<double>(timeInSamples) / rate);
        info.setIsPlaying(true);
        return info;
    }

    static constexpr double rate = 48000.0;
    juce::int64 timeInSamples = 0;
};

// The take: E3 sung 40 cents sharp from 0.2 s to 2.2 s, recorded as one note on E3.
class RecordedTakeInEditor : public GraphicalPageInEditor
{
protected:
    static constexpr double sungNote = 52.4;
    static constexpr int blockSize = 480;
    // The note graph drains the tuner's reports every 100 ms of audio.
    static constexpr int samplesPerTick = 4800;

    void SetUp() override
    {
        processor->setPlayHead(&host);
        processor->prepareToPlay(PlayingHost::rate, blockSize);
        testkit::VoiceRecipe recipe;
        recipe.sampleRate = PlayingHost::rate;
        recipe.seconds = 2.5;
        recipe.pitch = testkit::gated(testkit::steadyPitch(testkit::noteToHz(sungNote)), 0.2, 2.2);
        voice = testkit::generateVoice(recipe);
    }

    void TearDown() override
    {
        processor->releaseResources();
        processor->setPlayHead(nullptr);
        GraphicalPageInEditor::TearDown();
    }

    // The take played through the processor as a host plays it, from the start; the message
    // thread's work runs between the blocks. Returns the first output channel.
    std::vector<float> play()
    {
        host.timeInSamples = 0;
        std::vector<float> output(voice.size());
        juce::AudioBuffer<float> block(2, blockSize);
        juce::MidiBuffer midi;
        for (std::size_t start = 0; start < voice.size(); start += blockSize)
        {
            const int count = static_cast<int>(std::min<std::size_t>(blockSize, voice.size() - start));
            block.setSize(2, count, false, false, true);
            for (int c = 0; c < 2; ++c)
                block.copyFrom(c, 0, voice.data() + start, count);
            processor->processBlock(block, midi);
            std::copy(block.getReadPointer(0), block.getReadPointer(0) + count,
                      output.begin() + static_cast<long>(start));
            host.timeInSamples += count;
            if ((start + static_cast<std::size_t>(count)) % samplesPerTick == 0)
            {
                processor->graphData->timerCallback();
                EXPECT_TRUE(testkit::deliverPostedMessages());
            }
        }
        return output;
    }

    // The note heard over the middle of the sung stretch.
    double heardNote(const std::vector<float>& output) const
    {
        const auto latency = static_cast<std::size_t>(processor->getLatencySamples());
        const auto from = static_cast<std::size_t>(0.6 * PlayingHost::rate) + latency;
        const auto to = std::min(output.size(), static_cast<std::size_t>(2.0 * PlayingHost::rate) + latency);
        return testkit::median(testkit::voicedNotes(output, PlayingHost::rate, from, to)).value_or(0.0);
    }

    // Opens the Graphical page, records the take on it and shows the whole take, the note low in
    // the view with room above.
    void recordTakeOnThePage()
    {
        page = openGraphicalPage();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return processor->tunerOptions->graphicalMode.load(); }))
            << "the Graphical page to switch graphical mode on";
        play();
        note = recordedNote();
        ASSERT_NE(note, nullptr);
        ASSERT_GT(note->frames.size(), 800u);
        ASSERT_FLOAT_EQ(note->tuning.targetNote.start.getValue(), 52.0f);

        auto& view = page->getGraphView();
        view.timeRange->setZoom(150.0f, 0.0f);
        view.timeRange->setVisibleStart(0.0f);
        view.noteRange->setVisibleStart(48.0f);
        ASSERT_TRUE(testkit::deliverChangeMessages());
        noteMiddle = (static_cast<float>(note->startFrame) + static_cast<float>(note->frames.size()) * 0.5f) /
                     static_cast<float>(GraphObject::framesPerSecond);
    }

    // The note heard when the take is played again, once the note graph has sent the edit.
    double heardAfterTheEdit()
    {
        EXPECT_TRUE(testkit::deliverChangeMessages());
        processor->graphData->timerCallback();
        return heardNote(play());
    }

    std::shared_ptr<GraphObject> recordedNote() const
    {
        std::shared_ptr<GraphObject> longest;
        for (const auto& object : processor->graphData->objects)
            if (object->voiced && (longest == nullptr || object->frames.size() > longest->frames.size()))
                longest = object;
        return longest;
    }

    PlayingHost host;
    std::vector<float> voice;
    GraphicalTab* page = nullptr;
    std::shared_ptr<GraphObject> note;
    // Seconds.
    float noteMiddle = 0.0f;
};

TEST_F(GraphicalPageInEditor, ShowsTheProcessorsNotesAndSelectsThemWithTheMouse)
{
    graphtest::NoteSettings settings;
    settings.targetNote = 64.0f;
    const auto note = graphtest::makeNote(1000, 500, 64.0f, settings);
    processor->graphData->addObject(note);
    auto* page = openGraphicalPage();
    ASSERT_NE(page, nullptr);

    // The note, from 2 to 3 s at E4, in the middle of the view.
    auto& view = page->getGraphView();
    view.timeRange->setZoom(200.0f, 0.0f);
    view.timeRange->setVisibleStart(1.0f);
    view.noteRange->setVisibleStart(56.0f);
    ASSERT_TRUE(testkit::deliverChangeMessages());
    auto& workspace = *view.workspace;

    ASSERT_TRUE(testkit::moveMouseAndAwait(workspace, pixelOf(view, 1.5f, 62.0f)));
    ASSERT_TRUE(testkit::pressMouseAndAwait());
    for (const float time : {1.8f, 2.2f, 2.6f})
        ASSERT_TRUE(testkit::moveMouseAndAwait(workspace, pixelOf(view, time, 65.5f)));
    EXPECT_TRUE(testkit::runMessageLoopUntil([&note] { return static_cast<bool>(note->selected.getValue()); },
                                             "the band to select the note"));

    // The band and the note on screen, drawn at the editor's 0.85.
    EXPECT_TRUE(waitUntilDrawnAt(view, pixelOf(view, 2.8f, 64.0f))) << "the note to be drawn";
    testkit::saveScreenshot(captureEditor());

    ASSERT_TRUE(testkit::releaseMouseButton());
    ASSERT_TRUE(waitForTheGestureToCommit());
    EXPECT_TRUE(note->selected.getValue());
    EXPECT_EQ(processor->graphData->getUndoStack().size(), 1u);
}

TEST_F(RecordedTakeInEditor, ANoteDraggedUpWithTheMouseIsWhatThePlayedTakeSings)
{
    ASSERT_NO_FATAL_FAILURE(recordTakeOnThePage());
    auto& view = page->getGraphView();
    auto& workspace = *view.workspace;

    // The note, the toolbar, the sidebar and the note scroll bar on the page.
    EXPECT_TRUE(page->getToolbar().isShowing());
    EXPECT_TRUE(page->getSidebar().isShowing());
    EXPECT_TRUE(page->getNoteScrollBar().isShowing());
    EXPECT_TRUE(waitUntilDrawnAt(view, pixelOf(view, noteMiddle, 52.0f))) << "the recorded note to be drawn";
    testkit::saveScreenshot(captureEditor());

    // The drag tool is the first tool: a press on the note's body and a move three rows up.
    ASSERT_TRUE(testkit::moveMouseAndAwait(workspace, pixelOf(view, noteMiddle, 52.0f)));
    ASSERT_TRUE(testkit::pressMouseAndAwait());
    for (const float step : {52.8f, 53.6f, 54.4f, 55.0f})
        ASSERT_TRUE(testkit::moveMouseAndAwait(workspace, pixelOf(view, noteMiddle, step)));
    ASSERT_TRUE(testkit::releaseMouseButton());
    ASSERT_TRUE(waitForTheGestureToCommit());
    EXPECT_FLOAT_EQ(note->tuning.targetNote.start.getValue(), 55.0f);
    EXPECT_FLOAT_EQ(note->tuning.targetNote.end.getValue(), 55.0f);
    EXPECT_FALSE(processor->graphData->hasOpenTransaction());

    // Between the takes the note graph sends the re-rendered note.
    EXPECT_NEAR(heardAfterTheEdit(), 55.0, 0.01);
    EXPECT_EQ(recordedNote(), note) << "playing over the note records nothing over it";
}

TEST_F(RecordedTakeInEditor, ANewTargetNoteMarkedWithTheMouseIsWhatThePlayedTakeSings)
{
    ASSERT_NO_FATAL_FAILURE(recordTakeOnThePage());
    processor->guiState->getValue(GraphicalTab::toolIndexKey) = static_cast<int>(GraphicalTab::targetNotePlace);
    auto& view = page->getGraphView();
    auto& workspace = *view.workspace;

    // From before the take's start to past its end, at a height that rounds to G3.
    ASSERT_TRUE(testkit::moveMouseAndAwait(workspace, pixelOf(view, 0.05f, 55.2f)));
    ASSERT_TRUE(testkit::pressMouseAndAwait());
    for (const float time : {0.6f, 1.2f, 1.8f, 2.4f})
        ASSERT_TRUE(testkit::moveMouseAndAwait(workspace, pixelOf(view, time, 55.2f)));
    // The outline's upper edge at 55.2 semitones near its end, drawn at the editor's 0.85.
    const auto edge = (editor->getLocalPoint(&workspace, pixelOf(view, 2.3f, 55.2f)).toFloat() * 0.85f).roundToInt();
    const auto red = testkit::near(juce::Colour(TargetNoteTool<extractTargetNote>::outlineColour), 60);
    EXPECT_TRUE(testkit::runMessageLoopUntil(
        [&]
        {
            view.repaintOpenGL();
            const auto picture = captureEditor();
            return picture.isValid() && red(picture.getPixelAt(edge.x, edge.y));
        }))
        << "the red outline to be drawn over the stretch";
    testkit::saveScreenshot(captureEditor());
    ASSERT_TRUE(testkit::releaseMouseButton());
    ASSERT_TRUE(waitForTheGestureToCommit());

    const auto edited = recordedNote();
    ASSERT_NE(edited, nullptr);
    EXPECT_NE(edited, note) << "the note is replaced by an edited copy";
    EXPECT_EQ(edited->frames.size(), note->frames.size());
    EXPECT_FLOAT_EQ(edited->tuning.targetNote.start.getValue(), 55.0f);
    EXPECT_FLOAT_EQ(edited->tuning.targetNote.end.getValue(), 55.0f);
    EXPECT_TRUE(edited->selected.getValue());
    EXPECT_EQ(processor->graphData->getUndoStack().size(), 1u);
    EXPECT_FALSE(processor->graphData->hasOpenTransaction());

    EXPECT_NEAR(heardAfterTheEdit(), 55.0, 0.01);
    EXPECT_EQ(recordedNote(), edited) << "playing over the note records nothing over it";
}

// The sinusoid that best fits a pitch track: the rate with the strongest component between 2 and
// 16 Hz, found by a scan in hundredths of a hertz, and its peak deviation in cents about the mean.
struct FittedVibrato
{
    double hz = 0.0;
    double cents = 0.0;
};

FittedVibrato fitVibrato(const std::vector<double>& notes, double framesPerSecond)
{
    double mean = 0.0;
    for (const double note : notes)
        mean += note;
    mean /= static_cast<double>(notes.size());
    FittedVibrato best;
    double strongest = 0.0;
    for (double hz = 2.0; hz <= 16.0; hz += 0.01)
    {
        std::complex<double> sum;
        for (std::size_t i = 0; i < notes.size(); ++i)
            sum += (notes[i] - mean) * std::polar(1.0, -2.0 * juce::MathConstants<double>::pi * hz *
                                                           static_cast<double>(i) / framesPerSecond);
        if (std::abs(sum) > strongest)
        {
            strongest = std::abs(sum);
            best = {hz, 100.0 * 2.0 * strongest / static_cast<double>(notes.size())};
        }
    }
    return best;
}

TEST_F(RecordedTakeInEditor, ANoteGivenVibratoWithTheToolSingsItsRateAndDepth)
{
    ASSERT_NO_FATAL_FAILURE(recordTakeOnThePage());
    const auto& vibrato = note->tuning.targetNote.vibrato;
    ASSERT_EQ(vibrato.amplitude.getValue(), 0) << "a recorded note has no vibrato depth";
    auto& view = page->getGraphView();
    auto& workspace = *view.workspace;
    EXPECT_TRUE(waitUntilDrawnAt(view, pixelOf(view, noteMiddle, 52.0f))) << "the recorded note to be drawn";

    // Key 5 chooses the vibrato tool; a press on the note and a drag up and to the right.
    ASSERT_TRUE(page->keyPressed(juce::KeyPress('5', juce::ModifierKeys(), '5')));
    ASSERT_TRUE(testkit::moveMouseAndAwait(workspace, pixelOf(view, noteMiddle, 52.0f)));
    ASSERT_TRUE(testkit::pressMouseAndAwait());
    for (int step = 1; step <= 4; ++step)
    {
        const float share = static_cast<float>(step) / 4.0f;
        ASSERT_TRUE(
            testkit::moveMouseAndAwait(workspace, pixelOf(view, noteMiddle + 0.1f * share, 52.0f + 1.2f * share)));
    }
    ASSERT_TRUE(testkit::releaseMouseButton());
    ASSERT_TRUE(waitForTheGestureToCommit());
    EXPECT_FALSE(processor->graphData->hasOpenTransaction());
    EXPECT_TRUE(vibrato.enabled.getValue());
    const int depth = vibrato.amplitude.getValue();
    const double rate = vibrato.frequency.getValue();
    // About 60 cents and 8.5 Hz, as far as the pointer's pixels allow.
    ASSERT_GT(depth, 40);
    ASSERT_GT(rate, 7.5);

    ASSERT_TRUE(testkit::deliverChangeMessages());
    processor->graphData->timerCallback();
    const auto output = play();

    // Windows of 21 ms every 2 ms over the middle of the note, where no edge of the note is near.
    const auto latency = static_cast<std::size_t>(processor->getLatencySamples());
    const auto from = static_cast<std::size_t>(0.6 * PlayingHost::rate) + latency;
    const auto to = static_cast<std::size_t>(2.0 * PlayingHost::rate) + latency;
    const std::size_t hop = 96;
    // The voice stays near E3, so the search for its period may stay within half the window.
    testkit::FinePitchOptions near;
    near.minHz = 120.0;
    near.maxHz = 400.0;
    const auto track = testkit::measureFineNotes(output, PlayingHost::rate, from, to, 1024, hop, near);
    std::vector<double> notes;
    for (const auto& heard : track.notes)
        if (heard)
            notes.push_back(*heard);
    ASSERT_EQ(notes.size(), track.notes.size()) << "the corrected voice is voiced throughout";
    const auto heard = fitVibrato(notes, PlayingHost::rate / static_cast<double>(hop));
    EXPECT_NEAR(heard.hz, rate, 0.15);
    // A window a fifth of a period long flattens the peaks by a few percent.
    EXPECT_NEAR(heard.cents, depth, 0.08 * depth);
    EXPECT_NEAR(*track.median(), 52.0, 0.15) << "about the target note";
}

} // namespace
} // namespace toolstest
