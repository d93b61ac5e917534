// Where tuned notes land: voices sung off their notes, through the live and the offline chain at
// full correction, measured at the output to a fraction of a cent.

#include "BasicPitchCurveCorrector.h"
#include "FakeDetectorSettings.h"
#include "FakeSettings.h"
#include "FinePitchMeasure.h"
#include "LinedUpRun.h"
#include "LivePitchDetector.h"
#include "LiveTuner.h"
#include "OfflinePitchDetector.h"
#include "OfflineTuner.h"
#include "VoiceGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace varnok_audio;

namespace
{

constexpr float lowestNote = 24.0f;
constexpr float lowestFormantShift = -12.0f;

std::size_t samples(double seconds, double rate)
{
    return static_cast<std::size_t>(seconds * rate);
}

std::vector<float> steadyVoice(double hz, double rate, double seconds)
{
    testkit::VoiceRecipe recipe;
    recipe.sampleRate = rate;
    recipe.seconds = seconds;
    recipe.pitch = testkit::steadyPitch(hz);
    recipe.amplitude = [](double) { return 0.3; };
    return testkit::generateVoice(recipe);
}

std::unique_ptr<BuiltinPitchDetector> detectorFor(bool offline, double rate)
{
    auto settings = std::make_shared<testkit::FakeDetectorSettings>();
    if (offline)
        return std::make_unique<OfflinePitchDetector>(settings, static_cast<float>(rate));
    return std::make_unique<LivePitchDetector>(settings, static_cast<float>(rate));
}

enum class Chain
{
    live,
    offline
};

const char* nameOf(Chain chain)
{
    return chain == Chain::live ? "live" : "offline";
}

// Detector, tuner and corrector as the plug-in builds them, at full correction with no retune
// time and the other settings at the parameters' defaults.
struct TuningChain
{
    TuningChain(Chain chain, double rate)
    {
        settings->transitionTime = 0.035f;
        settings->retuneSpeed = 0.0f;
        settings->correctionAmount = 1.0f;
        settings->pitchTolerance = 0.2f;
        settings->timeTolerance = 0.01f;
        const auto r = static_cast<float>(rate);
        auto corrector = std::make_shared<BasicPitchCurveCorrector>(settings, r);
        auto detector = detectorFor(chain == Chain::offline, rate);
        if (chain == Chain::live)
        {
            auto live = std::make_unique<LiveTuner>(settings, r, std::move(detector), corrector, lowestNote,
                                                    lowestFormantShift);
            live->initialize();
            tuner = std::move(live);
        }
        else
        {
            auto offline = std::make_unique<OfflineTuner>(settings, r, std::move(detector), corrector, lowestNote,
                                                          lowestFormantShift);
            offline->initialize();
            tuner = std::move(offline);
        }
    }

    std::vector<float> run(const std::vector<float>& input) { return testkit::runLinedUp(*tuner, input); }

    std::shared_ptr<testkit::FakeTunerSettings> settings = std::make_shared<testkit::FakeTunerSettings>();
    std::unique_ptr<Tuner> tuner;
};

// Windows of 50 ms every 25 ms: a steady stretch is about a syllable's worth of a held note.
testkit::FineNoteTrack notesOf(const std::vector<float>& signal, double rate, double fromSeconds, double toSeconds)
{
    return testkit::measureFineNotes(signal, rate, samples(fromSeconds, rate), samples(toSeconds, rate),
                                     samples(0.05, rate), samples(0.025, rate));
}

constexpr double rates[] = {44100.0, 48000.0, 96000.0};

} // namespace

TEST(FinePitchMeasure, SeesAFifthOfACentOnTonesOfKnownPitchAndNothingInNoise)
{
    for (const double rate : rates)
        for (const double hz : {98.0, 131.0, 222.2, 333.3, 401.0, 587.0, 866.0, 1000.0})
            for (const bool harmonic : {false, true})
            {
                SCOPED_TRACE(testing::Message() << rate << " Hz, " << (harmonic ? "voice" : "sine") << " at " << hz);
                const auto tone = harmonic ? steadyVoice(hz, rate, 0.5) : testkit::generateSine(hz, rate, 0.5, 0.5);
                const auto track = notesOf(tone, rate, 0.1, 0.5);
                ASSERT_GT(track.notes.size(), 10u);
                EXPECT_LT(track.worstCentsFrom(testkit::hzToNote(hz)), 0.2);
            }

    const auto noise = testkit::whiteNoise(samples(0.5, 48000.0), 0.3f);
    const std::vector<float> silence(samples(0.5, 48000.0), 0.0f);
    for (const auto* signal : {&noise, &silence})
    {
        const auto track = notesOf(*signal, 48000.0, 0.0, 0.5);
        ASSERT_GT(track.notes.size(), 10u);
        EXPECT_EQ(track.voicedWindows(), 0u);
    }
}

// The segments are whole samples long; where a segment is one period, the grains must know the
// period's fraction, or the output moves by length / period.
TEST(TuningAccuracy, DetectorsGiveTheSteadyVoicesPeriodToAFifthOfACent)
{
    for (const double rate : rates)
        for (const bool offline : {false, true})
            for (const double hz : {106.0, 185.0, 260.0, 401.0, 580.0, 866.0, 960.0})
            {
                SCOPED_TRACE(testing::Message() << rate << " Hz, " << (offline ? "offline" : "live") << ", " << hz);
                auto detector = detectorFor(offline, rate);
                const auto voice = steadyVoice(hz, rate, 0.6);
                double sum = 0.0;
                double worstCents = 0.0;
                std::size_t reported = 0;
                const double period = rate / hz;
                for (std::size_t i = 0; i < voice.size(); ++i)
                {
                    const auto whole = detector->period(voice[i]);
                    const auto fine = detector->refinedPeriod();
                    ASSERT_EQ(whole.has_value(), fine.has_value()) << "at " << i;
                    if (i < samples(0.2, rate) || ! fine)
                        continue;
                    EXPECT_LE(std::abs(*fine - static_cast<float>(*whole)), 1.0f) << "at " << i;
                    sum += static_cast<double>(*fine);
                    worstCents =
                        std::max(worstCents, std::abs(1200.0 * std::log2(static_cast<double>(*fine) / period)));
                    ++reported;
                }
                ASSERT_EQ(reported, voice.size() - samples(0.2, rate)) << "the voice is tracked throughout";
                EXPECT_LT(std::abs(1200.0 * std::log2(sum / static_cast<double>(reported) / period)), 0.2);
                // Single readings wander with the phase of the voice in the one-period window.
                EXPECT_LT(worstCents, 2.0);
            }
}

TEST(TuningAccuracy, SteadyVoicesLandWithinACentOfTheirNotes)
{
    // From about 100 Hz to about 1 kHz, each 30 to 45 cents off, sharp and flat. 100 Hz itself is
    // the longest period the detector follows at 48 and 96 kHz (60 decimated lags), where its dip
    // lies on the edge of the tracking window; 106 Hz is inside. 80.70 is A5 sung 30 cents flat.
    const double sungNotes[] = {44.35, 47.6, 52.4, 57.3, 62.65, 67.4, 72.35, 76.6, 80.7, 82.6};
    for (const double rate : rates)
        for (const Chain chain : {Chain::live, Chain::offline})
            for (const double sung : sungNotes)
            {
                SCOPED_TRACE(testing::Message() << rate << " Hz, " << nameOf(chain) << ", sung " << sung);
                const double target = std::round(sung);
                TuningChain tuning(chain, rate);
                const auto output = tuning.run(steadyVoice(testkit::noteToHz(sung), rate, 1.5));
                // From after the onset, the transition time and the offline chain's first pairs.
                const auto track = notesOf(output, rate, 0.4, 1.4);
                ASSERT_GT(track.notes.size(), 30u);
                const auto median = track.median();
                ASSERT_TRUE(median);
                EXPECT_LT(100.0 * std::abs(*median - target), 1.0) << "median " << *median;
                EXPECT_LE(track.worstCentsFrom(target), 3.0);
            }
}

// A tenor line 35 to 45 cents off its notes, with glides between them and a vibrato that grows
// in on each held note. Its last note is G4 sung 40 cents sharp, which read from whole-sample
// periods came out 31 cents below G#4 in one rendering: a period read a sample or two short puts
// the note at 67.6 or above, where G#4 is nearer by the pitch tolerance, and the grains then sound
// the voice's pitch times length / period. The vibrato swings 15 cents: one of 20 would itself
// reach 67.6, where the target follows it to G#4 as the tolerance has it. Approached from below
// and from above.
TEST(TuningAccuracy, ATenorLineLandsOnItsNotesUpToItsLastOneSungFortyCentsSharp)
{
    struct SungNote
    {
        double note;
        double seconds;
    };
    struct Case
    {
        const char* name;
        std::vector<SungNote> line;
    };
    const Case cases[] = {
        {"rising", {{60.35, 0.6}, {62.6, 0.6}, {64.4, 0.6}, {65.65, 0.6}, {67.4, 1.5}}},
        {"falling into the last note", {{64.4, 0.6}, {69.35, 0.6}, {67.4, 1.5}}},
    };
    for (const auto& c : cases)
        for (const double rate : {44100.0, 48000.0})
            for (const Chain chain : {Chain::live, Chain::offline})
            {
                SCOPED_TRACE(testing::Message() << c.name << ", " << rate << " Hz, " << nameOf(chain));
                // The sung note curve, sample by sample: a 20 ms glide towards each note, and a
                // 15-cent vibrato at 5.2 Hz growing in over 0.3 s of it.
                std::vector<double> curve;
                double current = c.line.front().note;
                for (const auto& n : c.line)
                    for (std::size_t i = 0; i < samples(n.seconds, rate); ++i)
                    {
                        current += (n.note - current) * (1.0 - std::exp(-1.0 / (0.02 * rate)));
                        const double t = static_cast<double>(curve.size()) / rate;
                        const double growth = std::min(1.0, static_cast<double>(i) / rate / 0.3);
                        curve.push_back(current + 0.15 * growth * std::sin(2.0 * M_PI * 5.2 * t));
                    }
                testkit::VoiceRecipe recipe;
                recipe.sampleRate = rate;
                recipe.seconds = static_cast<double>(curve.size()) / rate + 0.3;
                recipe.pitch = [&curve, rate](double t)
                {
                    const auto k = static_cast<std::size_t>(t * rate);
                    return k < curve.size() ? testkit::noteToHz(curve[k]) : 0.0;
                };
                recipe.amplitude = [](double) { return 0.3; };
                // A tenor's "ah".
                recipe.formants = {{650.0, 80.0, 1.0}, {1080.0, 90.0, 0.5}, {2650.0, 120.0, 0.3}};

                TuningChain tuning(chain, rate);
                const auto output = tuning.run(testkit::generateVoice(recipe));
                double start = 0.0;
                for (const auto& n : c.line)
                {
                    SCOPED_TRACE(testing::Message() << "note sung at " << n.note);
                    const auto track = notesOf(output, rate, start + 0.15, start + n.seconds - 0.05);
                    start += n.seconds;
                    const auto median = track.median();
                    ASSERT_TRUE(median);
                    EXPECT_LT(100.0 * std::abs(*median - std::round(n.note)), 1.0) << "median " << *median;
                }
            }
}

// The live detector corrects pure tones across the range. The offline detector checks each
// candidate against an autocorrelation of a Hann-windowed stretch, whose peak for a lone sine is
// broad and, falling with the window, sits short of the period (at 381 for 432 samples at 111 Hz,
// 207 for 215 at 223 Hz, 48 kHz): the window of F lags at the candidate holds too little of it, so
// by the check's own figures the graph path leaves those tones as sung.
TEST(TuningAccuracy, PureTonesLandInTheLiveChainAndTheOfflineCheckLeavesLowSinesAsSung)
{
    struct Case
    {
        double rate;
        double hz;
        Chain chain;
        bool corrected;
    };
    const Case cases[] = {
        {44100.0, 111.0, Chain::live, true},     {48000.0, 111.0, Chain::live, true},
        {96000.0, 111.0, Chain::live, true},     {48000.0, 223.0, Chain::live, true},
        {48000.0, 401.0, Chain::live, true},     {48000.0, 866.0, Chain::live, true},
        {44100.0, 111.0, Chain::offline, false}, {48000.0, 111.0, Chain::offline, false},
        {96000.0, 111.0, Chain::offline, false}, {48000.0, 223.0, Chain::offline, false},
        {96000.0, 223.0, Chain::offline, false}, {48000.0, 401.0, Chain::offline, true},
        {48000.0, 866.0, Chain::offline, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << nameOf(c.chain) << ", sine at " << c.hz);
        const double sung = testkit::hzToNote(c.hz);
        const double expected = c.corrected ? std::round(sung) : sung;
        TuningChain tuning(c.chain, c.rate);
        const auto output = tuning.run(testkit::generateSine(c.hz, c.rate, 1.5, 0.3));
        const auto track = notesOf(output, c.rate, 0.4, 1.4);
        const auto median = track.median();
        ASSERT_TRUE(median);
        EXPECT_LT(100.0 * std::abs(*median - expected), 1.0) << "median " << *median;
        EXPECT_LE(track.worstCentsFrom(expected), 3.0);
    }
}
