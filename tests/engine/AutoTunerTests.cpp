/*
 * Drives the automatic tuner sample by sample, with pitches given directly or by a scripted
 * detector instead of analysed audio. A subclass replaces segmentation and rendering with minimal
 * versions, makes the inner steps callable and records the output periods. The tests go from
 * choosing a legal note, through holding a target against the tolerances, to the corrected curve
 * and the full process() path. Tuner and corrector share one settings object, so a test changes
 * behaviour by writing its fields. Target, candidate age and curve carry over between calls, so
 * each sequence needs a new tuner and its order of calls matters.
 */
#include "AllocationGuard.h"
#include "AutoTuner.h"
#include "BasicPitchCurveCorrector.h"
#include "FakeSettings.h"
#include "ScriptedPitchDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace varnok_audio;
using testkit::FakeTunerSettings;

namespace
{

// The automatic tuner with the smallest segmentation that lets the frame run: the pair is one
// period of the detected length (unvoiced when nothing is detected), and renders only record the
// output period the frame asked for.
class TestAutoTuner : public AutoTuner
{
public:
    TestAutoTuner(std::shared_ptr<FakeTunerSettings> settingsToUse, std::unique_ptr<PitchDetector> detector,
                  std::shared_ptr<PitchCurveCorrector> correctorToUse, float rate = 48000.0f)
        : AutoTuner(settingsToUse, rate, std::move(detector), correctorToUse)
    {
        // Reserved up front so that recording a period does not allocate while the allocation
        // guard is counting.
        outputPeriods.reserve(100000);
    }

    using AutoTuner::getTargetNote;
    using AutoTuner::getTunerParams;
    using AutoTuner::setCandidateAge;
    using Tuner::initialize;

    std::vector<float> outputPeriods;

protected:
    // Declaring this overload would hide the base class's initialize() without arguments, which
    // the using declaration above keeps callable.
    void initialize(const BufferView<float>& view) override { input = view; }
    int latency() const override { return 0; }

    const SpeechSegmentPair* getSegmentPairToSynth(std::optional<int> period, bool) override
    {
        // With a period of 103 the segments run from 205 to 103 and from 102 to 0, two adjoining
        // stretches of one period each. Without a period the length falls back to 100, which the
        // rendering test later looks for in the gap.
        const auto length = static_cast<unsigned long>(period.value_or(100));
        pair.emplace(SpeechSegment(input, 2 * length - 1, length, period.has_value()),
                     SpeechSegment(input, length - 1, 0, period.has_value()));
        // The pointer leads into the member and holds until the next call replaces the pair;
        // building it in place in the optional needs no heap memory for the pair itself.
        return &*pair;
    }

    int64_t processSegmentPair(const BufferView<float>&, const SpeechSegmentPair&, float outputPeriod, float) override
    {
        // Stops recording when the reserved space is full, since growing the vector would count as
        // an allocation of the tuner.
        if (outputPeriods.size() < outputPeriods.capacity())
            outputPeriods.push_back(outputPeriod);
        return 1;
    }

    int64_t processNoSegmentPair(const BufferView<float>&) override { return 1; }
    // Both minimum sizes leave ample room for the longest pair used here, two periods of 110
    // samples.
    int64_t getMinInputBufferSize() const override { return 4096; }
    int64_t getMinOutputBufferSize() const override { return 4096; }

private:
    BufferView<float> input;
    std::optional<SpeechSegmentPair> pair;
};

// The member order matters: the corrector is built from the settings and the tuner from both. The
// detector never reports a pitch, because tests with this fixture pass their notes straight to the
// inner steps.
struct Fixture
{
    std::shared_ptr<FakeTunerSettings> settings = std::make_shared<FakeTunerSettings>();
    std::shared_ptr<BasicPitchCurveCorrector> corrector =
        std::make_shared<BasicPitchCurveCorrector>(settings, 48000.0f);
    TestAutoTuner tuner{settings, testkit::ScriptedPitchDetector::constant(std::nullopt), corrector};
};

std::string show(std::optional<float> note)
{
    return note ? std::to_string(*note) : std::string("none");
}

} // namespace

TEST(AutoTuner, ClosestLegalNoteFollowsStatesAndRange)
{
    struct Case
    {
        std::string name;
        float input;
        std::optional<int> expected;
        // Applied to a fresh all-legal 0..119 setting.
        std::function<void(FakeTunerSettings&)> setUp = nullptr;
    };
    // As the cases show, state 0 is legal, 1 excluded, 2 snaps up and 3 snaps down. The returned
    // function holds its own copy of the list, as the parameter is gone by the time it is called.
    const auto states = [](std::vector<std::pair<int, int>> noteStates)
    {
        return [noteStates](FakeTunerSettings& s)
        {
            for (auto [note, state] : noteStates)
                s.noteStates[static_cast<std::size_t>(note)] = state;
        };
    };
    const auto range = [](int lo, int hi)
    {
        return [lo, hi](FakeTunerSettings& s)
        {
            s.lowestLegalNote = lo;
            s.highestLegalNote = hi;
        };
    };
    const auto excludeAll = [](FakeTunerSettings& s) { s.noteStates.fill(1); };

    // An excluded note gives way to the nearer legal one: for 60.3 with 58 to 62 excluded, 63 is
    // 2.7 away and 57 is 3.3, so 63 wins. A snapping note fixes the direction instead, whatever
    // the distance: for 59.7 with 60 snapping up the result is 61, although 59 is closer. Out of
    // range or NaN gives no note.
    const std::vector<Case> cases = {
        {"halfway ties go to the lower note", 60.5f, 60},
        {"just past halfway goes up", 60.51f, 61},
        {"a whole note is its own closest", 60.0f, 60},
        {"the highest legal note itself", 119.0f, 119},
        {"above the highest legal note", 119.2f, std::nullopt},
        {"below the lowest legal note", -0.1f, std::nullopt},
        {"NaN has no closest note", std::numeric_limits<float>::quiet_NaN(), std::nullopt},
        {"the lower bound of a narrower range", 24.0f, 24, range(24, 95)},
        {"just below a narrower range", 23.9f, std::nullopt, range(24, 95)},
        {"just above a narrower range", 95.01f, std::nullopt, range(24, 95)},
        {"an excluded note passes to the nearer neighbour above", 60.2f, 61, states({{60, 1}})},
        {"an excluded note passes to the nearer neighbour below", 59.9f, 59, states({{60, 1}})},
        {"an excluded run is crossed to the far side", 60.3f, 63,
         states({{58, 1}, {59, 1}, {60, 1}, {61, 1}, {62, 1}})},
        {"with nothing legal above, the note below is taken however far", 100.7f, 58,
         [](FakeTunerSettings& s)
         {
             // Leaves 58 as the highest legal note, 42.7 semitones below the input, to show that
             // the search has no distance limit.
             for (int n = 59; n < 128; ++n)
                 s.noteStates[static_cast<std::size_t>(n)] = 1;
         }},
        {"nothing legal at all", 60.3f, std::nullopt, excludeAll},
        {"snap up skips an excluded note to the next legal one", 60.3f, 62, states({{60, 2}, {61, 1}})},
        {"snap up passes over snapping notes too", 60.3f, 63, states({{60, 2}, {61, 3}, {62, 2}})},
        {"snap up from the upper neighbour searches from ceil(x)", 59.7f, 61, states({{60, 2}})},
        {"snap down chains through snapping notes to a legal one", 62.2f, 60, states({{62, 3}, {61, 3}})},
        {"snap down with no legal note below gives none", 60.3f, std::nullopt,
         [](FakeTunerSettings& s)
         {
             // Note 61 stays legal and is only 0.7 away, yet it is not taken, because 60 snaps
             // down and nothing below it is legal.
             for (int n = 0; n < 60; ++n)
                 s.noteStates[static_cast<std::size_t>(n)] = 1;
             s.noteStates[60] = 3;
         }},
        {"snap up with no legal note up to the highest gives none, even beside a legal note", 61.8f, std::nullopt,
         [](FakeTunerSettings& s)
         {
             // The range ends at the snapping note itself, so the upward search has nowhere to go;
             // 61, only 0.8 below the input, is no substitute.
             s.highestLegalNote = 62;
             s.noteStates[62] = 2;
         }},
    };

    for (const Case& c : cases)
    {
        // Each case starts from fresh settings, so the states and ranges of one cannot leak into
        // the next.
        Fixture f;
        // Cases without a set-up leave the function empty, and calling an empty std::function
        // throws.
        if (c.setUp)
            c.setUp(*f.settings);
        EXPECT_EQ(f.tuner.getClosestLegalNote(c.input), c.expected) << c.name << " (input " << c.input << ")";
    }
}

TEST(AutoTuner, HoldsTargetsAgainstPitchAndTimeTolerancesSampleBySample)
{
    // 48 kHz, pitch tolerance 0.25 semitones, time tolerance 10 ms = 480 samples. Each step feeds
    // one input for a number of samples and expects the same target at every one of them.
    struct Step
    {
        int samples;
        std::optional<float> input;
        std::optional<float> expected;
        const char* why;
        bool resetFirst = false;
    };
    struct Sequence
    {
        std::string name;
        std::vector<Step> steps;
    };

    // Takes 60 at once, shows the pitch boundary while not yet settled, switches to 61 at
    // sample 10 and holds it: at sample 489 held 61 is 479 samples old, at 490 it has settled.
    const std::vector<Step> switchTo61 = {
        {1, 60.1f, 60.0f, "the first voiced sample takes its closest note at once"},
        {9, 60.62f, 60.0f, "61 is nearer by 0.24 only, short of the pitch tolerance"},
        {1, 60.625f, 61.0f, "nearer by exactly 0.25: switches, no time test while unsettled"},
        {478, 61.0f, 61.0f, "held"},
    };
    // The shared opening covers 489 samples, 0 to 488, so the first step added here is sample 489,
    // the last one before 61 settles.
    const auto then = [&](std::vector<Step> more)
    {
        std::vector<Step> steps = switchTo61;
        steps.insert(steps.end(), more.begin(), more.end());
        return steps;
    };

    // Settling needs the target held for 480 samples. From then on a new note must pass the time
    // test as well as the pitch test. The settled state survives a switch and a reset, but an
    // unvoiced input or one without a legal note clears it. A candidate's age grows while it is
    // the nearest note, even if it fails the pitch test, and starts again once another note is
    // nearest.
    const std::vector<Sequence> sequences = {
        {"one sample before settling a new note still switches at once",
         then({{1, 61.75f, 62.0f, "held for 479 samples: not settled, pitch test alone"}})},
        {"once settled a new note waits the time tolerance, then clearing starts afresh",
         then({
             {1, 61.0f, 61.0f, "held for 479 samples, one short of settling"},
             {480, 61.75f, 61.0f, "settled at the first of these: 62, nearer by 0.5, waits 480 samples"},
             {1, 61.75f, 62.0f, "62 has been the nearest note for 480 samples"},
             {600, 62.0f, 62.0f, "held"},
             {480, 62.75f, 62.0f, "the switch kept the settled state: 63 waits as well"},
             {1, 62.75f, 63.0f, "waited"},
             {1, std::nullopt, std::nullopt, "an unvoiced sample clears the target"},
             {1, 64.2f, 64.0f, "the next voiced sample takes its closest note at once"},
             {1, 64.75f, 65.0f, "and the cleared state needs no time test"},
             {600, 65.0f, 65.0f, "settles"},
             {1, 119.5f, std::nullopt, "an input with no legal note clears the target too"},
             {1, 70.2f, 70.0f, "taken at once"},
         })},
        {"a candidate's age counts from when it became the nearest note",
         then({
             {2, 61.0f, 61.0f, "settles"},
             {200, 61.75f, 61.0f, "62 waiting"},
             {1, 61.1f, 61.0f, "61 is the nearest note again for one sample"},
             {480, 61.75f, 61.0f, "62 waits again from the start"},
             {1, 61.75f, 62.0f, "switches 480 samples after it came back"},
             {600, 62.0f, 62.0f, "settled"},
             {600, 62.6f, 62.0f, "63 old enough but nearer by 0.2 only"},
             {1, 62.75f, 63.0f, "passing the pitch test switches at once: the age already counts"},
         })},
        {"a reset takes the next note at once but keeps the settled state",
         then({
             {100, 61.0f, 61.0f, "settles"},
             {1, 63.2f, 63.0f, "taken at once after the reset", true},
             {480, 63.75f, 63.0f, "still settled: 64, nearer by 0.5, waits the time tolerance"},
             {1, 63.75f, 64.0f, "waited"},
         })},
    };

    for (const Sequence& sequence : sequences)
    {
        SCOPED_TRACE(sequence.name);
        Fixture f;
        // The tolerance and the boundary input 60.625 are exact in binary, so the distances 0.625
        // and 0.375 differ by exactly 0.25 and rounding cannot blur the edge.
        f.settings->pitchTolerance = 0.25f;
        f.settings->timeTolerance = 0.01f;
        // Counts on across the steps, so a failure names its position in the whole sequence.
        long long sample = 0;
        bool failed = false;
        for (const Step& step : sequence.steps)
        {
            if (step.resetFirst)
                f.tuner.reset();
            // Stops at the first mismatch: the tuner's state has then left the script, and later
            // samples would only repeat the failure.
            for (int i = 0; i < step.samples && ! failed; ++i, ++sample)
            {
                const std::optional<float> target = f.tuner.getTargetNote(step.input);
                // Targets are whole notes, which a float holds exactly, so plain equality works;
                // it also tells an empty target from a note.
                if (target != step.expected)
                {
                    ADD_FAILURE() << "sample " << sample << " (" << step.why << "): target " << show(target)
                                  << ", expected " << show(step.expected);
                    failed = true;
                }
            }
        }
    }
}

TEST(AutoTuner, TunerParamsCarryTheCorrectedNoteAndAlwaysTheFormantSettings)
{
    Fixture f;
    // Half the correction takes 60.3 half of the 0.3 semitones towards 60, which gives 60.15.
    f.settings->correctionAmount = 0.5f;
    f.settings->formantShift = -3.0f;
    f.settings->formantCorrection = 0.4f;

    const TunerParams voiced = f.tuner.getTunerParams(60.3f, 60.0f, 1234);
    ASSERT_TRUE(voiced.outputNote);
    EXPECT_NEAR(*voiced.outputNote, 60.15f, 1e-5f);
    EXPECT_EQ(voiced.formantShift, -3.0f);
    EXPECT_EQ(voiced.formantCorrection, 0.4f);

    // An output note needs both an input and a target. The first entry spells out the pair type so
    // that the braced entries after it can convert to it.
    for (const auto& [input, target] : {std::pair<std::optional<float>, std::optional<float>>{60.3f, std::nullopt},
                                        {std::nullopt, 60.0f},
                                        {std::nullopt, std::nullopt}})
    {
        const TunerParams unvoiced = f.tuner.getTunerParams(input, target, std::nullopt);
        EXPECT_EQ(unvoiced.outputNote, std::nullopt);
        EXPECT_EQ(unvoiced.formantShift, -3.0f);
        EXPECT_EQ(unvoiced.formantCorrection, 0.4f);
    }
}

TEST(AutoTuner, ResetRestartsTheCorrectedCurveAtTheSungNote)
{
    Fixture f;
    // At 48 kHz this is a glide of 480 samples, so the 2 semitones from 60 to 62 pass in steps of
    // 2/480.
    f.settings->transitionTime = 0.01f;
    f.settings->retuneSpeed = 1.0f;
    std::optional<float> out;
    // 240 steps are half the glide: 60 + 2 * 240 / 480 = 61.
    for (int i = 0; i < 240; ++i)
        out = f.tuner.getTunerParams(60.0f, 62.0f, std::nullopt).outputNote;
    ASSERT_TRUE(out);
    EXPECT_NEAR(*out, 61.0f, 5e-4f);

    // After the reset one call gives the first step from the sung note, about 60.004; a curve that
    // carried on would give about 61.004.
    f.tuner.reset();
    out = f.tuner.getTunerParams(60.0f, 62.0f, std::nullopt).outputNote;
    ASSERT_TRUE(out);
    EXPECT_NEAR(*out, 60.0f + 2.0f / 480.0f, 1e-5f);
}

TEST(AutoTuner, RendersADetectedVoiceAtItsNearestLegalNoteWithoutAllocating)
{
    // C major at 48 kHz, A4 = 440: a period of 103 samples is note 69.99 (A#, excluded), so the
    // target is A = 69, period 109.09; a gap, then 110 samples (68.86), also tuned to A.
    auto settings = std::make_shared<FakeTunerSettings>();
    settings->useMajorScale(0);
    settings->transitionTime = 0.01f;
    settings->retuneSpeed = 0.0f;
    auto corrector = std::make_shared<BasicPitchCurveCorrector>(settings, 48000.0f);
    // The script goes by sample number: voiced up to 1999, unvoiced from 2000 to 2099, voiced
    // again from 2100.
    auto detector = std::make_unique<testkit::ScriptedPitchDetector>(
        [](long long i) -> std::optional<int>
        {
            if (i < 2000)
                return 103;
            if (i < 2100)
                return std::nullopt;
            return 110;
        });
    TestAutoTuner tuner(settings, std::move(detector), corrector);
    // Runs before the guard exists, so memory taken during initialization is not counted.
    tuner.initialize();

    {
        // The inner block ends the guard before the checks below, whose own allocations are of no
        // interest.
        testkit::AllocationGuard guard;
        // The input can be silence because the pitch comes from the script and the render step
        // ignores the audio.
        for (int i = 0; i < 4000; ++i)
            tuner.process(0.0f, i);
        EXPECT_EQ(guard.allocations(), 0u);
    }

    const std::vector<float>& periods = tuner.outputPeriods;
    const float a4 = 48000.0f / 440.0f;
    // One render is recorded per sample, so an index into the periods is also a sample number in
    // the script.
    ASSERT_EQ(periods.size(), 4000u);
    // Each voiced stretch starts at the sung period, a first step of the glide already taken, and
    // glides over 480 samples to A's.
    EXPECT_NEAR(periods[0], 103.0f, 0.02f);
    // The note falls from 69.99 to 69, so the period has to grow from 103 to 109.09 without ever
    // stepping back.
    for (std::size_t i = 1; i < 480; ++i)
        ASSERT_GE(periods[i], periods[i - 1]) << i;
    // Sample 0 already took the first step, so the 480th and last step falls on index 479.
    for (std::size_t i = 479; i < 2000; ++i)
        ASSERT_NEAR(periods[i], a4, 1e-3f) << i;
    for (std::size_t i = 2000; i < 2100; ++i)
        ASSERT_EQ(periods[i], 100) << "unvoiced pairs keep their own length, sample " << i;
    // The gap restarts the curve: the second stretch begins near its own 110 samples, not at the
    // 109.09 where the first one ended.
    EXPECT_NEAR(periods[2100], 110.0f, 0.02f);
    for (std::size_t i = 2100 + 479; i < 4000; ++i)
        ASSERT_NEAR(periods[i], a4, 1e-3f) << i;
}

TEST(AutoTuner, CandidateAgeSaturatesInsteadOfWrapping)
{
    Fixture f;
    f.settings->pitchTolerance = 0.25f;
    f.settings->timeTolerance = 0.01f;
    // More than the 480 samples needed to settle on 60; an unsettled tuner skips the time test,
    // and the age would then not matter.
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(f.tuner.getTargetNote(60.0f), 60.0f);

    // 61 stays the nearest note but is not nearer by the pitch tolerance, for longer than an int
    // can count (the age starts just short of it: 12 hours of audio at 48 kHz); a wrapped,
    // negative age would then fail the time test forever.
    ASSERT_EQ(f.tuner.getTargetNote(60.55f), 60.0f);
    // Set only after 61 has become the nearest note, as that change starts the age afresh. The 20
    // samples that follow carry it past the largest int about halfway through.
    f.tuner.setCandidateAge(std::numeric_limits<int>::max() - 10);
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(f.tuner.getTargetNote(60.55f), 60.0f) << i;

    // At 60.9 note 61 is nearer by 0.8, which passes the pitch test, and the saturated age passes
    // the time test on the same sample.
    EXPECT_EQ(f.tuner.getTargetNote(60.9f), 61.0f);
}
