/*
 * Checks the layers built around a tuner one by one, and then the assembled chains. For a single
 * layer, the innermost tuner returns whatever the test has set and the layer's protected
 * operations are called directly, so the difference between what was set and what comes back, or
 * what lands in a queue, is that layer's work. The chain tests feed a generated voice sample by
 * sample instead. One compares the outputs of two tuners; the other runs the same voice with and
 * without a setting change and compares the pitch reports, which are taken from the queue after
 * each sample so that report and sample share an index.
 */
#include "AllocationGuard.h"
#include "FakeSettings.h"
#include "GraphData.h"
#include "GraphTuner.h"
#include "GuiMessageServer.h"
#include "ParameterIds.h"
#include "PitchReportingTuner.h"
#include "PropertyRanges.h"
#include "RealtimeTuner.h"
#include "ScaleTransposingTuner.h"
#include "ScriptedPitchDetector.h"
#include "TargetPitchOverridingTuner.h"
#include "VoiceGenerator.h"
#include "WaveformData.h"
#include "WaveformReportingTuner.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

// The innermost layer for these tests: parameters and targets come from the test.
class FixedTuner : public varnok_audio::Tuner
{
public:
    // The detector never finds a pitch, so notes reach a layer solely through the arguments and
    // the values below. The 48 kHz rate fixes the frame length the waveform test counts on.
    explicit FixedTuner(std::shared_ptr<varnok_audio::Tuner::Settings> settingsToUse)
        : Tuner(std::move(settingsToUse), 48000.0f, testkit::ScriptedPitchDetector::constant(std::nullopt))
    {
    }

    // Returned unchanged whatever the arguments, so any deviation in a result comes from the layer
    // under test.
    varnok_audio::TunerParams nextParams;
    std::optional<float> nextTarget;
    // Shows whether a layer that overrides the reset still passes it on to the tuner beneath.
    int resetHooks = 0;

protected:
    void initialize(const varnok_audio::BufferView<float>&) override {}
    int latency() const override { return 0; }
    // No segment is offered for synthesis; these tests look at notes, reports and resets, not at
    // sound.
    const varnok_audio::SpeechSegmentPair* getSegmentPairToSynth(std::optional<int>, bool) override { return nullptr; }
    std::optional<float> getTargetNote(std::optional<float>) override { return nextTarget; }
    varnok_audio::TunerParams getTunerParams(std::optional<float>, std::optional<float>,
                                             std::optional<long long>) override
    {
        return nextParams;
    }
    int64_t processSegmentPair(const varnok_audio::BufferView<float>&, const varnok_audio::SpeechSegmentPair&, float,
                               float) override
    {
        return 1;
    }
    int64_t processNoSegmentPair(const varnok_audio::BufferView<float>&) override { return 1; }
    void resetHook() override { ++resetHooks; }
    int64_t getMinInputBufferSize() const override { return 16; }
    int64_t getMinOutputBufferSize() const override { return 16; }
};

// Opens a layer's protected operations to the test.
template <typename Layer> struct Exposed : Layer
{
    using Layer::getTargetNote;
    using Layer::getTunerParams;
    using Layer::Layer;
    using Layer::processHook;
    using Layer::resetHook;
};

using Transposer = Exposed<ScaleTransposingTuner<FixedTuner>>;

} // namespace

TEST(ScaleTransposingTuner, WalksAllowedNotesOfTheScale)
{
    struct Case
    {
        const char* name;
        int transpose;
        // The walk along the scale starts at this note, rounded; the output note is then moved by
        // the distance walked.
        float target;
        std::optional<float> output;
        std::optional<float> expected;
    };
    // G major here is G A B C D E F#. Two steps up from E (64) pass F# (66) and end on G (67), a
    // distance of 3, so 64.2 becomes 67.2 and keeps its 0.2 deviation. A target of 63.6 rounds to
    // 64, one step up is 66, and the distance of 2 turns 63.6 into 65.6.
    const Case cases[] = {
        {"+2 in G major from E skips F", 2, 64.0f, 64.2f, 67.2f},
        {"-2 in G major from G", -2, 67.0f, 66.8f, 63.8f},
        {"0 leaves the note", 0, 64.0f, 64.2f, 64.2f},
        {"+1 from F# reaches G", 1, 66.0f, 66.0f, 67.0f},
        {"rounding of the target picks the start", 1, 63.6f, 63.6f, 65.6f},
        {"walking past the top empties the note", 3, 118.0f, 118.0f, std::nullopt},
        {"no output note stays empty", 2, 64.0f, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases)
    {
        // Fresh settings and a fresh tuner for each case, so no result can depend on the case
        // before it.
        auto settings = std::make_shared<testkit::FakeTunerSettings>();
        settings->useMajorScale(7);
        settings->scaleTranspose = c.transpose;
        Transposer tuner(settings, settings);
        tuner.nextParams.outputNote = c.output;
        tuner.nextParams.formantShift = 1.5f;
        // The input note differs from the targets on purpose of telling them apart: two steps up
        // from 60 would end on 64, giving 68.2 in the first case instead of 67.2.
        const auto params = tuner.getTunerParams(60.0f, c.target, std::nullopt);
        // Has to stop the test on a mismatch, as reading an empty optional below would be
        // undefined.
        ASSERT_EQ(params.outputNote.has_value(), c.expected.has_value()) << c.name;
        if (c.expected)
        {
            EXPECT_NEAR(*params.outputNote, *c.expected, 1e-4f) << c.name;
        }
        // Checked for the emptied notes too: losing the output note must not disturb the other
        // parameters.
        EXPECT_EQ(params.formantShift, 1.5f) << c.name;
    }
}

TEST(ScaleTransposingTuner, BelowTheLowestLegalNoteTheSegmentKeepsItsPeriod)
{
    auto settings = std::make_shared<testkit::FakeTunerSettings>();
    settings->scaleTranspose = -1;
    settings->lowestLegalNote = 0;
    Transposer tuner(settings, settings);
    tuner.nextParams.outputNote = 0.1f;
    // The target is already at the lowest legal note, so one step down finds nothing and the
    // output note is emptied rather than clamped to 0.
    EXPECT_FALSE(tuner.getTunerParams(0.2f, 0.0f, std::nullopt).outputNote);
    // Without a target nothing moves.
    tuner.nextParams.outputNote = 50.0f;
    // The transposition is still -1, so the missing target alone keeps 50 where it is.
    EXPECT_EQ(tuner.getTunerParams(50.0f, std::nullopt, std::nullopt).outputNote, 50.0f);
}

TEST(TargetPitchOverridingTuner, HeldNoteReplacesTheTargetOnlyWhileVoiced)
{
    auto settings = std::make_shared<testkit::FakeTunerSettings>();
    Exposed<TargetPitchOverridingTuner<FixedTuner>> tuner(settings);
    tuner.nextTarget = 60.0f;
    EXPECT_EQ(tuner.getTargetNote(60.2f), 60.0f);
    // From here the held note wins over the inner tuner's 60 for the same input.
    tuner.targetPitchOverride = 72.0f;
    EXPECT_EQ(tuner.getTargetNote(60.2f), 72.0f);
    // The override of 72 is still set; with neither an input note nor an inner target it must not
    // create one.
    tuner.nextTarget.reset();
    EXPECT_EQ(tuner.getTargetNote(std::nullopt), std::nullopt) << "an unvoiced sample never gets a target";
    // The reset has two effects to keep together: it reaches the inner tuner and it drops the held
    // note, which would otherwise carry over into what is played next.
    tuner.resetHook();
    EXPECT_EQ(tuner.resetHooks, 1);
    EXPECT_FALSE(tuner.targetPitchOverride);
}

TEST(PitchReportingTuner, ReportsEverySampleAndAFullQueueChangesNothing)
{
    auto settings = std::make_shared<testkit::FakeTunerSettings>();
    auto server = std::make_shared<GuiMessageServer>();
    // Leaves this test as the reader of the queue. A timer draining it would take messages the
    // test expects and keep it from filling up.
    server->stopTimer();
    Exposed<PitchReportingTuner<FixedTuner>> tuner(std::make_shared<GuiMessageClient>(server), settings);
    tuner.nextParams.outputNote = 61.3f;

    // Kept as the reference for the same call made later against a full queue.
    const auto first = tuner.getTunerParams(60.7f, 61.0f, std::nullopt);
    // A sample without any note is reported as well, with empty fields, so reports stay in step
    // with samples.
    tuner.getTunerParams(std::nullopt, std::nullopt, std::nullopt);
    GuiMessage message;
    ASSERT_TRUE(server->queue.try_dequeue(message));
    EXPECT_EQ(message.inputNote, 60.7f);
    EXPECT_EQ(message.outputNote, 61.3f);
    EXPECT_EQ(message.targetNote, 61);
    ASSERT_TRUE(server->queue.try_dequeue(message));
    EXPECT_FALSE(message.inputNote);
    EXPECT_FALSE(message.targetNote);

    // Ten more calls than the queue has room for, so the last ones are made while it is full.
    for (std::size_t i = 0; i < GuiMessageServer::queueCapacity + 10; ++i)
        tuner.getTunerParams(60.0f, 60.0f, std::nullopt);
    const auto withFullQueue = tuner.getTunerParams(60.7f, 61.0f, std::nullopt);
    EXPECT_EQ(withFullQueue.outputNote, first.outputNote);
    EXPECT_EQ(withFullQueue.formantShift, first.formantShift);
    std::size_t queued = 0;
    while (server->queue.try_dequeue(message))
        ++queued;
    // Exactly the capacity: the surplus reports were dropped, and the queue did not grow to take
    // them.
    EXPECT_EQ(queued, GuiMessageServer::queueCapacity);
}

TEST(WaveformReportingTuner, SendsEachFiftyFrameBlockWithItsExtremes)
{
    auto settings = std::make_shared<testkit::FakeTunerSettings>();
    auto waveform = std::make_shared<WaveformData>();
    Exposed<WaveformReportingTuner<FixedTuner>> tuner(std::make_shared<WaveformDataClient>(waveform), settings);

    // At 48 kHz a frame is 96 samples. The first position lies in frame 37: no block until 50.
    const long long start = 37 * 96;
    // The last sample lies in frame 150, just far enough to complete the block of frames 100 to
    // 149. The block that begins at 150 is unfinished and must not be sent.
    const long long end = 151 * 96;
    for (long long p = start; p < end; ++p)
    {
        float x = 0.0f;
        if (p == 60 * 96)
            x = 0.8f;
        if (p == 70 * 96)
            x = -0.6f;
        if (p == 120 * 96)
            x = -0.25f;
        if (p == 40 * 96)
            x = 0.99f; // before the first block began: never reported
        tuner.processHook(x, p);
    }
    std::vector<WaveformInfo> sent;
    WaveformInfo info;
    while (waveform->queue.try_dequeue(info))
        sent.push_back(info);
    // The complete blocks are frames 50 to 99 and 100 to 149. The peaks at frames 60 and 70 belong
    // to the first and the dip at 120 to the second, whose maximum is therefore the surrounding
    // silence, 0. Had the 0.99 at frame 40 leaked in, it would replace 0.8 as the first maximum.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].frame, 50);
    EXPECT_EQ(sent[0].min, -0.6f);
    EXPECT_EQ(sent[0].max, 0.8f);
    EXPECT_EQ(sent[1].frame, 100);
    EXPECT_EQ(sent[1].min, -0.25f);
    EXPECT_EQ(sent[1].max, 0.0f);
}

TEST(GraphTuner, OutsideGraphicalModeItIsTheDecoratedOfflineTunerAndSendsNothing)
{
    constexpr float rate = 44100.0f;
    auto options = std::make_shared<TunerOptions>(nullptr);
    options->setParameterValue(parameter_ids::retuneSpeed, 0.0f);
    auto graph = std::make_shared<GraphData>(options);
    auto client = std::make_shared<GraphDataClient>(graph);

    // Each tuner gets a corrector of its own, so nothing one of them does to it can reach the
    // other. Options are shared, which keeps the settings identical.
    GraphTuner graphTuner(options, std::make_shared<varnok_audio::BasicPitchCurveCorrector>(options, rate), nullptr,
                          nullptr, client, rate);
    OfflineTuner offline(
        nullptr, options, options, rate, std::make_unique<varnok_audio::OfflinePitchDetector>(options, rate),
        std::make_shared<varnok_audio::BasicPitchCurveCorrector>(options, rate), 24.0f, formantShiftRange().start);
    graphTuner.initialize();
    offline.initialize();

    testkit::VoiceRecipe recipe;
    recipe.sampleRate = rate;
    recipe.seconds = 1.5;
    // The glide covers more than five semitones, so the comparison includes changes of target note
    // and not just a held one.
    recipe.pitch = testkit::glide(testkit::noteToHz(47.3), testkit::noteToHz(52.6), 0.5, 1.0);
    const auto voice = testkit::generateVoice(recipe);
    for (std::size_t i = 0; i < voice.size(); ++i)
    {
        // Positions start at 1000 rather than 0, and both tuners receive the same one.
        const auto position = static_cast<long long>(i) + 1000;
        // Exact equality, not nearness: outside graphical mode the extra layers must leave the
        // sound untouched to the last bit.
        ASSERT_EQ(graphTuner.process(voice[i], position), offline.process(voice[i], position)) << i;
    }
    // The graph client is connected throughout, so an empty queue means the tuner held back, not
    // that it had nowhere to send.
    EXPECT_EQ(graph->inboundQueue.size_approx(), 0u);
    EXPECT_FALSE(client->isWindowPlaced());
}

namespace
{

// The plug-in's chains as the block processing runs them, each over one set of options.
enum class Chain
{
    live,
    graph,
    // The same tuner as graph, but with graphical mode switched on and no playback position passed
    // to it.
    graphicalWithoutPosition
};

const char* nameOf(Chain chain)
{
    switch (chain)
    {
    case Chain::live:
        return "live";
    case Chain::graph:
        return "graph";
    case Chain::graphicalWithoutPosition:
        return "graphical without a position";
    }
    return "";
}

struct SettingChange
{
    const char* name;
    // The chains this change is expected to affect. Listing one that ignores the setting would
    // fail the test, since a difference is required at the changed sample.
    std::vector<Chain> chains;
    // Before the first sample, and between two samples in mid-note.
    std::function<void(TunerOptions&)> setUp;
    std::function<void(TunerOptions&)> change;
};

// The pitch report of every sample: the notes the chain chose for it, after transposition and
// before the pitch shift. With changeAt, the change is made just before that sample.
std::vector<GuiMessage> reportsOf(Chain chain, const SettingChange& setting, const std::vector<float>& voice,
                                  std::optional<std::size_t> changeAt)
{
    // Options, queue and tuner are built anew for each call, so two runs over the same voice start
    // from the same state.
    constexpr float rate = 48000.0f;
    auto options = std::make_shared<TunerOptions>(nullptr);
    setting.setUp(*options);
    // Stored after setUp, so the chain has the last word on the mode.
    options->graphicalMode.store(chain == Chain::graphicalWithoutPosition);
    auto server = std::make_shared<GuiMessageServer>();
    auto client = std::make_shared<GuiMessageClient>(server);
    auto corrector = std::make_shared<varnok_audio::BasicPitchCurveCorrector>(options, rate);

    std::unique_ptr<varnok_audio::Tuner> tuner;
    std::function<float(float)> process;
    if (chain == Chain::live)
    {
        auto live = std::make_unique<RealtimeTuner>(options, corrector, client, rate);
        // Captures the raw pointer before ownership moves into tuner. Moving a unique_ptr leaves
        // the object in place, so the pointer stays valid until this function returns.
        process = [t = live.get()](float x) { return t->process(x, std::nullopt); };
        tuner = std::move(live);
    }
    else
    {
        auto graph = std::make_unique<GraphTuner>(options, corrector, client, nullptr, nullptr, rate);
        process = [t = graph.get()](float x) { return t->process(x, std::nullopt); };
        tuner = std::move(graph);
    }
    tuner->initialize();

    std::vector<GuiMessage> reports;
    reports.reserve(voice.size());
    std::size_t allocations = 0;
    for (std::size_t i = 0; i < voice.size(); ++i)
    {
        // Applied before the sample is processed, so the report at index changeAt is the first
        // that can show it.
        if (changeAt && i == *changeAt)
            setting.change(*options);
        {
            // The inner scope limits the count to the processing call; the setting change and the
            // bookkeeping of this test may allocate.
            const testkit::AllocationGuard guard;
            process(voice[i]);
            allocations += guard.allocations();
        }
        GuiMessage report;
        // One report is taken per sample, which keeps the queue from filling and the indices
        // aligned.
        EXPECT_TRUE(server->queue.try_dequeue(report)) << "no report of sample " << i;
        reports.push_back(report);
    }
    EXPECT_EQ(allocations, 0u) << "the audio path allocates";
    return reports;
}

bool sameReport(const GuiMessage& a, const GuiMessage& b)
{
    // Compared exactly, so the smallest shift counts as a difference; two empty notes are equal.
    return a.inputNote == b.inputNote && a.outputNote == b.outputNote && a.targetNote == b.targetNote;
}

} // namespace

// The tuners read every setting afresh on every sample, so that a change made between two samples
// shapes the very next one: not the next block, grain or note. The note-state changes are the
// ones the closest-legal-note search would miss if it kept an answer past them.
TEST(TunerChains, ASettingChangedBetweenTwoSamplesShapesTheNextSample)
{
    using P = TunerOptions;
    const auto correcting = [](P& o)
    {
        // Still pulling towards the target when the change comes.
        o.setParameterValue(parameter_ids::retuneSpeed, 150.0f);
        o.setParameterValue(parameter_ids::transitionTime, 0.0f);
    };
    // No hysteresis: the target is the closest legal note at every sample.
    const auto noTolerance = [](P& o)
    {
        o.setParameterValue(parameter_ids::pitchTolerance, 0.0f);
        o.setParameterValue(parameter_ids::timeTolerance, 0.0f);
    };
    constexpr int d3 = 50;
    const std::vector<Chain> all = {Chain::live, Chain::graph, Chain::graphicalWithoutPosition};
    const std::vector<Chain> automatic = {Chain::live, Chain::graph};
    // The voice is held at 50.4. With D3 excluded it cannot go to 50; once D3 is legal, that note
    // is 0.4 away against 0.6 for 51, so the target has to move at once. A search that kept its
    // earlier answer would stay on the farther note.
    const SettingChange changes[] = {
        {"correction amount", all, correcting,
         [](P& o) { o.setParameterValue(parameter_ids::correctionAmount, 40.0f); }},
        {"retune speed", all, correcting, [](P& o) { o.setParameterValue(parameter_ids::retuneSpeed, 20.0f); }},
        {"scale transposition", automatic, correcting,
         [](P& o) { o.setParameterValue(parameter_ids::pitchTranspose, 2.0f); }},
        {"a nearer note made legal", all,
         [=](P& o)
         {
             correcting(o);
             noTolerance(o);
             o.setNoteState(d3, 1, false, true);
         },
         [](P& o) { o.setNoteState(d3, 0, false, true); }},
        {"the sung note excluded",
         {Chain::graphicalWithoutPosition},
         correcting,
         [](P& o) { o.setNoteState(d3, 1, false, true); }},
        {"scale overrides stored straight into the parameters, as a host may", all,
         [=](P& o)
         {
             correcting(o);
             noTolerance(o);
             o.setNoteState(d3, 1, true, true);
         },
         [](P& o)
         {
             // Chromatic from C: every note legal again.
             o.parameters.getRawParameterValue(parameter_ids::forcedScaleIndex)->store(0.0f);
             // Storing through the raw pointer calls no parameter listener, so the tuner can
             // notice these two values only by reading them itself.
             o.parameters.getRawParameterValue(parameter_ids::forcedScaleRoot)->store(0.0f);
         }},
    };

    // Sung a little above D3 and held: the change falls in mid-note, long after the onset.
    testkit::VoiceRecipe recipe;
    recipe.sampleRate = 48000.0;
    recipe.seconds = 0.5;
    recipe.pitch = testkit::steadyPitch(testkit::noteToHz(50.4));
    const auto voice = testkit::generateVoice(recipe);
    // Sample 19200 is 0.4 s into a voice of 0.5 s.
    constexpr std::size_t changeAt = 19200;

    for (const auto& setting : changes)
        for (const Chain chain : setting.chains)
        {
            SCOPED_TRACE(std::string(setting.name) + ", " + nameOf(chain));
            // The baseline. Both runs differ solely in whether the change is made.
            const auto unchanged = reportsOf(chain, setting, voice, std::nullopt);
            const auto changed = reportsOf(chain, setting, voice, changeAt);
            ASSERT_EQ(unchanged.size(), voice.size());
            ASSERT_EQ(changed.size(), voice.size());
            // On an unvoiced sample there would be no note for the setting to shape.
            ASSERT_TRUE(unchanged[changeAt].inputNote) << "the change falls on a voiced sample";
            // Equal reports up to here show that the runs are repeatable, so a difference at the
            // next sample must come from the change.
            for (std::size_t i = 0; i < changeAt; ++i)
                ASSERT_TRUE(sameReport(unchanged[i], changed[i])) << "sample " << i << " before the change";
            EXPECT_FALSE(sameReport(unchanged[changeAt], changed[changeAt])) << "the sample right after the change";
        }
}
