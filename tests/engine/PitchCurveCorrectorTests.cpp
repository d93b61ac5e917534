/*
 * Checks how a sung note is bent towards a target note over time, comparing the outputs with
 * curves worked out in closed form. Notes are semitone numbers with fractions, and time is counted
 * in samples from the sample rate. The table-driven test feeds an input note and a target note,
 * then asks for one sample, over and over; the tests after it cover reset, block steps, a forced
 * output, absent settings and allocation. The last two tests put a voiced/unvoiced wrapper around
 * a corrector, first a recording one to pin the order of calls, then the real one to check the
 * resulting notes.
 */
#include "AllocationGuard.h"
#include "BasicPitchCurveCorrector.h"
#include "ContinuousPitchCurve.h"
#include "FakeSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace varnok_audio;
using testkit::FakeTunerSettings;

namespace
{

constexpr float pi = 3.14159265f;

// Output of a linear glide of the given number of steps, after sample i (0-based), that then
// stays on the target.
std::function<float(int)> glide(float from, float to, int steps)
{
    // Sample i has already taken i + 1 steps: from 60 to 62 in 480 steps, sample 0 gives 60 +
    // 2/480 and sample 479 is the last. From there the target itself is returned, not the formula,
    // so an exact comparison sees no rounding. One step or fewer also takes this branch, so a step
    // count of zero never divides.
    return [=](int i)
    { return i + 1 >= steps ? to : from + (to - from) * static_cast<float>(i + 1) / static_cast<float>(steps); };
}

std::function<float(int)> constant(float value)
{
    return [=](int) { return value; };
}

// One voiced stretch, driven the way the tuners drive it: input, target, one sample, for every
// sample; the output is compared with the expected curve at every sample.
struct CorrectorCase
{
    std::string name;
    float sampleRate;
    // Seconds: 0.01 at 48 kHz makes a glide of 480 steps.
    float transitionTime;
    // Seconds too: 0.01 at 48 kHz gives k = 480, so 479/480 of an input deviation is left after
    // one sample. Zero removes it at once.
    float retuneSpeed;
    // Mix between sung note (0) and corrected note (1): with 0.5, a sung 60.3 and a corrected 60
    // give 60.15.
    float correctionAmount;
    int samples;
    std::function<float(int)> input;
    std::function<float(int)> target;
    std::function<float(int)> expected;
    // Largest accepted difference in notes. It plays no part from exactFrom on, which is why the
    // case that is exact from sample 0 can put 0 here.
    float tolerance;
    // From this sample on the output must equal the expected value exactly, and before it never
    // equal that value: the curve arrives there at this sample (-1: never exact).
    int exactFrom;
    // Changes the settings before sample i, to show they are read while the curve runs.
    std::function<void(int, FakeTunerSettings&)> turnKnobs = nullptr;
};

} // namespace

TEST(BasicPitchCurveCorrector, FollowsTheGlideRetuneAndMixCurves)
{
    // Landing samples are one less than the step count, since sample 0 already moves: 480 steps
    // land at sample 479. In the restart case, sample 239 has taken 240 of 480 steps and stands at
    // 61; the new target then gets a full 480 steps from 61 to 64 and lands at 240 + 479 = 719.
    const std::vector<CorrectorCase> cases = {
        {"0.035 s at 44.1 kHz glides in nearest(1543.5) = 1544 steps and lands exactly", 44100.0f, 0.035f, 1.0f, 1.0f,
         3000, constant(60.0f), constant(62.0f), glide(60.0f, 62.0f, 1544), 5e-4f, 1543},
        {"a target repeated every sample keeps one straight glide that lands on it", 48000.0f, 0.01f, 0.005f, 1.0f,
         1000, constant(57.0f), constant(60.0f), glide(57.0f, 60.0f, 480), 5e-4f, 479},
        {"a new target restarts the glide from where the output stands", 48000.0f, 0.01f, 1.0f, 1.0f, 1000,
         constant(60.0f), [](int i) { return i < 240 ? 62.0f : 64.0f; },
         [](int i) { return i < 240 ? glide(60.0f, 62.0f, 480)(i) : glide(61.0f, 64.0f, 480)(i - 240); }, 5e-4f,
         240 + 479},
        {"retune 0 snaps to the target every sample however the input moves", 48000.0f, 0.0f, 0.0f, 1.0f, 4800,
         [](int i) { return 60.0f + 0.3f * std::sin(2.0f * pi * 5.0f * static_cast<float>(i) / 48000.0f); },
         constant(60.0f), constant(60.0f), 0.0f, 0},
        {"amount 0.5 puts the output halfway between the sung note and the target", 48000.0f, 0.0f, 0.0f, 0.5f, 100,
         constant(60.3f), constant(60.0f), constant(60.15f), 1e-5f, -1},
        {"amount 0 passes the sung note through", 48000.0f, 0.0f, 0.0f, 0.0f, 4800,
         [](int i) { return 60.0f + 0.3f * std::sin(2.0f * pi * 5.0f * static_cast<float>(i) / 48000.0f); },
         constant(62.0f),
         [](int i) { return 60.0f + 0.3f * std::sin(2.0f * pi * 5.0f * static_cast<float>(i) / 48000.0f); }, 1e-5f, -1},
        {"an input step reaches the output and decays by 1/k of the distance per sample", 48000.0f, 0.0f, 0.01f, 1.0f,
         2000, [](int i) { return i < 100 ? 60.0f : 60.1f; }, constant(60.0f),
         [](int i) { return i < 100 ? 60.0f : 60.0f + 0.1f * std::pow(479.0f / 480.0f, static_cast<float>(i - 99)); },
         5e-4f, -1},
        {"a correction amount turned mid-stretch acts at the next sample", 48000.0f, 0.0f, 0.0f, 1.0f, 100,
         constant(60.3f), constant(60.0f), [](int i) { return i < 50 ? 60.0f : 60.3f; }, 1e-5f, -1,
         [](int i, FakeTunerSettings& s) { s.correctionAmount = i < 50 ? 1.0f : 0.0f; }},
        {"a retune speed turned mid-stretch acts at the next sample", 48000.0f, 0.0f, 1.0f, 1.0f, 200,
         [](int i) { return i < 100 ? 60.0f : 60.5f; }, constant(60.0f),
         [](int i)
         {
             // The input step at sample 100 lifts the output by the same 0.5, and that call
             // already takes off 1/48000 of it, so the exponent is 1 at i = 100. By sample 149
             // only about 0.1 % has decayed, so a drop to 60 at sample 150 can come only from the
             // new retune speed.
             return i < 100   ? 60.0f
                    : i < 150 ? 60.0f + 0.5f * std::pow(47999.0f / 48000.0f, static_cast<float>(i - 99))
                              : 60.0f;
         },
         5e-4f, -1, [](int i, FakeTunerSettings& s) { s.retuneSpeed = i < 150 ? 1.0f : 0.0f; }},
        {"a transition time changed mid-glide waits for the next target", 48000.0f, 0.01f, 1.0f, 1.0f, 1000,
         constant(60.0f), constant(62.0f), glide(60.0f, 62.0f, 480), 5e-4f, 479,
         [](int i, FakeTunerSettings& s) { s.transitionTime = i < 100 ? 0.01f : 0.0f; }},
    };

    for (const CorrectorCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto settings = std::make_shared<FakeTunerSettings>();
        settings->transitionTime = c.transitionTime;
        settings->retuneSpeed = c.retuneSpeed;
        settings->correctionAmount = c.correctionAmount;
        // The corrector shares the settings object, so what turnKnobs writes later reaches it
        // without another call.
        BasicPitchCurveCorrector corrector(settings, c.sampleRate);

        for (int i = 0; i < c.samples; ++i)
        {
            // Knobs turn before the notes are set and the sample is taken, so a change at sample i
            // is expected to show in output i.
            if (c.turnKnobs)
                c.turnKnobs(i, *settings);
            corrector.setInputNote(c.input(i));
            corrector.setTargetNote(c.target(i));
            const float out = corrector.process(1);
            const bool exact = c.exactFrom >= 0 && i >= c.exactFrom;
            // Compares with the landing value, not with this sample's own expectation: a glide
            // that reaches 62 at sample 478 instead of 479 fails even though it is well within the
            // tolerance there.
            const bool early = c.exactFrom > 0 && i < c.exactFrom && out == c.expected(c.exactFrom);
            // Written as a negated "within tolerance" so that a NaN output fails; a plain "greater
            // than" test would let it pass.
            if (early || (exact ? out != c.expected(i) : ! (std::abs(out - c.expected(i)) <= c.tolerance)))
            {
                ADD_FAILURE() << "sample " << i << ": output " << out << ", expected " << c.expected(i)
                              << (exact ? " exactly" : "") << (early ? " (arrived early)" : "");
                // One failure per case is enough, as later samples build on the wrong one. The
                // remaining cases still run.
                break;
            }
        }
    }
}

TEST(BasicPitchCurveCorrector, ResetStartsTheNextStretchAtTheSungNote)
{
    auto settings = std::make_shared<FakeTunerSettings>();
    settings->transitionTime = 0.01f;
    settings->retuneSpeed = 1.0f;
    BasicPitchCurveCorrector corrector(settings, 48000.0f);
    // More than twice the 480 steps of the glide, so the output rests on 62 when the reset comes.
    for (int i = 0; i < 1000; ++i)
    {
        corrector.setInputNote(60.0f);
        corrector.setTargetNote(62.0f);
        corrector.process(1);
    }

    // Same target as before the reset: a stale target would skip the glide, a stale output
    // would start at 62.
    corrector.reset();
    corrector.setInputNote(50.0f);
    corrector.setTargetNote(62.0f);
    // One step of a fresh glide over 12 notes: 50 + 12/480 = 50.025.
    EXPECT_NEAR(corrector.process(1), 50.0f + 12.0f / 480.0f, 5e-4f);
}

// Both correctors get the same notes per frame, and one call for 96 samples must end where 96
// calls for one sample end. The glide lasts 480 samples, or five frames, so the twenty frames
// cover both the glide and the time after it, with retune decay and partial mix active throughout.
TEST(BasicPitchCurveCorrector, BlockOfSamplesAdvancesLikeSingleSteps)
{
    auto settings = std::make_shared<FakeTunerSettings>();
    settings->transitionTime = 0.01f;
    settings->retuneSpeed = 0.004f;
    settings->correctionAmount = 0.8f;
    BasicPitchCurveCorrector blocks(settings, 48000.0f);
    BasicPitchCurveCorrector steps(settings, 48000.0f);

    // One 2 ms frame per call, as the note graph renders; the input changes per frame.
    for (int frame = 0; frame < 20; ++frame)
    {
        const float input = 60.0f + 0.05f * static_cast<float>(frame);
        blocks.setInputNote(input);
        blocks.setTargetNote(63.0f);
        const float blockOut = blocks.process(96);
        steps.setInputNote(input);
        steps.setTargetNote(63.0f);
        float stepOut = 0.0f;
        for (int i = 0; i < 96; ++i)
            stepOut = steps.process(1);
        // Stops at the first mismatch, because both curves carry their state into the next frame.
        ASSERT_NEAR(blockOut, stepOut, 1e-5f) << "frame " << frame;
    }

    // Zero samples only mixes: the curve does not move.
    const float before = blocks.process(0);
    EXPECT_EQ(blocks.process(0), before);
    // A negative count is treated like zero and must not run the curve backwards.
    EXPECT_EQ(blocks.process(-5), before);
}

TEST(BasicPitchCurveCorrector, ForcedOutputNoteContinuesACurve)
{
    auto settings = std::make_shared<FakeTunerSettings>();
    settings->transitionTime = 0.01f;
    settings->retuneSpeed = 1.0f;
    BasicPitchCurveCorrector corrector(settings, 48000.0f);

    // As the note graph continues from the previous note's last frame: sung 60, corrected 61.5.
    corrector.setInputNote(60.0f);
    // Sets the output 1.5 above the sung note; later input moves shift it by the same amount.
    corrector.setOutputNote(61.5f);
    corrector.setInputNote(60.2f); // carries the output to 61.7
    corrector.setTargetNote(62.0f);
    // The remaining 0.3 is spread over a full 480 steps, so the first step adds only 0.000625.
    EXPECT_NEAR(corrector.process(1), 61.7f + 0.3f / 480.0f, 5e-4f);
}

TEST(BasicPitchCurveCorrector, BeforeAnyInputReturnsZeroAndKeepsTheGlideWhole)
{
    auto settings = std::make_shared<FakeTunerSettings>();
    settings->transitionTime = 0.01f;
    settings->retuneSpeed = 1.0f;
    BasicPitchCurveCorrector corrector(settings, 48000.0f);

    corrector.setTargetNote(62.0f);
    EXPECT_EQ(corrector.process(100), 0.0f);
    corrector.setInputNote(60.0f);
    // The 100 samples asked for without an input must not use up glide steps: this is step 1,
    // about 60.004, where step 101 would give about 60.42.
    EXPECT_NEAR(corrector.process(1), 60.0f + 2.0f / 480.0f, 1e-5f);
}

TEST(BasicPitchCurveCorrector, WithoutSettingsPassesTheSungNoteThroughUntilGivenSome)
{
    // The note graph builds its corrector before it has settings to hand it.
    BasicPitchCurveCorrector corrector(nullptr, 48000.0f);
    corrector.setInputNote(60.3f);
    corrector.setTargetNote(60.0f);
    EXPECT_NEAR(corrector.process(1), 60.3f, 1e-5f);

    auto settings = std::make_shared<FakeTunerSettings>(); // instant, full correction
    corrector.setSettings(settings);
    // No note is set again after the settings arrive, so the corrector has to keep both notes from
    // before.
    EXPECT_EQ(corrector.process(1), 60.0f);
}

TEST(BasicPitchCurveCorrector, AllocatesNothingPerSample)
{
    auto settings = std::make_shared<FakeTunerSettings>();
    settings->transitionTime = 0.02f;
    settings->retuneSpeed = 0.01f;
    BasicPitchCurveCorrector corrector(settings, 48000.0f);
    // Starts after the corrector is built, so only the calls in the loop are counted.
    testkit::AllocationGuard guard;
    for (int i = 0; i < 10000; ++i)
    {
        if (i % 3000 == 0)
            corrector.reset();
        corrector.setInputNote(60.0f + static_cast<float>(i % 7) * 0.1f);
        // The target flips every 1000 samples, just longer than the 960-step glide, so the loop
        // passes through glides, landings and restarts.
        corrector.setTargetNote(i % 2000 < 1000 ? 60.0f : 61.0f);
        corrector.process(1);
    }
    EXPECT_EQ(guard.allocations(), 0u);
}

namespace
{

// Records the calls it gets, in order.
class SpyCorrector : public PitchCurveCorrector
{
public:
    float process(int samples) override
    {
        calls += "process(" + std::to_string(samples) + ") ";
        // A fixed value that matches none of the notes, so a test can tell that the wrapper hands
        // on the corrector's result.
        return 42.0f;
    }
    // The cast drops the fraction, so notes fed to this recorder should be whole numbers to be
    // told apart in the log.
    void setInputNote(float note) override { calls += "input(" + std::to_string(static_cast<int>(note)) + ") "; }
    void setOutputNote(float) override { calls += "output "; }
    void setTargetNote(float note) override { calls += "target(" + std::to_string(static_cast<int>(note)) + ") "; }
    void reset() override { calls += "reset "; }

    std::string calls;
};

} // namespace

TEST(ContinuousPitchCurve, ResetsTheCorrectorOnlyAtTheFirstVoicedSampleOfAStretch)
{
    auto spy = std::make_shared<SpyCorrector>();
    ContinuousPitchCurve curve(spy);

    curve.updateInput(60.0f, 61.0f);
    EXPECT_EQ(curve.process(), 42.0f);
    curve.updateInput(62.0f, 61.0f);
    curve.process();
    // The reset must come before the first input, or it would wipe the note just set. The second
    // voiced sample adds none.
    EXPECT_EQ(spy->calls, "reset input(60) target(61) process(1) input(62) target(61) process(1) ");

    // Unvoiced samples give no note and leave the corrector alone until the voice returns.
    spy->calls.clear();
    curve.markUnvoiced();
    EXPECT_EQ(curve.process(), std::nullopt);
    curve.markUnvoiced();
    EXPECT_EQ(curve.process(), std::nullopt);
    // An empty log also rules out a reset when the voice stops; it is put off until the next
    // voiced sample.
    EXPECT_EQ(spy->calls, "");
    curve.updateInput(64.0f, 65.0f);
    curve.process();
    EXPECT_EQ(spy->calls, "reset input(64) target(65) process(1) ");
}

TEST(ContinuousPitchCurve, EveryVoicedStretchStartsAtTheSungNote)
{
    auto settings = std::make_shared<FakeTunerSettings>();
    settings->transitionTime = 0.01f;
    settings->retuneSpeed = 1.0f;
    ContinuousPitchCurve curve(std::make_shared<BasicPitchCurveCorrector>(settings, 48000.0f));

    std::optional<float> out;
    for (int i = 0; i < 240; ++i)
    {
        curve.updateInput(60.0f, 62.0f);
        out = curve.process();
    }
    ASSERT_TRUE(out);
    // Half of the 480 steps are done, so the output is halfway from 60 to 62.
    EXPECT_NEAR(*out, 61.0f, 5e-4f);

    // One unvoiced sample in the middle of the glide: the next stretch glides afresh from 60.
    curve.markUnvoiced();
    EXPECT_EQ(curve.process(), std::nullopt);
    curve.updateInput(60.0f, 62.0f);
    out = curve.process();
    ASSERT_TRUE(out);
    // Had the old glide gone on, this would be about 61.004 instead of 60.004.
    EXPECT_NEAR(*out, 60.0f + 2.0f / 480.0f, 1e-5f);
}
