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
#include <string>
#include <tuple>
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

// A detection range in notes; the default is the parameters' 36 to 84.
struct DetectionRange
{
    float low = 36.0f;
    float high = 84.0f;
};

std::unique_ptr<BuiltinPitchDetector> detectorFor(bool offline, double rate, DetectionRange range = {})
{
    auto settings = std::make_shared<testkit::FakeDetectorSettings>();
    settings->lowestDetectableNote = range.low;
    settings->highestDetectableNote = range.high;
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
    TuningChain(Chain chain, double rate, DetectionRange range = {})
    {
        settings->transitionTime = 0.035f;
        settings->retuneSpeed = 0.0f;
        settings->correctionAmount = 1.0f;
        settings->pitchTolerance = 0.2f;
        settings->timeTolerance = 0.01f;
        const auto r = static_cast<float>(rate);
        auto corrector = std::make_shared<BasicPitchCurveCorrector>(settings, r);
        auto detector = detectorFor(chain == Chain::offline, rate, range);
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

// A steady voice sung off its note lands on it: the median within a cent, every window within
// three, from after the onset, the transition time and the offline chain's first pairs.
void expectSteadyVoiceLands(Chain chain, double rate, DetectionRange range, double sung)
{
    const double target = std::round(sung);
    TuningChain tuning(chain, rate, range);
    const auto output = tuning.run(steadyVoice(testkit::noteToHz(sung), rate, 1.5));
    const auto track = notesOf(output, rate, 0.4, 1.4);
    ASSERT_GT(track.notes.size(), 30u);
    const auto median = track.median();
    ASSERT_TRUE(median);
    EXPECT_LT(100.0 * std::abs(*median - target), 1.0) << "median " << *median;
    EXPECT_LE(track.worstCentsFrom(target), 3.0);
}

// Twelve harmonics falling as 1 / k: a bright tone with no formants.
std::vector<float> harmonicTone(double hz, double rate, double seconds)
{
    testkit::HarmonicTone tone;
    tone.hz = hz;
    tone.amplitudes.clear();
    for (int k = 1; k <= 12; ++k)
        tone.amplitudes.push_back(0.15 / k);
    return testkit::generateHarmonicTone(tone, rate, seconds);
}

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
                expectSteadyVoiceLands(chain, rate, {}, sung);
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
// by the check's own figures the graph path leaves the 111 Hz tone as sung. At 223 Hz, where every
// candidate fails, the half of the doubled period lands its window nearer the peak and passes.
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
        {96000.0, 111.0, Chain::offline, false}, {48000.0, 223.0, Chain::offline, true},
        {96000.0, 223.0, Chain::offline, true},  {48000.0, 401.0, Chain::offline, true},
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

// The lowest notes the detection range offers, with the "Bass" preset's range and the default
// one: C2 and up, sung 30 to 45 cents off. 43.4 (100.6 Hz) lay a hair inside the old longest
// period at 48 kHz and was found only near the tops of its vibrato.
TEST(TuningAccuracy, BassNotesLandWithinACentOfTheirNotesWithTheBassAndTheDefaultRange)
{
    const double sungNotes[] = {36.35, 36.6, 37.6, 39.4, 40.65, 41.6, 43.4};
    const DetectionRange ranges[] = {{36.0f, 67.0f}, {36.0f, 84.0f}};
    for (const double rate : rates)
        for (const Chain chain : {Chain::live, Chain::offline})
            for (const auto& range : ranges)
                for (const double sung : sungNotes)
                {
                    SCOPED_TRACE(testing::Message() << rate << " Hz, " << nameOf(chain) << ", range " << range.low
                                                    << " to " << range.high << ", sung " << sung);
                    expectSteadyVoiceLands(chain, rate, range, sung);
                }
}

// One case per voice and rate, each a test of its own, so that a loaded machine runs them side by
// side.
enum class OnsetVoice
{
    sung,
    evenHarmonicsFirst
};

class OnsetAccuracy : public testing::TestWithParam<std::tuple<OnsetVoice, double>>
{
};

// A search made a few milliseconds into a note after a rest sees the rest in the window of the
// whole period, and may pass the dip at half of it; the note must still land on its own period,
// wherever the onset falls in it. Two voices: a sung "ah" swelling in over 60 ms, and a tone whose
// even harmonics sound 3 ms before its odd ones, which the detector's first search can only see at
// half its period; its odd harmonics are weak, so that the half period stays a dip all along.
TEST_P(OnsetAccuracy, NotesEnteredAfterARestLandWhereverTheOnsetFalls)
{
    const double sungNotes[] = {43.4, 50.35, 60.4, 67.35, 74.6, 81.4, 83.3};
    constexpr int onsetPhases = 10;
    const double rest = 0.3;
    const double held = 0.5;
    using Voice = OnsetVoice;
    const auto [kind, rate] = GetParam();
    for (const double sung : sungNotes)
        for (int phase = 0; phase < onsetPhases; ++phase)
        {
            const double hz = testkit::noteToHz(sung);
            const double onset = rest + phase / (onsetPhases * hz);
            std::vector<float> input;
            testkit::FinePitchOptions measure;
            if (kind == Voice::sung)
            {
                testkit::VoiceRecipe recipe;
                recipe.sampleRate = rate;
                recipe.seconds = onset + held + 0.1;
                recipe.pitch = testkit::gated(testkit::steadyPitch(hz), onset, onset + held);
                recipe.amplitude = [onset](double t)
                {
                    const double u = std::clamp((t - onset) / 0.06, 0.0, 1.0);
                    return 0.3 * u * u * (3.0 - 2.0 * u);
                };
                input = testkit::generateVoice(recipe);
            }
            else
            {
                testkit::HarmonicTone tone;
                tone.hz = hz;
                tone.amplitudes = {0.03, 0.15, 0.018, 0.06, 0.012, 0.03};
                tone.onsetSeconds = onset;
                tone.oddDelaySeconds = 0.003;
                input = testkit::generateHarmonicTone(tone, rate, onset + held + 0.1);
                // Its half period is nearly as periodic as the whole: the measure must not
                // take the half for the period.
                measure.aperiodicity = 0.05;
                const auto sungTrack = testkit::measureFineNotes(input, rate, samples(onset + 0.1, rate),
                                                                 samples(onset + held - 0.05, rate),
                                                                 samples(0.05, rate), samples(0.025, rate), measure);
                ASSERT_LT(sungTrack.worstCentsFrom(sung), 0.5) << "the tone measures as sung";
            }
            for (const Chain chain : {Chain::live, Chain::offline})
            {
                SCOPED_TRACE(testing::Message()
                             << (kind == Voice::sung ? "sung" : "even harmonics first") << ", " << rate << " Hz, "
                             << nameOf(chain) << ", sung " << sung << ", onset at " << onset << " s");
                TuningChain tuning(chain, rate);
                const auto output = tuning.run(input);
                // Every window from the transition time on, to the release, counted from
                // when the detector has seen two periods, checked a half period caught
                // there against its double two later, and the live chain, which starts its
                // grains once it has a period, has played three.
                const double from = onset + 7.0 / hz + static_cast<double>(tuning.settings->transitionTime);
                const auto track =
                    testkit::measureFineNotes(output, rate, samples(from, rate), samples(onset + held - 0.05, rate),
                                              samples(0.05, rate), samples(0.025, rate), measure);
                ASSERT_GT(track.notes.size(), 10u);
                // The strict measure may find a window at the switch to the whole period
                // too rough to call; every window it does call must lie on the note.
                EXPECT_GE(track.voicedWindows() + 1, track.notes.size());
                double worstVoiced = 0.0;
                for (const auto& note : track.notes)
                    worstVoiced = std::max(worstVoiced, note ? 100.0 * std::abs(*note - std::round(sung)) : 0.0);
                EXPECT_LE(worstVoiced, 3.0);
            }
        }
}

// Bright steady tones across the default range, 30 cents sharp and flat, detected over the whole
// stored range so that the tones at its edges count too. B5 30 cents sharp at 44.1 kHz lies
// between two coarse lags, where only its multiples passed the coarse threshold.
// One case per rate and chain, each a test of its own, so that a loaded machine runs them side by
// side.
class HarmonicToneAccuracy : public testing::TestWithParam<std::tuple<double, Chain>>
{
};

TEST_P(HarmonicToneAccuracy, HarmonicTonesOfEveryNoteLandWithinACentAndAHalf)
{
    const auto [rate, chain] = GetParam();
    for (int note = 36; note <= 84; ++note)
        for (const double offset : {-0.3, 0.3})
        {
            const auto tone = harmonicTone(testkit::noteToHz(note + offset), rate, 1.0);
            SCOPED_TRACE(testing::Message() << rate << " Hz, " << nameOf(chain) << ", sung " << note + offset);
            TuningChain tuning(chain, rate, {24.0f, 95.0f});
            const auto track = notesOf(tuning.run(tone), rate, 0.4, 0.95);
            const auto median = track.median();
            ASSERT_TRUE(median);
            EXPECT_LT(100.0 * std::abs(*median - note), 1.5) << "median " << *median;
        }
}

namespace
{

std::string rateName(double rate)
{
    return std::to_string(static_cast<int>(rate)) + "Hz";
}

std::string onsetCaseName(const testing::TestParamInfo<OnsetAccuracy::ParamType>& info)
{
    const OnsetVoice kind = std::get<0>(info.param);
    return std::string(kind == OnsetVoice::sung ? "sung_" : "evenHarmonicsFirst_") + rateName(std::get<1>(info.param));
}

std::string harmonicCaseName(const testing::TestParamInfo<HarmonicToneAccuracy::ParamType>& info)
{
    return rateName(std::get<0>(info.param)) + "_" + nameOf(std::get<1>(info.param));
}

} // namespace

INSTANTIATE_TEST_SUITE_P(TuningAccuracy, OnsetAccuracy,
                         testing::Combine(testing::Values(OnsetVoice::sung, OnsetVoice::evenHarmonicsFirst),
                                          testing::ValuesIn(rates)),
                         onsetCaseName);

INSTANTIATE_TEST_SUITE_P(TuningAccuracy, HarmonicToneAccuracy,
                         testing::Combine(testing::ValuesIn(rates), testing::Values(Chain::live, Chain::offline)),
                         harmonicCaseName);
