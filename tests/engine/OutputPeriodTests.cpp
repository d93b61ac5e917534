// The output period keeps its fraction: tuned notes are spaced by their note's own period, not by
// a whole number of samples near it, and an unchanged voice still passes sample for sample.

#include "BasicPitchCurveCorrector.h"
#include "FakeDetectorSettings.h"
#include "FakeSettings.h"
#include "FinePitchMeasure.h"
#include "LinedUpRun.h"
#include "LivePitchDetector.h"
#include "LiveTuner.h"
#include "OfflinePitchDetector.h"
#include "OfflineTuner.h"
#include "ScriptedPitchDetector.h"
#include "VoiceGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace varnok_audio;

namespace
{

constexpr float lowestNote = 24.0f;
constexpr float lowestFormantShift = -12.0f;

// Detector, tuner and corrector as the plug-in builds them, at full correction with no retune time.
struct Chain
{
    Chain(bool live, double rate)
    {
        settings->correctionAmount = 1.0f;
        settings->retuneSpeed = 0.0f;
        settings->transitionTime = 0.035f;
        const auto r = static_cast<float>(rate);
        auto corrector = std::make_shared<BasicPitchCurveCorrector>(settings, r);
        if (live)
            tuner = std::make_unique<LiveTuner>(settings, r, std::make_unique<LivePitchDetector>(detectorSettings, r),
                                                corrector, lowestNote, lowestFormantShift);
        else
            tuner =
                std::make_unique<OfflineTuner>(settings, r, std::make_unique<OfflinePitchDetector>(detectorSettings, r),
                                               corrector, lowestNote, lowestFormantShift);
        tuner->initialize();
    }

    std::vector<float> run(const std::vector<float>& input) { return testkit::runLinedUp(*tuner, input); }

    std::shared_ptr<testkit::FakeTunerSettings> settings = std::make_shared<testkit::FakeTunerSettings>();
    std::shared_ptr<testkit::FakeDetectorSettings> detectorSettings = std::make_shared<testkit::FakeDetectorSettings>();
    std::unique_ptr<AutoTuner> tuner;
};

std::vector<float> steadyVoice(double hz, double rate, double seconds)
{
    testkit::VoiceRecipe recipe;
    recipe.sampleRate = rate;
    recipe.seconds = seconds;
    recipe.pitch = testkit::steadyPitch(hz);
    recipe.amplitude = [](double) { return 0.3; };
    return testkit::generateVoice(recipe);
}

std::size_t samples(double seconds, double rate)
{
    return static_cast<std::size_t>(seconds * rate);
}

} // namespace

TEST(OutputPeriod, TunedVoicesLandOnTheirNotesPeriodWithItsFraction)
{
    // Voices sung 30 to 45 cents off a note, from about 100 Hz to 1 kHz, each at a whole number of
    // samples per period: the detector then finds the period exactly, and where the note lands
    // shows the output period alone. Rounded to whole samples, the periods of the notes they are
    // tuned to would miss by up to 865 / period cents (18 cents at 1 kHz and 44.1 kHz).
    struct Rate
    {
        double rate;
        std::vector<int> sungPeriods;
    };
    const Rate rates[] = {
        {44100.0, {417, 294, 204, 131, 91, 62, 49}},
        {48000.0, {454, 320, 222, 143, 101, 71, 59}},
        {96000.0, {908, 640, 444, 286, 202, 141, 101}},
    };
    for (const auto& r : rates)
        for (const bool live : {true, false})
            for (const int period : r.sungPeriods)
            {
                const double hz = r.rate / period;
                const double target = std::round(testkit::hzToNote(hz));
                SCOPED_TRACE(testing::Message() << (live ? "live" : "offline") << " at " << r.rate << " Hz, sung " << hz
                                                << " Hz, tuned to note " << target);
                Chain chain(live, r.rate);
                const auto output = chain.run(steadyVoice(hz, r.rate, 1.5));
                // Steady from the transition time and the detector's settling to the end.
                const auto track =
                    testkit::measureFineNotes(output, r.rate, samples(0.4, r.rate), samples(1.45, r.rate),
                                              samples(0.05, r.rate), samples(0.025, r.rate));
                ASSERT_GT(track.voicedWindows(), 30u);
                const auto median = track.median();
                ASSERT_TRUE(median);
                EXPECT_LT(std::abs(100.0 * (*median - target)), 1.0);
                EXPECT_LT(track.worstCentsFrom(target), 3.0);
            }
}

TEST(OutputPeriod, AnUnchangedVoicePassesSampleForSampleAfterATunedOne)
{
    // Tuned, the grains fall between samples; once the correction is off, they are back on whole
    // samples and the voice passes exactly, only delayed, instead of read between two samples.
    const double rate = 48000.0;
    const int period = 143; // 335.7 Hz, tuned to 329.6 Hz: 145.62 samples
    const auto input = steadyVoice(rate / period, rate, 1.0);
    const auto switchAt = samples(0.4, rate);
    for (const bool live : {true, false})
    {
        SCOPED_TRACE(live ? "live" : "offline");
        auto settings = std::make_shared<testkit::FakeTunerSettings>();
        settings->retuneSpeed = 0.0f;
        auto detector = std::make_unique<testkit::ScriptedPitchDetector>([](long long) { return period; }, 0, 16, 480);
        auto corrector = std::make_shared<BasicPitchCurveCorrector>(settings, static_cast<float>(rate));
        std::unique_ptr<AutoTuner> tuner;
        if (live)
            tuner = std::make_unique<LiveTuner>(settings, static_cast<float>(rate), std::move(detector), corrector,
                                                lowestNote, lowestFormantShift);
        else
            tuner = std::make_unique<OfflineTuner>(settings, static_cast<float>(rate), std::move(detector), corrector,
                                                   lowestNote, lowestFormantShift);
        tuner->initialize();

        std::vector<float> output(input.size());
        for (std::size_t n = 0; n < input.size(); ++n)
        {
            settings->correctionAmount = n < switchAt ? 1.0f : 0.0f;
            output[n] = tuner->process(input[n], std::nullopt);
        }

        // From a little after the switch, the output is the input at one whole delay.
        const std::size_t from = switchAt + samples(0.2, rate) + static_cast<std::size_t>(tuner->getLatency());
        double best = 1.0;
        for (std::size_t lag = 0; lag < from; ++lag)
        {
            double worst = 0.0;
            for (std::size_t n = from; n < input.size() && worst < best; ++n)
                worst = std::max(worst, std::abs(double(output[n]) - input[n - lag]));
            best = std::min(best, worst);
        }
        EXPECT_LT(best, 1e-5);
    }
}
