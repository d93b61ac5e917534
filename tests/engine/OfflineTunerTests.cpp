#include "AllocationGuard.h"
#include "BasicPitchCurveCorrector.h"
#include "FakeSettings.h"
#include "OfflinePitchDetector.h"
#include "OfflineSegmentSource.h"
#include "OfflineSynthesizer.h"
#include "OfflineTuner.h"
#include "PitchMeasure.h"
#include "ScriptedPitchDetector.h"
#include "VoiceGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace varnok_audio;

namespace
{

// The fake tuner settings plus what the offline detector reads, with the options' thresholds.
struct ChainSettings : public testkit::FakeTunerSettings, public OfflinePitchDetector::Settings
{
    float lowestDetectableNote = 36.0f;
    float highestDetectableNote = 84.0f;

    float getPeriodicityThreshold() const override { return 0.17f; }
    float getSilenceThreshold() const override { return 1e-7f; }
    float getLowestDetectableNote() const override { return lowestDetectableNote; }
    float getHighestDetectableNote() const override { return highestDetectableNote; }
    float getSpectralThreshold() const override { return 0.6f; }
};

// Opens up the tuner's own parts for the sizing and pair-selection tables.
class OfflineTunerProbe : public OfflineTuner
{
public:
    using OfflineTuner::getLookahead;
    using OfflineTuner::getMinInputBufferSize;
    using OfflineTuner::getMinOutputBufferSize;
    using OfflineTuner::getQueueCapacity;
    using OfflineTuner::getSegmentPairToSynth;
    using OfflineTuner::latency;
    using OfflineTuner::OfflineTuner;
};

constexpr float lowestNote = 24.0f;
constexpr float lowestFormantShift = -12.0f;

// The offline chain as the plug-in builds it: offline detector, offline tuner, basic corrector.
struct OfflineChain
{
    OfflineChain(std::shared_ptr<ChainSettings> settings, float rate)
        : corrector(std::make_shared<BasicPitchCurveCorrector>(settings, rate)),
          tuner(settings, rate, std::make_unique<OfflinePitchDetector>(settings, rate), corrector, lowestNote,
                lowestFormantShift)
    {
        tuner.initialize();
    }

    // Runs the input and then the latency in zeros; the result is aligned with the input.
    std::vector<float> run(const std::vector<float>& input)
    {
        const auto latency = static_cast<std::size_t>(tuner.getLatency());
        std::vector<float> raw(input.size() + latency);
        {
            testkit::AllocationGuard guard;
            for (std::size_t i = 0; i < raw.size(); ++i)
                raw[i] = tuner.process(i < input.size() ? input[i] : 0.0f, std::nullopt);
            processAllocations += guard.allocations();
        }
        return std::vector<float>(raw.begin() + static_cast<long>(latency), raw.end());
    }

    std::shared_ptr<BasicPitchCurveCorrector> corrector;
    OfflineTuner tuner;
    std::size_t processAllocations = 0;
};

std::vector<float> concat(std::initializer_list<std::vector<float>> parts)
{
    std::vector<float> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::vector<float> voice(double rate, double seconds, std::function<double(double)> pitch, double amplitude = 0.3,
                         std::vector<testkit::Formant> formants = testkit::VoiceRecipe().formants)
{
    testkit::VoiceRecipe recipe;
    recipe.sampleRate = rate;
    recipe.seconds = seconds;
    recipe.pitch = std::move(pitch);
    recipe.amplitude = [amplitude](double) { return amplitude; };
    recipe.formants = std::move(formants);
    return testkit::generateVoice(recipe);
}

std::vector<float> silence(double rate, double seconds)
{
    return std::vector<float>(static_cast<std::size_t>(rate * seconds), 0.0f);
}

std::vector<float> noise(double rate, double seconds, float amplitude)
{
    return testkit::whiteNoise(static_cast<std::size_t>(rate * seconds), amplitude);
}

double largestAbs(const std::vector<float>& x)
{
    double m = 0.0;
    for (float v : x)
        m = std::max(m, double(std::abs(v)));
    return m;
}

} // namespace

TEST(OfflineTuner, SizesItsRingsQueueAndLatencyFromTheDetectionRange)
{
    // Scripted detectors with the period ranges and latencies of the offline detector at each
    // decimation factor; reference 440 Hz, lowest note 24, formant-shift bound -12.
    struct Case
    {
        float rate;
        int detectorLatency, minPeriod, maxPeriod;
        int64_t lookahead;
        int synthesizerLatency;
        int tunerLatency, totalLatency;
        int64_t inputRing, outputRing, queueCapacity;
    };
    const Case cases[] = {
        {8000.0f, 256, 4, 120, 480, 489, 969, 1225, 2048, 1024, 363},
        {22050.0f, 512, 8, 240, 960, 1348, 2308, 2820, 4096, 4096, 409},
        {44100.0f, 1024, 16, 480, 1920, 2697, 4617, 5641, 8192, 8192, 409},
        {48000.0f, 1024, 16, 480, 1920, 2935, 4855, 5879, 8192, 8192, 424},
        {96000.0f, 2048, 32, 960, 3840, 5871, 9711, 11759, 16384, 16384, 424},
        {192000.0f, 4096, 64, 1920, 7680, 11742, 19422, 23518, 32768, 32768, 424},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rate);
        auto settings = std::make_shared<ChainSettings>();
        auto detector = std::make_unique<testkit::ScriptedPitchDetector>([](long long) { return std::nullopt; },
                                                                         c.detectorLatency, c.minPeriod, c.maxPeriod);
        OfflineTunerProbe tuner(settings, c.rate, std::move(detector),
                                std::make_shared<BasicPitchCurveCorrector>(settings, c.rate), lowestNote,
                                lowestFormantShift);
        tuner.initialize();
        EXPECT_EQ(tuner.getLookahead(), c.lookahead);
        EXPECT_EQ(OfflineSynthesizer::getLatency(lowestNote, lowestFormantShift, 440.0f, c.rate), c.synthesizerLatency);
        EXPECT_EQ(tuner.latency(), c.tunerLatency);
        EXPECT_EQ(tuner.getLatency(), c.totalLatency);
        // The input view starts behind the detector's latency, so the ring also holds that.
        EXPECT_EQ(nextPowerOfTwo(static_cast<uint64_t>(tuner.getMinInputBufferSize())), uint64_t(c.inputRing));
        EXPECT_GE(tuner.getMinInputBufferSize(), c.detectorLatency + 2 * c.lookahead + c.synthesizerLatency);
        EXPECT_EQ(tuner.getMinOutputBufferSize(), 2 * c.synthesizerLatency);
        EXPECT_EQ(nextPowerOfTwo(static_cast<uint64_t>(tuner.getMinOutputBufferSize())), uint64_t(c.outputRing));
        EXPECT_EQ(tuner.getQueueCapacity(), c.queueCapacity);
    }

    // The real chain, whose detector follows periods down to note 24 against A4 = 420 Hz (1424
    // samples at 44.1 kHz, 1552 at 48, 3104 at 96): its latency 4096 (8192 at 96 kHz) on top of
    // the tuner's.
    for (const auto& [rate, latency] :
         {std::pair{44100.0f, 12489}, std::pair{48000.0f, 13239}, std::pair{96000.0f, 26479}})
    {
        OfflineChain chain(std::make_shared<ChainSettings>(), rate);
        EXPECT_EQ(chain.tuner.getLatency(), latency) << rate;
    }
}

TEST(OfflineSegmentSource, CutsConsecutiveSegmentsFromThePeriodsDetectedAfterThem)
{
    auto ring = std::make_shared<CircularBuffer<float>>(4096);
    const BufferView<float> input(ring, 0, 4096);
    const int maxPeriod = 480; // delay 960

    // Silence: 100-sample unvoiced segments; the first at the first sample, the first pair at the 101st.
    {
        OfflineSegmentSource source(input, maxPeriod);
        EXPECT_EQ(source.getLatency(), 960);
        std::vector<int> pairCalls;
        for (int n = 0; n < 301; ++n)
            if (auto pair = source.process(std::nullopt))
            {
                pairCalls.push_back(n);
                EXPECT_FALSE(pair->isVoiced());
                EXPECT_EQ(pair->getLeft().getLength(), 100);
                EXPECT_EQ(pair->getRight().getFirstSampleAge(), 959);
                EXPECT_EQ(pair->getRight().getLastSampleAge(), 860);
                EXPECT_EQ(pair->getLeft().getLastSampleAge(), 960); // the left ends where the right begins
            }
        EXPECT_EQ(pairCalls, (std::vector<int>{100, 200, 300}));
    }

    // One detection of period 150 at sample 1041 marks the slots 1040, 891 and 741. The cut at
    // sample 2000 reads slot 1040 (960 samples back) and is voiced with 150 samples; the next
    // cut, at 2150, reads an unmarked slot.
    {
        OfflineSegmentSource source(input, maxPeriod);
        std::vector<std::pair<int, int>> voicedCuts; // (sample, length) of each voiced right segment
        for (int n = 0; n < 2400; ++n)
            if (auto pair = source.process(n == 1041 ? std::optional<int>(150) : std::nullopt))
                if (pair->getRight().isVoiced())
                    voicedCuts.emplace_back(n, pair->getRight().getLength());
        EXPECT_EQ(voicedCuts, (std::vector<std::pair<int, int>>{{2000, 150}}));
    }
}

TEST(OfflineTuner, PicksTheNewestDuePairButNeverSkipsAnUnusedUnvoicedOne)
{
    // 44.1 kHz ranges with a scripted detector of latency 0: lookahead 1920, cuts 960 behind the
    // newest sample, input view 8192. Pair j of the opening silence is queued at call 100 (j + 1)
    // with its oldest sample 1059 old and is due 861 calls later. With a period of 150 from the
    // start, cuts are voiced from call 1000 on (the slots before the start were never marked): the
    // unvoiced/voiced pair is due at 1861, the voiced pairs at 1961 + 150 k.
    using Renders = std::function<bool(int call)>;
    const Renders everyCall = [](int) { return true; };
    const Renders never = [](int) { return false; };
    struct Case
    {
        const char* what;
        std::optional<int> period;
        Renders renders;
        int call;
        std::optional<int> firstAge; // of the returned pair; empty = none
        bool voiced;
    };
    const Case cases[] = {
        {"nothing is due before the lookahead", std::nullopt, everyCall, 960, std::nullopt, false},
        {"the first pair is due when its oldest sample is exactly the lookahead old", std::nullopt, everyCall, 961,
         1920, false},
        {"between renders the used pair keeps being returned", std::nullopt, everyCall, 1060, 2019, false},
        {"after a render used it, the next due pair takes over", std::nullopt, everyCall, 1061, 1920, false},
        {"an unvoiced pair no render has used blocks every newer one", std::nullopt, never, 1500, 2459, false},
        {"used once, it gives way; the next unvoiced pair waits for its own render", std::nullopt,
         [](int call) { return call == 961; }, 1100, 1959, false},
        {"a voiced pair is due at the lookahead too", 150, everyCall, 1961, 1920, true},
        {"and is returned until the next one is due", 150, everyCall, 2110, 2069, true},
        {"without renders the newest due voiced pair wins, older ones are skipped", 150,
         [](int call) { return call <= 1961; }, 2500, 2009, true},
        {"a pair whose oldest sample has left the input view is dropped", 150, never, 7232, 8191, false},
        {"... and the next one is returned", 150, never, 7233, 8092, false},
        // Period 16: a pair every 16 samples fills the 409 places at call 7416; the append at 7432
        // drops the oldest (queued at 300), one call before it would have left the view.
        {"a full queue drops its oldest pair", 16, never, 7431, 8190, false},
        {"... so the one after it is returned", 16, never, 7432, 8091, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto settings = std::make_shared<ChainSettings>();
        const std::optional<int> period = c.period;
        auto detector =
            std::make_unique<testkit::ScriptedPitchDetector>([period](long long) { return period; }, 0, 16, 480);
        OfflineTunerProbe tuner(settings, 44100.0f, std::move(detector),
                                std::make_shared<BasicPitchCurveCorrector>(settings, 44100.0f), lowestNote,
                                lowestFormantShift);
        tuner.initialize();
        const SpeechSegmentPair* pair = nullptr;
        for (int call = 0; call <= c.call; ++call)
            pair = tuner.getSegmentPairToSynth(c.period, c.renders(call));
        ASSERT_EQ(pair != nullptr, c.firstAge.has_value());
        if (pair)
        {
            EXPECT_EQ(pair->getFirstSampleAge(), *c.firstAge);
            EXPECT_EQ(pair->isVoiced(), c.voiced);
        }
    }
}

TEST(OfflineTuner, DelaysInputByExactlyItsLatencyWithoutCorrection)
{
    for (const double rate : {44100.0, 48000.0})
    {
        SCOPED_TRACE(rate);
        auto settings = std::make_shared<ChainSettings>();
        settings->correctionAmount = 0.0f;
        settings->transitionTime = 0.02f;
        // Voiced notes, glides and vibrato between silence and noise, so pairs of every kind pass.
        const auto input = concat({silence(rate, 0.1), voice(rate, 0.6, testkit::vibrato(196.0, 40.0, 5.5)),
                                   noise(rate, 0.2, 0.1f), voice(rate, 0.5, testkit::glide(150.0, 330.0, 0.1, 0.4)),
                                   silence(rate, 0.2), voice(rate, 0.3, testkit::steadyPitch(262.0))});
        OfflineChain chain(settings, float(rate));
        const auto output = chain.run(input);

        double worst = 0.0;
        std::size_t worstAt = 0;
        for (std::size_t i = 0; i < input.size(); ++i)
            if (std::abs(double(output[i]) - input[i]) > worst)
            {
                worst = std::abs(double(output[i]) - input[i]);
                worstAt = i;
            }
        EXPECT_LT(worst, 1e-5) << "at sample " << worstAt;
        EXPECT_GT(largestAbs(output), 0.1);
    }
}

TEST(OfflineTuner, CorrectsAVoiceToTheNearestNoteAtFullCorrection)
{
    struct Case
    {
        double rate;
        int note;
        double centsOff;
    };
    const Case cases[] = {{44100.0, 55, 35.0}, {44100.0, 48, -42.0}, {48000.0, 55, -30.0}, {48000.0, 48, 45.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, note " << c.note << ", " << c.centsOff << " cents");
        auto settings = std::make_shared<ChainSettings>();
        settings->retuneSpeed = 0.0f;
        settings->correctionAmount = 1.0f;
        settings->transitionTime = 0.05f;
        const double sung = testkit::noteToHz(c.note + c.centsOff / 100.0);
        const double onset = 0.2, seconds = 1.2;
        const auto input = concat({silence(c.rate, onset), voice(c.rate, seconds, testkit::steadyPitch(sung))});

        OfflineChain chain(settings, float(c.rate));
        const auto output = chain.run(input);
        EXPECT_EQ(chain.processAllocations, 0u);

        // Steady frames: from the transition time (plus the detector's settling) after the onset
        // to just before the end.
        const auto window = static_cast<std::size_t>(0.04 * c.rate);
        const auto from = static_cast<std::size_t>((onset + 0.15) * c.rate);
        const auto to = input.size() - static_cast<std::size_t>(0.05 * c.rate);
        int frames = 0;
        for (std::size_t start = from; start + window <= to; start += window / 2)
        {
            const auto hz = testkit::measurePitch(output, c.rate, start, window);
            ASSERT_TRUE(hz.has_value()) << "no pitch at " << start;
            EXPECT_NEAR(testkit::hzToNote(*hz), c.note, 0.05) << "at " << start;
            ++frames;
        }
        EXPECT_GT(frames, 20);
        EXPECT_NEAR(testkit::rmsDb(output, from, to - from), testkit::rmsDb(input, from, to - from), 1.0);
    }
}

TEST(OfflineTuner, FormantCorrectionKeepsTheFirstFormantWhereItWas)
{
    // A voice on A2 moved up four semitones: only C#3 is allowed.
    struct Case
    {
        double rate;
        float formantCorrection;
        double expectedRatio; // output F1 / input F1
    };
    const double shift = std::pow(2.0, 4.0 / 12.0);
    const Case cases[] = {{44100.0, 1.0f, 1.0}, {44100.0, 0.0f, shift}, {48000.0, 1.0f, 1.0}, {48000.0, 0.0f, shift}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, formant correction " << c.formantCorrection);
        auto settings = std::make_shared<ChainSettings>();
        settings->noteStates.fill(1);
        settings->noteStates[49] = 0;
        settings->retuneSpeed = 0.0f;
        settings->transitionTime = 0.02f;
        settings->formantCorrection = c.formantCorrection;
        // An "ah" with a pronounced first formant, so its position reads clearly off the harmonics.
        const std::vector<testkit::Formant> ah = {{700.0, 70.0, 2.0}, {1220.0, 120.0, 0.5}, {2600.0, 160.0, 0.25}};
        const auto input = concat({silence(c.rate, 0.1), voice(c.rate, 1.0, testkit::steadyPitch(110.0), 0.3, ah)});

        OfflineChain chain(settings, float(c.rate));
        const auto output = chain.run(input);

        const auto start = static_cast<std::size_t>(0.4 * c.rate);
        const auto length = static_cast<std::size_t>(0.5 * c.rate);
        const auto pitch = testkit::measurePitch(output, c.rate, start, 4096);
        ASSERT_TRUE(pitch.has_value());
        EXPECT_NEAR(testkit::hzToNote(*pitch), 49.0, 0.1);
        const double before = testkit::firstFormantHz(input, c.rate, start, length);
        const double after = testkit::firstFormantHz(output, c.rate, start, length);
        EXPECT_NEAR(before, 700.0, 60.0);
        EXPECT_NEAR(after / before, c.expectedRatio, 0.06) << before << " Hz -> " << after << " Hz";
    }
}

TEST(OfflineTuner, PassesSilenceAndUnvoicedStretchesWithoutClicks)
{
    for (const double rate : {44100.0, 48000.0})
    {
        SCOPED_TRACE(rate);
        auto settings = std::make_shared<ChainSettings>();
        settings->retuneSpeed = 0.0f;
        settings->transitionTime = 0.03f;

        // Silence stays exactly silent.
        {
            OfflineChain chain(settings, float(rate));
            EXPECT_EQ(largestAbs(chain.run(silence(rate, 1.0))), 0.0);
        }

        // Voiced stretches 35 cents sharp, corrected, cut by silence and noise. Voice onsets and
        // releases are abrupt, so the input's own largest step is at a voiced/unvoiced boundary.
        const auto sharp = testkit::steadyPitch(testkit::noteToHz(57.35));
        const auto input =
            concat({silence(rate, 0.2), voice(rate, 0.4, sharp), silence(rate, 0.15), noise(rate, 0.3, 0.05f),
                    voice(rate, 0.4, sharp), noise(rate, 0.2, 0.05f), silence(rate, 0.2)});
        OfflineChain chain(settings, float(rate));
        const auto output = chain.run(input);
        const double inputStep = testkit::maxStep(input, 0, input.size());
        EXPECT_LE(testkit::maxStep(output, 0, output.size()), 1.05 * inputStep);

        // The noise itself passes unchanged, since unvoiced pairs are rendered at their own length;
        // after a corrected stretch it may lag by up to the last output period.
        const auto noiseFrom = static_cast<std::size_t>(0.8 * rate);
        const auto noiseTo = static_cast<std::size_t>(1.0 * rate);
        double best = 1.0;
        for (std::size_t lag = 0; lag <= 480; ++lag)
        {
            double worst = 0.0;
            for (std::size_t i = noiseFrom; i < noiseTo && worst < best; ++i)
                worst = std::max(worst, std::abs(double(output[i + lag]) - input[i]));
            best = std::min(best, worst);
        }
        EXPECT_LT(best, 1e-5);
    }
}

TEST(OfflineTuner, ResetRestartsTheDelayedSignalAfterOneLatency)
{
    const double rate = 44100.0;
    auto settings = std::make_shared<ChainSettings>();
    settings->correctionAmount = 0.0f;
    const auto input = voice(rate, 1.5, testkit::vibrato(220.0, 30.0, 5.0));
    const std::size_t resetAt = 30000;

    OfflineChain chain(settings, float(rate));
    const auto latency = static_cast<std::size_t>(chain.tuner.getLatency());
    double worst = 0.0;
    for (std::size_t i = 0; i < input.size(); ++i)
    {
        if (i == resetAt)
            chain.tuner.reset();
        const float out = chain.tuner.process(input[i], std::nullopt);
        if (i < resetAt)
            continue;
        // Everything sung before the reset is forgotten.
        const float expected = i >= resetAt + latency ? input[i - latency] : 0.0f;
        worst = std::max(worst, std::abs(double(out) - expected));
    }
    EXPECT_LT(worst, 1e-5);
}

TEST(OfflineTuner, StaysBoundedWithExtremeTargetsAndFormantShifts)
{
    // Targets far from the sung note (the only legal note far below or above), the largest
    // pitch shifts, the lowest formant shift and no formant correction: output periods beyond
    // what the rings are sized for, grains stretched far out. Nothing allocates, and the output
    // neither runs away nor clicks.
    struct Case
    {
        const char* what;
        int onlyNote;
        float pitchShift, formantShift, formantCorrection;
    };
    const Case cases[] = {
        {"lowest legal note, formants down an octave", 24, 0.0f, -12.0f, 0.0f},
        {"note 0 shifted down an octave", 0, -12.0f, -12.0f, 0.0f},
        {"note 0, formants kept", 0, -12.0f, 0.0f, 1.0f},
        {"highest note shifted up an octave", 119, 12.0f, 12.0f, 0.0f},
        {"highest note, formants down", 119, 12.0f, -12.0f, 0.5f},
    };
    for (const double rate : {44100.0, 48000.0})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << rate << " Hz: " << c.what);
            auto settings = std::make_shared<ChainSettings>();
            settings->noteStates.fill(1);
            settings->noteStates[static_cast<std::size_t>(c.onlyNote)] = 0;
            settings->pitchShift = c.pitchShift;
            settings->formantShift = c.formantShift;
            settings->formantCorrection = c.formantCorrection;
            settings->retuneSpeed = 0.0f;
            // Octave jumps of the sung pitch give pairs of very unequal segments.
            const auto input =
                concat({voice(rate, 0.5, testkit::glide(90.0, 700.0, 0.1, 0.4)), noise(rate, 0.1, 0.05f),
                        voice(rate, 0.3, [](double t) { return std::fmod(t, 0.1) < 0.05 ? 110.0 : 220.0; }),
                        silence(rate, 0.1), voice(rate, 0.3, testkit::steadyPitch(660.0))});

            OfflineChain chain(settings, float(rate));
            const auto output = chain.run(input);
            EXPECT_EQ(chain.processAllocations, 0u);
            for (float v : output)
                ASSERT_TRUE(std::isfinite(v));
            // Grains far denser than the sung periods raise the level, but nothing runs away, and
            // no step stands out against the level the way a cut-off grain would.
            const double peak = largestAbs(output);
            EXPECT_LT(peak, 20.0 * largestAbs(input));
            EXPECT_LT(testkit::maxStep(output, 0, output.size()) / peak,
                      2.0 * testkit::maxStep(input, 0, input.size()) / largestAbs(input));
        }
}
