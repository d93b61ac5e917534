// From a sung voice to an edited note and back: the graph tuner records a voice in graphical mode
// into the note graph, a note is edited there, and the same voice played again is measured at
// the tuner's output.

#include "AllocationGuard.h"
#include "GraphData.h"
#include "GraphTuner.h"
#include "GuiMessageClient.h"
#include "MessageLoop.h"
#include "PitchMeasure.h"
#include "TunerOptions.h"
#include "VoiceGenerator.h"
#include "WaveformData.h"
#include "WaveformDataClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace
{

constexpr double rate = 48000.0;
// E3, 40 cents sharp: the closest note is E3 itself.
constexpr double sungNote = 52.4;
constexpr double closestNote = 52.0;
// The note graph's timer runs every 100 ms; the host plays that much audio between two ticks.
constexpr std::size_t samplesPerTick = 4800;
// The note is sung from 0.2 s to 2.2 s; the middle of it is measured, clear of onset and release.
constexpr double singFrom = 0.2;
constexpr double singTo = 2.2;
constexpr double measureFrom = 0.6;
constexpr double measureTo = 2.0;
// A cent, in semitones: the output lands on the note, not merely near it.
constexpr double noteTolerance = 0.01;

std::vector<float> sungVoice()
{
    testkit::VoiceRecipe recipe;
    recipe.sampleRate = rate;
    recipe.seconds = 2.5;
    recipe.pitch = testkit::gated(testkit::steadyPitch(testkit::noteToHz(sungNote)), singFrom, singTo);
    return testkit::generateVoice(recipe);
}

struct NoteTrack
{
    double median = 0.0;
    // Share of the measured windows within the tolerance of the median.
    double steadyShare = 0.0;
    std::size_t windows = 0;
};

NoteTrack measureNotes(const std::vector<float>& signal, std::size_t from, std::size_t to)
{
    const auto notes = testkit::voicedNotes(signal, rate, from, to);
    NoteTrack track;
    track.windows = notes.size();
    const auto median = testkit::median(notes);
    if (! median)
        return track;
    track.median = *median;
    const auto steady = std::count_if(notes.begin(), notes.end(),
                                      [&](double n) { return std::abs(n - track.median) <= noteTolerance; });
    track.steadyShare = static_cast<double>(steady) / static_cast<double>(notes.size());
    return track;
}

// Counts the note graph's re-renders per segment.
struct ChangeCounter : GraphData::Listener
{
    void objectAdded(const std::shared_ptr<GraphObject>&) override {}
    void objectRemoved(const std::shared_ptr<GraphObject>&) override {}
    void objectChanged(const std::shared_ptr<GraphObject>& object) override { ++changes[object.get()]; }
    void objectsCleared() override {}
    std::map<const GraphObject*, int> changes;
};

struct Pass
{
    std::vector<float> output;
    // Seen on the audio side only, while the tuner ran.
    std::size_t allocations = 0;
    std::size_t deallocations = 0;
};

// The processor's graph chain and note graph, driven as a host and the message thread would: the
// note graph's timer ticks after every 100 ms of audio, and the message loop runs in between.
class GraphSession
{
public:
    GraphSession()
    {
        // Ticks are run by hand, so every detected frame is drained before the next 100 ms.
        graph->stopTimer();
        graph->setCorrector(std::make_unique<varnok_audio::BasicPitchCurveCorrector>(nullptr, frameRate), frameRate);
        graph->addListener(&counter);
        options->graphicalMode = true;
        tuner.initialize();
    }

    ~GraphSession() { graph->removeListener(&counter); }

    Pass play(const std::vector<float>& voice, bool hostPlaying)
    {
        Pass pass;
        pass.output.resize(voice.size());
        for (std::size_t start = 0; start < voice.size(); start += samplesPerTick)
        {
            const std::size_t end = std::min(voice.size(), start + samplesPerTick);
            {
                testkit::AllocationGuard guard;
                for (std::size_t i = start; i < end; ++i)
                {
                    const auto position =
                        hostPlaying ? std::optional<long long>(static_cast<long long>(i)) : std::optional<long long>();
                    pass.output[i] = tuner.process(voice[i], position);
                }
                pass.allocations += guard.allocations();
                pass.deallocations += guard.deallocations();
            }
            graph->timerCallback();
            // The message thread's share of the time between two host blocks, as in a host: the
            // other timers run meanwhile, and the window's used batches are freed by one of them.
            // Nothing here waits for them; the pause between takes does.
            testkit::runMessageLoopFor(10);
        }
        return pass;
    }

    // The voiced segment the recording made of the sung note: the longest one.
    std::shared_ptr<GraphObject> recordedNote() const
    {
        std::shared_ptr<GraphObject> longest;
        for (const auto& object : graph->objects)
            if (object->voiced && (longest == nullptr || object->frames.size() > longest->frames.size()))
                longest = object;
        return longest;
    }

    // Applies an edit through the note's property setters and waits until the change has reached
    // the note graph and the note is re-rendered.
    bool edit(const std::shared_ptr<GraphObject>& note, const std::function<void(GraphObject&)>& change)
    {
        const int before = counter.changes[note.get()];
        change(*note);
        return testkit::runMessageLoopUntil([&] { return counter.changes[note.get()] > before; });
    }

    // The pause between two takes: the window frees the batches it has taken, and the note graph
    // sends what is pending, to be taken at the next positioned sample.
    void pauseBetweenTakes()
    {
        // One release, counted, not timed: the releaser has then run at least once.
        EXPECT_TRUE(testkit::runMessageLoopForTicks(1, GraphDataClient::releaseIntervalMs));
        graph->timerCallback();
    }

    // What the output says of the note, measured over the middle of the sung stretch.
    NoteTrack measure(const Pass& pass) const
    {
        const auto latency = static_cast<std::size_t>(tuner.getLatency());
        return measureNotes(pass.output, static_cast<std::size_t>(measureFrom * rate) + latency,
                            std::min(pass.output.size(), static_cast<std::size_t>(measureTo * rate) + latency));
    }

    static constexpr float frameRate = static_cast<float>(rate);

    std::shared_ptr<TunerOptions> options = std::make_shared<TunerOptions>(nullptr);
    std::shared_ptr<GraphData> graph = std::make_shared<GraphData>(options);
    std::shared_ptr<GraphDataClient> client = std::make_shared<GraphDataClient>(graph);
    std::shared_ptr<GuiMessageServer> guiServer = std::make_shared<GuiMessageServer>();
    std::shared_ptr<WaveformData> waveform = std::make_shared<WaveformData>();
    GraphTuner tuner{options,
                     std::make_shared<varnok_audio::BasicPitchCurveCorrector>(options, frameRate),
                     std::make_shared<GuiMessageClient>(guiServer),
                     std::make_shared<WaveformDataClient>(waveform),
                     client,
                     frameRate};
    ChangeCounter counter;
};

} // namespace

TEST(GraphEdit, RecordingTunesToTheClosestNoteAndMakesOneNoteOfTheSungStretch)
{
    const auto voice = sungVoice();
    GraphSession session;
    const Pass recording = session.play(voice, true);

    const NoteTrack heard = session.measure(recording);
    ASSERT_GT(heard.windows, 20u);
    EXPECT_NEAR(heard.median, closestNote, noteTolerance);
    EXPECT_GE(heard.steadyShare, 0.9);
    EXPECT_EQ(recording.allocations, 0u);
    EXPECT_EQ(recording.deallocations, 0u);

    const auto note = session.recordedNote();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->tuning.targetNote.start.getValue(), static_cast<float>(closestNote));
    EXPECT_EQ(note->tuning.targetNote.end.getValue(), static_cast<float>(closestNote));
    // 2 s sung is 1,000 frames; the detector needs a few periods at the onset and release.
    const auto sungFrames = static_cast<std::size_t>((singTo - singFrom) * graphFramesPerSecond);
    EXPECT_GE(note->frames.size(), sungFrames * 9 / 10);
    EXPECT_LE(note->frames.size(), sungFrames + 50);
    for (const auto& frame : note->frames)
        ASSERT_NEAR(frame.pitch, sungNote, 0.1) << "the recorded frames hold the sung pitch";
}

TEST(GraphEdit, PlayingAgainSoundsTheNoteAsEditedWhileTheHostPlays)
{
    struct Case
    {
        const char* name;
        std::function<void(GraphObject&)> edit;
        bool hostPlaying;
        double expectedNote;
    };
    const auto retarget = [](float note)
    {
        return [note](GraphObject& o)
        {
            o.tuning.targetNote.start.setValue(note);
            o.tuning.targetNote.end.setValue(note);
        };
    };
    const Case cases[] = {
        {"unedited: the recorded correction", nullptr, true, closestNote},
        {"target three semitones up", retarget(55.0f), true, 55.0},
        {"target two semitones down", retarget(50.0f), true, 50.0},
        {"correction amount 0: the sung pitch", [](GraphObject& o) { o.tuning.correctionAmount.setValue(0.0f); }, true,
         sungNote},
        {"host stopped: automatic, the graph is not followed", retarget(55.0f), false, closestNote},
    };

    const auto voice = sungVoice();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GraphSession session;
        session.play(voice, true);
        const auto note = session.recordedNote();
        ASSERT_NE(note, nullptr);
        const float targetBefore = note->tuning.targetNote.start.getValue();
        if (c.edit)
        {
            ASSERT_TRUE(session.edit(note, c.edit)) << "the note graph re-rendered the edited note";
        }
        const float targetEdited = note->tuning.targetNote.start.getValue();
        session.pauseBetweenTakes();

        const Pass replay = session.play(voice, c.hostPlaying);
        const NoteTrack heard = session.measure(replay);
        ASSERT_GT(heard.windows, 20u);
        EXPECT_NEAR(heard.median, c.expectedNote, noteTolerance);
        EXPECT_GE(heard.steadyShare, 0.9) << "the whole note sits there, not just its middle";
        EXPECT_EQ(replay.allocations, 0u);
        EXPECT_EQ(replay.deallocations, 0u);

        // Playing over a note in the graph records nothing over it.
        ASSERT_EQ(session.recordedNote(), note);
        EXPECT_EQ(note->tuning.targetNote.start.getValue(), targetEdited);
        if (! c.edit)
        {
            EXPECT_EQ(targetEdited, targetBefore);
        }
    }
}
