#include "AllocationGuard.h"
#include "BuiltinPitchDetectorPimpl.h"
#include "FakeDetectorSettings.h"
#include "LivePitchDetector.h"
#include "OfflinePitchDetector.h"
#include "OfflinePitchDetectorPimpl.h"
#include "VoiceGenerator.h"
#include "WideVectors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace varnok_audio;

namespace
{
enum class Kind
{
    Live,
    Offline
};

std::string kindName(Kind kind)
{
    return kind == Kind::Live ? "Live" : "Offline";
}

std::unique_ptr<BuiltinPitchDetector> makeDetector(Kind kind, std::shared_ptr<testkit::FakeDetectorSettings> settings,
                                                   double rate)
{
    if (kind == Kind::Live)
        return std::make_unique<LivePitchDetector>(settings, float(rate));
    return std::make_unique<OfflinePitchDetector>(settings, float(rate));
}

std::vector<std::optional<int>> run(PitchDetector& detector, const std::vector<float>& signal)
{
    std::vector<std::optional<int>> periods;
    periods.reserve(signal.size());
    for (float x : signal)
        periods.push_back(detector.period(x));
    return periods;
}

std::vector<float> voice(double rate, double seconds, std::function<double(double)> pitch, double amplitude = 0.5)
{
    testkit::VoiceRecipe recipe;
    recipe.sampleRate = rate;
    recipe.seconds = seconds;
    recipe.pitch = std::move(pitch);
    recipe.amplitude = [amplitude](double) { return amplitude; };
    return testkit::generateVoice(recipe);
}

std::vector<float> concat(std::vector<float> a, const std::vector<float>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::size_t samples(double rate, double seconds)
{
    return std::size_t(std::lround(rate * seconds));
}

// Index of the first sample at or after from whose report satisfies pred, or the end.
template <typename Pred>
std::size_t firstWhere(const std::vector<std::optional<int>>& periods, std::size_t from, Pred pred)
{
    for (std::size_t i = from; i < periods.size(); ++i)
        if (pred(periods[i]))
            return i;
    return periods.size();
}

struct DetectorCase
{
    Kind kind;
    double rate;
};

void PrintTo(const DetectorCase& c, std::ostream* os)
{
    *os << kindName(c.kind) << " at " << c.rate << " Hz";
}

std::string caseName(const testing::TestParamInfo<DetectorCase>& info)
{
    return kindName(info.param.kind) + std::to_string(int(info.param.rate));
}

const std::vector<DetectorCase> detectorCases = {
    {Kind::Live, 44100.0},    {Kind::Live, 48000.0},    {Kind::Live, 96000.0},
    {Kind::Offline, 44100.0}, {Kind::Offline, 48000.0}, {Kind::Offline, 96000.0},
};
} // namespace

TEST(BuiltinPitchDetector, DerivesItsConstantsFromTheSampleRate)
{
    struct Row
    {
        double rate;
        int factor, minPeriod, maxPeriod, fixedScale;
        int64_t liveInputRing, liveDecimatedRing;
        int offlineLatency;
        int64_t offlineInputRing, offlineDecimatedRing;
        int fftSize, shortFftSize;
    };
    // The longest period is that of note 24 against A4 = 420 Hz, the lowest note and reference
    // the settings allow, with a decimated lag to spare: every note a detection range offers.
    const Row rows[] = {
        {8000.0, 2, 4, 260, 2982616, 1024, 512, 1024, 2048, 1024, 1024, 256},
        {22050.0, 4, 8, 712, 1491308, 2048, 512, 2048, 4096, 1024, 2048, 512},
        {44100.0, 8, 16, 1424, 745654, 4096, 512, 4096, 8192, 1024, 4096, 1024},
        {48000.0, 8, 16, 1552, 745654, 4096, 512, 4096, 8192, 1024, 4096, 1024},
        {88200.0, 16, 32, 2848, 372827, 8192, 512, 8192, 16384, 1024, 8192, 2048},
        {96000.0, 16, 32, 3104, 372827, 8192, 512, 8192, 16384, 1024, 8192, 2048},
        {192000.0, 32, 64, 6208, 186413, 16384, 512, 16384, 32768, 1024, 16384, 4096},
    };
    auto settings = std::make_shared<testkit::FakeDetectorSettings>();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.rate);
        LivePitchDetector live(settings, float(row.rate));
        OfflinePitchDetector offline(settings, float(row.rate));
        const auto& l = live.getPimpl();
        const auto& o = static_cast<const OfflinePitchDetectorPimpl&>(offline.getPimpl());

        EXPECT_EQ(l.decimator.getFactor(), row.factor);
        EXPECT_EQ(live.getMinDetectablePeriod(), row.minPeriod);
        EXPECT_EQ(live.getMaxDetectablePeriod(), row.maxPeriod);
        EXPECT_EQ(offline.getMinDetectablePeriod(), row.minPeriod);
        EXPECT_EQ(offline.getMaxDetectablePeriod(), row.maxPeriod);
        EXPECT_EQ(l.fixedScale, row.fixedScale);
        EXPECT_EQ(l.trackingHalfWidth, 2 * row.factor);
        EXPECT_EQ(live.getLatency(), 0);
        EXPECT_EQ(l.input.getSize(), row.liveInputRing);
        EXPECT_EQ(l.decimated.getSize(), row.liveDecimatedRing);

        EXPECT_EQ(offline.getLatency(), row.offlineLatency);
        EXPECT_EQ(o.decimatedLatency, 512);
        EXPECT_EQ(o.input.getSize(), row.offlineInputRing);
        EXPECT_EQ(o.decimated.getSize(), row.offlineDecimatedRing);
        EXPECT_EQ(o.longWindow.getFftSize(), row.fftSize);
        EXPECT_EQ(o.longWindow.values().size(), std::size_t(row.fftSize / 2 + 1));
        EXPECT_EQ(o.shortWindow.getFftSize(), row.shortFftSize);
    }
}

class PitchDetectors : public testing::TestWithParam<DetectorCase>
{
protected:
    std::shared_ptr<testkit::FakeDetectorSettings> settings = std::make_shared<testkit::FakeDetectorSettings>();
    double rate = GetParam().rate;
    std::unique_ptr<BuiltinPitchDetector> detector = makeDetector(GetParam().kind, settings, rate);
    // Samples from the voice's start until the detector has surely locked on.
    std::size_t settled() const { return std::size_t(detector->getLatency()) + samples(rate, 0.1); }
};

TEST_P(PitchDetectors, ReportSteadyVoicesWithinOneSampleAcrossTheRange)
{
    // From the default range's lowest note, C2, to its top.
    for (double hz : {66.0, 82.0, 100.0, 105.0, 140.0, 196.0, 262.0, 370.0, 523.0, 740.0, 1000.0})
    {
        SCOPED_TRACE(hz);
        detector->reset();
        const auto periods = run(*detector, voice(rate, 0.4, testkit::steadyPitch(hz)));
        const double truth = rate / hz;
        // A long period's first search comes later, and the offline detector's window of two
        // longest periods must fill with the voice before its check passes.
        for (std::size_t i = settled() + samples(rate, 4.0 / hz); i < periods.size(); ++i)
        {
            ASSERT_TRUE(periods[i].has_value()) << "sample " << i;
            ASSERT_LE(std::abs(*periods[i] - truth), 1.0) << "sample " << i;
        }
    }
}

TEST_P(PitchDetectors, FollowVoicesDownToTheLowestNoteOfAnyRange)
{
    // Note 24 against A4 = 420 Hz is 31.2 Hz, the lowest the settings allow.
    settings->lowestDetectableNote = 24.0f;
    settings->highestDetectableNote = 95.0f;
    settings->referenceFrequency = 420.0f;
    for (double hz : {31.4, 33.0, 41.0, 52.0})
    {
        SCOPED_TRACE(hz);
        detector->reset();
        const auto periods = run(*detector, voice(rate, 0.8, testkit::steadyPitch(hz)));
        const double truth = rate / hz;
        for (std::size_t i = settled() + samples(rate, 0.2); i < periods.size(); ++i)
        {
            ASSERT_TRUE(periods[i].has_value()) << "sample " << i;
            // Whole samples, moving one at a time towards a dip thousands of samples long.
            ASSERT_LE(std::abs(*periods[i] - truth), 1.5) << "sample " << i;
        }
    }
}

// At an onset the first search may see only half the period: here the even harmonics sound 3 ms
// before the odd ones, and the odd ones stay weak, so that the half period remains a dip below
// the periodicity threshold for the whole note. The detector must move to the whole period once
// it has seen two of them.
TEST_P(PitchDetectors, FindTheWholePeriodWhereTheOnsetOffersOnlyItsHalf)
{
    for (double hz : {100.0, 200.0, 394.0, 700.0, 1000.0})
        for (int phase = 0; phase < 10; phase += 3)
        {
            SCOPED_TRACE(testing::Message() << hz << " Hz, onset phase " << phase << " / 10");
            detector->reset();
            testkit::HarmonicTone tone;
            tone.hz = hz;
            tone.amplitudes = {0.06, 0.3, 0.036, 0.12, 0.024, 0.06};
            tone.onsetSeconds = 0.1 + phase / (10.0 * hz);
            tone.oddDelaySeconds = 0.003;
            const auto periods = run(*detector, testkit::generateHarmonicTone(tone, rate, 0.5));
            const double truth = rate / hz;
            const std::size_t from = std::size_t(detector->getLatency()) + samples(rate, tone.onsetSeconds + 0.05);
            for (std::size_t i = from; i < periods.size(); ++i)
            {
                ASSERT_TRUE(periods[i].has_value()) << "sample " << i;
                ASSERT_LE(std::abs(*periods[i] - truth), 1.5) << "sample " << i;
            }
        }
}

TEST_P(PitchDetectors, FollowAGlideAndAVibrato)
{
    const std::function<double(double)> curves[] = {
        testkit::glide(150.0, 300.0, 0.2, 0.7),
        testkit::glide(440.0, 220.0, 0.2, 0.7),
        testkit::vibrato(247.0, 40.0, 5.5),
    };
    for (const auto& curve : curves)
    {
        detector->reset();
        const auto periods = run(*detector, voice(rate, 0.9, curve));
        const double latency = detector->getLatency();
        auto truePeriod = [&](double sample) { return rate / curve((sample - latency) / rate); };
        for (std::size_t i = settled(); i < periods.size(); ++i)
        {
            ASSERT_TRUE(periods[i].has_value()) << "sample " << i;
            // The difference function compares the last two periods before the analysis point;
            // while the pitch moves, any true period within them is as right as another.
            const double p = *periods[i];
            const double newest = truePeriod(double(i)), oldest = truePeriod(double(i) - 2.0 * p);
            ASSERT_GE(p, std::min(newest, oldest) - 1.0) << "sample " << i;
            ASSERT_LE(p, std::max(newest, oldest) + 1.0) << "sample " << i;
        }
    }
}

TEST_P(PitchDetectors, LoseLockOnAJumpAndReacquireTheNewPeriod)
{
    const std::pair<double, double> jumps[] = {{200.0, 320.0}, {320.0, 200.0}, {150.0, 500.0}};
    for (const auto& [fromHz, toHz] : jumps)
    {
        SCOPED_TRACE(std::to_string(fromHz) + " to " + std::to_string(toHz));
        detector->reset();
        const double jumpAt = 0.4;
        const auto periods = run(*detector, voice(rate, 0.8, [&](double t) { return t < jumpAt ? fromHz : toHz; }));
        const std::size_t jump = samples(rate, jumpAt) + std::size_t(detector->getLatency());
        const double newPeriod = rate / toHz;

        ASSERT_TRUE(periods[jump - 1].has_value());
        EXPECT_LE(std::abs(*periods[jump - 1] - rate / fromHz), 1.0);
        const auto lost = firstWhere(periods, jump, [](auto p) { return ! p.has_value(); });
        const auto found = firstWhere(periods, jump, [&](auto p) { return p && std::abs(*p - newPeriod) <= 1.0; });
        // The period never slides over: lock is lost first.
        EXPECT_LT(lost, found);
        EXPECT_LT(lost, jump + samples(rate, 0.02));
        const auto stable = jump + samples(rate, 0.05);
        for (std::size_t i = stable; i < periods.size(); ++i)
        {
            ASSERT_TRUE(periods[i].has_value()) << "sample " << i;
            ASSERT_LE(std::abs(*periods[i] - newPeriod), 1.0) << "sample " << i;
        }
    }
}

TEST_P(PitchDetectors, GiveNoPeriodForSilenceOrNoise)
{
    for (float x : std::vector<float>(samples(rate, 0.3), 0.0f))
        ASSERT_FALSE(detector->period(x).has_value());

    const auto noise = testkit::whiteNoise(samples(rate, 0.3), 0.5f);
    for (std::size_t i = 0; i < noise.size(); ++i)
        ASSERT_FALSE(detector->period(noise[i]).has_value()) << "sample " << i;

    // A voice that stops: the period ends with it.
    detector->reset();
    const auto periods = run(
        *detector, concat(voice(rate, 0.3, testkit::steadyPitch(220.0)), std::vector<float>(samples(rate, 0.3), 0.0f)));
    const std::size_t end = samples(rate, 0.3) + std::size_t(detector->getLatency());
    EXPECT_TRUE(periods[end - 1].has_value());
    for (std::size_t i = end + samples(rate, 0.01); i < periods.size(); ++i)
        ASSERT_FALSE(periods[i].has_value()) << "sample " << i;
}

TEST_P(PitchDetectors, GiveNoPeriodForTonesOutsideTheDetectionRange)
{
    struct Row
    {
        double hz;
        float lowestNote, highestNote;
        bool detected;
    };
    const Row rows[] = {
        {220.0, 36.0f, 84.0f, true}, // inside: shows the tone itself is detectable
        {85.0, 36.0f, 84.0f, true},  // a bass note inside
        {25.0, 12.0f, 84.0f, false}, // longer than the longest detectable period (note 24 at A4 = 420 Hz)
        {60.0, 36.0f, 84.0f, false},   {110.0, 48.0f, 84.0f, false}, // a detectable period, but below the lowest note
        {1000.0, 60.0f, 62.0f, false}, // above the highest note, and so are its subharmonics
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.hz);
        settings->lowestDetectableNote = row.lowestNote;
        settings->highestDetectableNote = row.highestNote;
        detector->reset();
        const auto periods = run(*detector, testkit::generateSine(row.hz, rate, 0.5));
        const auto any = firstWhere(periods, 0, [](auto p) { return p.has_value(); });
        if (row.detected)
            EXPECT_LE(std::abs(periods.back().value_or(0) - rate / row.hz), 1.0);
        else
            EXPECT_EQ(any, periods.size()) << "reported " << periods[std::min(any, periods.size() - 1)].value_or(0);
    }
}

TEST_P(PitchDetectors, TreatNonFiniteSamplesAsSilenceAndClampLoudOnes)
{
    // The same voice, loud enough to clip, with bursts of non-finite samples; the reference
    // detector gets silence and clipped samples in their place.
    auto reference = makeDetector(GetParam().kind, settings, rate);
    auto signal = voice(rate, 1.0, testkit::steadyPitch(196.0), 4.0);
    auto cleaned = signal;
    const float nonFinite[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity()};
    for (std::size_t i = samples(rate, 0.3); i < samples(rate, 0.32); ++i)
        signal[i] = nonFinite[i % 3];
    signal[samples(rate, 0.6)] = std::numeric_limits<float>::quiet_NaN();
    for (std::size_t i = 0; i < signal.size(); ++i)
        cleaned[i] = std::isfinite(signal[i]) ? std::clamp(signal[i], -1.0f, 1.0f) : 0.0f;

    const auto periods = run(*detector, signal);
    const auto expected = run(*reference, cleaned);
    for (std::size_t i = 0; i < periods.size(); ++i)
        ASSERT_EQ(periods[i], expected[i]) << "sample " << i;
    // Not vacuous: the voice is found again after the bursts.
    EXPECT_LE(std::abs(periods.back().value_or(0) - rate / 196.0), 1.0);
}

TEST_P(PitchDetectors, ForgetThePeriodOnReset)
{
    const auto signal = voice(rate, 0.3, testkit::steadyPitch(330.0));
    run(*detector, signal);
    ASSERT_TRUE(detector->period(signal.back()).has_value());
    detector->reset();
    const auto periods = run(*detector, signal);
    // Nothing from the old voice survives: the analysis window must fill again.
    EXPECT_GT(firstWhere(periods, 0, [](auto p) { return p.has_value(); }),
              std::size_t(detector->getLatency()) + std::size_t(2 * rate / 330.0));
    EXPECT_LE(std::abs(periods.back().value_or(0) - rate / 330.0), 1.0);
}

TEST_P(PitchDetectors, MoveTheTrackedPeriodBySingleSamplesAtLeastFiveSamplesApart)
{
    const auto periods = run(*detector, voice(rate, 0.8, testkit::glide(180.0, 360.0, 0.1, 0.7)));
    std::size_t lastChange = 0;
    for (std::size_t i = settled(); i < periods.size(); ++i)
    {
        ASSERT_TRUE(periods[i].has_value() && periods[i - 1].has_value()) << "sample " << i;
        if (*periods[i] == *periods[i - 1])
            continue;
        ASSERT_EQ(std::abs(*periods[i] - *periods[i - 1]), 1) << "sample " << i;
        if (lastChange != 0)
        {
            ASSERT_GE(i - lastChange, 5u) << "sample " << i;
        }
        lastChange = i;
    }
    EXPECT_NE(lastChange, 0u);
}

TEST_P(PitchDetectors, EndTrackingWhereAGlideLeavesTheDetectionRange)
{
    // Up to note 64 (329.6 Hz); the voice glides on to 400 Hz.
    settings->highestDetectableNote = 64.0f;
    const int edgePeriod = detector->getPimpl().getMinPeriod();
    const auto curve = testkit::glide(250.0, 400.0, 0.1, 0.6);
    const auto periods = run(*detector, voice(rate, 0.8, curve));
    for (std::size_t i = 0; i < periods.size(); ++i)
        ASSERT_GE(periods[i].value_or(edgePeriod), edgePeriod) << "sample " << i;

    // The tracked period walks down to the edge and lock ends there, instead of following on.
    const double crossing = 0.1 + 0.5 * std::log(rate / edgePeriod / 250.0) / std::log(400.0 / 250.0);
    const auto crossed = samples(rate, crossing) + std::size_t(detector->getLatency());
    const auto lost = firstWhere(periods, settled(), [](auto p) { return ! p.has_value(); });
    EXPECT_LT(lost, crossed + samples(rate, 0.01));
    ASSERT_GT(lost, crossed - samples(rate, 0.01));
    EXPECT_EQ(periods[lost - 1], edgePeriod);
}

TEST_P(PitchDetectors, ApplyARangeOrReferenceChangedBetweenTwoSamplesAtOnce)
{
    // The detector works out the periods of the range's notes only when a note or the
    // reference changes: a change must still count from the next sample on.
    struct Row
    {
        const char* what;
        std::function<double(double)> pitch;
        std::function<void(testkit::FakeDetectorSettings&)> before, change;
        // A tone brought into the range is found soon after; one tracked towards a raised edge
        // never passes it.
        bool broughtIn;
    };
    const auto narrowRange = [](testkit::FakeDetectorSettings& s)
    {
        s.lowestDetectableNote = 58.0f;
        s.highestDetectableNote = 62.0f;
    };
    const Row rows[] = {
        // 233 to 294 Hz: neither the voice nor its harmonics or subharmonics are in the range.
        {"lowest note lowered below a voice", testkit::steadyPitch(220.0), narrowRange,
         [](auto& s) { s.lowestDetectableNote = 55.0f; }, true},
        // Against 410 Hz the range is 217 to 274 Hz.
        {"reference lowered under a voice", testkit::steadyPitch(220.0), narrowRange,
         [](auto& s) { s.referenceFrequency = 410.0f; }, true},
        {"highest note lowered ahead of a glide", testkit::glide(200.0, 300.0, 0.1, 0.6), [](auto&) {},
         [](auto& s) { s.highestDetectableNote = 60.0f; }, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        *settings = testkit::FakeDetectorSettings{};
        row.before(*settings);
        detector->reset();
        const auto signal = voice(rate, 0.7, row.pitch);
        const std::size_t changeAt = samples(rate, 0.3);
        std::vector<std::optional<int>> periods;
        for (std::size_t i = 0; i < signal.size(); ++i)
        {
            if (i == changeAt)
                row.change(*settings);
            periods.push_back(detector->period(signal[i]));
        }
        if (row.broughtIn)
        {
            const auto early = firstWhere(periods, 0, [](auto p) { return p.has_value(); });
            ASSERT_GE(early, changeAt) << "reported " << periods[early].value_or(0) << " at sample " << early;
            const auto found =
                firstWhere(periods, changeAt, [this](auto p) { return p && std::abs(*p - rate / 220.0) <= 1.0; });
            EXPECT_LT(found, changeAt + samples(rate, 0.03));
        }
        else
        {
            ASSERT_TRUE(periods[changeAt - 1].has_value());
            const int edge = detector->getPimpl().getMinPeriod();
            for (std::size_t i = changeAt; i < periods.size(); ++i)
                ASSERT_GE(periods[i].value_or(edge), edge) << "sample " << i;
        }
    }
}

TEST_P(PitchDetectors, RejectVoicesBelowTheSilenceThreshold)
{
    struct Row
    {
        double amplitude;
        float threshold;
        bool detected;
    };
    // The default threshold quantises to zero: even a quiet voice (-56 dBFS) is found. The energy
    // per lag spans two lags' samples, twice the mean power.
    const Row rows[] = {{0.01, 1e-7f, true}, {0.01, 1e-4f, false}, {0.5, 1e-4f, true}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.amplitude);
        settings->silenceThreshold = row.threshold;
        detector->reset();
        const auto periods = run(*detector, voice(rate, 0.3, testkit::steadyPitch(247.0), row.amplitude));
        const auto any = firstWhere(periods, 0, [](auto p) { return p.has_value(); });
        EXPECT_EQ(any < periods.size(), row.detected);
    }
}

TEST_P(PitchDetectors, AllocateNothingPerSample)
{
    auto signal = concat(voice(rate, 0.3, [](double t) { return t < 0.15 ? 200.0 : 450.0; }),
                         std::vector<float>(samples(rate, 0.05), 0.0f));
    signal = concat(signal, voice(rate, 0.2, testkit::glide(120.0, 900.0, 0.0, 0.2)));
    signal[samples(rate, 0.2)] = std::numeric_limits<float>::quiet_NaN();
    int voiced = 0;
    testkit::AllocationGuard guard;
    for (float x : signal)
        voiced += detector->period(x).has_value() ? 1 : 0;
    detector->reset();
    for (std::size_t i = 0; i < samples(rate, 0.1); ++i)
        voiced += detector->period(signal[i]).has_value() ? 1 : 0;
    EXPECT_EQ(guard.allocations(), 0u);
    EXPECT_GT(voiced, 0);
}

INSTANTIATE_TEST_SUITE_P(KindsAndRates, PitchDetectors, testing::ValuesIn(detectorCases), caseName);

// Machines with 16-lane vectors run their own versions of the detectors' loops over lags; every
// period, and every refined period, must be what the 8-lane versions give. Voices and noise at
// the rates whose windows and coarse searches cover whole and partial vectors, over the default
// range and over ranges whose edges leave lane tails, and with loud anti-correlated stretches
// whose differences reach the top of the int32 range.
TEST(PitchDetectorKernels, SixteenLanesFindWhatEightFind)
{
    if (! wideVectorsInUse())
        GTEST_SKIP() << "this processor has no 16-lane vectors: every detector runs the 8-lane loops";

    struct Range
    {
        float lowest, highest;
    };
    const Range ranges[] = {{36.0f, 84.0f}, {24.0f, 96.0f}, {41.3f, 77.9f}};
    for (const double rate : {44100.0, 48000.0, 96000.0, 192000.0})
    {
        const auto sung = concat(voice(rate, 0.35, testkit::vibrato(220.0, 40.0, 5.5)),
                                 concat(std::vector<float>(samples(rate, 0.03), 0.0f),
                                        voice(rate, 0.3, testkit::glide(90.0, 700.0, 0.0, 0.3))));
        std::vector<float> loud(samples(rate, 0.15));
        std::mt19937 random(5);
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        for (std::size_t i = 0; i < loud.size(); ++i)
            // Full-scale alternation under noise: the longest lags are strongly anti-correlated.
            loud[i] = i < loud.size() / 2 ? ((i % 2) == 0 ? 1.0f : -1.0f) : noise(random);
        const auto signal = concat(sung, loud);

        for (const Kind kind : {Kind::Live, Kind::Offline})
            for (const Range& range : ranges)
            {
                SCOPED_TRACE(kindName(kind) + " at " + std::to_string(int(rate)) + " Hz, range " +
                             std::to_string(range.lowest) + " to " + std::to_string(range.highest));
                auto settings = std::make_shared<testkit::FakeDetectorSettings>();
                settings->lowestDetectableNote = range.lowest;
                settings->highestDetectableNote = range.highest;
                const auto wide = makeDetector(kind, settings, rate);
                allowWideVectors(false);
                const auto narrow = makeDetector(kind, settings, rate);
                allowWideVectors(true);

                std::size_t voiced = 0;
                for (std::size_t i = 0; i < signal.size(); ++i)
                {
                    const auto expected = narrow->period(signal[i]);
                    ASSERT_EQ(wide->period(signal[i]), expected) << "sample " << i;
                    ASSERT_EQ(wide->refinedPeriod(), narrow->refinedPeriod()) << "sample " << i;
                    voiced += expected.has_value() ? 1u : 0u;
                }
                // The voice was tracked, not only searched for.
                EXPECT_GT(voiced, sung.size() / 2);
            }
    }
}

TEST(LivePitchDetector, BehavesLikeANewDetectorAfterReset)
{
    auto settings = std::make_shared<testkit::FakeDetectorSettings>();
    LivePitchDetector used(settings, 48000.0f);
    LivePitchDetector fresh(settings, 48000.0f);
    run(used, voice(48000.0, 0.25, testkit::steadyPitch(180.0)));
    used.reset();
    const auto signal = voice(48000.0, 0.3, testkit::vibrato(300.0, 60.0, 5.0));
    EXPECT_EQ(run(used, signal), run(fresh, signal));
}

namespace
{
// Equal harmonics 1 to harmonics of a fundamental whose period is a fractional number of samples.
std::vector<float> harmonicTone(double period, int harmonics, double rate, double seconds)
{
    std::vector<float> out(samples(rate, seconds));
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        double sum = 0.0;
        for (int h = 1; h <= harmonics; ++h)
            sum += std::cos(2.0 * M_PI * h * double(i) / period);
        out[i] = float(0.3 * sum / harmonics);
    }
    return out;
}

// Lag of the highest normalised autocorrelation of signal[start, start + length) in [lo, hi].
int plainAutocorrelationPeak(const std::vector<float>& signal, std::size_t start, std::size_t length, int lo, int hi)
{
    int best = lo;
    double bestValue = -2.0;
    for (int lag = lo; lag <= hi; ++lag)
    {
        double xy = 0, xx = 0, yy = 0;
        for (std::size_t i = start; i < start + length; ++i)
        {
            xy += double(signal[i]) * signal[i + std::size_t(lag)];
            xx += double(signal[i]) * signal[i];
            yy += double(signal[i + std::size_t(lag)]) * signal[i + std::size_t(lag)];
        }
        const double r = xy / std::sqrt(xx * yy);
        if (r > bestValue)
        {
            bestValue = r;
            best = lag;
        }
    }
    return best;
}
} // namespace

TEST(OfflinePitchDetector, FindsTheTruePeriodWhereTheAutocorrelationPeakIsAnOctaveLow)
{
    // A period of 68.5 samples (700.7 Hz at 48 kHz): the shortest whole-sample lag that repeats
    // exactly is two periods long, and a plain autocorrelation prefers it. The live detector
    // finds the half of that lag as deep a dip, and takes it.
    const double period = 68.5;
    for (double rate : {44100.0, 48000.0})
    {
        SCOPED_TRACE(rate);
        const auto signal = harmonicTone(period, 3, rate, 0.4);
        auto settings = std::make_shared<testkit::FakeDetectorSettings>();
        OfflinePitchDetector offline(settings, float(rate));
        LivePitchDetector live(settings, float(rate));
        const auto& pimpl = offline.getPimpl();

        EXPECT_NEAR(plainAutocorrelationPeak(signal, 8000, 2048, pimpl.getMinPeriod(), pimpl.getMaxPeriod()),
                    2 * period, 1.0);
        EXPECT_NEAR(run(live, signal).back().value_or(0), period, 1.0);

        const auto periods = run(offline, signal);
        for (std::size_t i = std::size_t(offline.getLatency()) + samples(rate, 0.1); i < periods.size(); ++i)
        {
            ASSERT_TRUE(periods[i].has_value()) << "sample " << i;
            ASSERT_LE(std::abs(*periods[i] - period), 1.0) << "sample " << i;
        }
    }
}

TEST(OfflinePitchDetector, ReportsTheInputItsLatencyEarlier)
{
    for (double rate : {44100.0, 48000.0, 96000.0})
    {
        SCOPED_TRACE(rate);
        auto settings = std::make_shared<testkit::FakeDetectorSettings>();
        LivePitchDetector live(settings, float(rate));
        OfflinePitchDetector offline(settings, float(rate));
        const auto signal = voice(rate, 0.6, [](double t) { return t < 0.3 ? 220.0 : 330.0; });
        const auto livePeriods = run(live, signal);
        const auto offlinePeriods = run(offline, signal);
        const auto jump = samples(rate, 0.3);
        const auto liveLost = firstWhere(livePeriods, jump, [](auto p) { return ! p.has_value(); });
        const auto offlineLost = firstWhere(offlinePeriods, jump, [](auto p) { return ! p.has_value(); });
        // Lock is lost at a tracking step, one every five samples.
        EXPECT_NEAR(double(offlineLost) - double(liveLost), offline.getLatency(), 5.0);
    }
}

TEST(OfflinePitchDetector, RejectsCandidatesBelowTheSpectralThreshold)
{
    auto settings = std::make_shared<testkit::FakeDetectorSettings>();
    const auto signal = voice(48000.0, 0.3, testkit::steadyPitch(262.0));
    for (float threshold : {0.6f, 100.0f})
    {
        settings->spectralThreshold = threshold;
        OfflinePitchDetector detector(settings, 48000.0f);
        const auto periods = run(detector, signal);
        const auto any = firstWhere(periods, 0, [](auto p) { return p.has_value(); });
        EXPECT_EQ(any < periods.size(), threshold < 1.0f) << threshold;
    }
}

TEST(OfflinePitchDetector, RefinesACoarseCandidateToTheAutocorrelationPeak)
{
    // A period of 203 samples; the coarse search can only offer multiples of 8.
    auto settings = std::make_shared<testkit::FakeDetectorSettings>();
    OfflinePitchDetector detector(settings, 48000.0f);
    auto& pimpl = static_cast<OfflinePitchDetectorPimpl&>(detector.getPimpl());
    run(detector, voice(48000.0, 0.2, testkit::steadyPitch(48000.0 / 203.0)));
    pimpl.shortWindow.invalidate();
    const std::vector<BuiltinPitchDetector::Pimpl::PitchCandidate> candidates = {{0, 0, 0, 200}};
    EXPECT_EQ(pimpl.choosePitchEstimationCandidate(candidates), 203);
}

TEST(OfflinePitchDetector, AcceptsNoCandidateOverASilentAnalysisWindow)
{
    auto settings = std::make_shared<testkit::FakeDetectorSettings>();
    OfflinePitchDetector detector(settings, 48000.0f);
    auto& pimpl = static_cast<OfflinePitchDetectorPimpl&>(detector.getPimpl());
    run(detector, std::vector<float>(4096, 0.0f));
    EXPECT_EQ(pimpl.choosePitchEstimationCandidate({{1000, 0, 0, 200}, {1000, 0, 0, 400}}), std::nullopt);
    EXPECT_EQ(pimpl.shortWindow.mean(), 0.0f);
}
