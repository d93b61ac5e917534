#include "AllocationGuard.h"
#include "BasicPitchCurveCorrector.h"
#include "FakeDetectorSettings.h"
#include "FakeSettings.h"
#include "LivePitchDetector.h"
#include "LiveSegmentSource.h"
#include "LiveSynthesizer.h"
#include "LiveTuner.h"
#include "PitchMeasure.h"
#include "ScriptedPitchDetector.h"
#include "VoiceGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace varnok_audio;

namespace
{

constexpr float lowestNote = 24.0f;
constexpr float lowestFormantShift = -12.0f;

// A live tuner whose pair choice and ring requests can be watched, and whose target a test can
// replace the way a held MIDI note does.
class ProbeLiveTuner : public LiveTuner
{
public:
    using LiveTuner::getMinInputBufferSize;
    using LiveTuner::getMinOutputBufferSize;
    using LiveTuner::LiveTuner;

    std::optional<float> targetOverride;
    std::optional<SpeechSegmentPair> lastPair;
    long long pairsReturned = 0;
    // Renders that the bounds alone took, with nothing due.
    long long idleRenders = 0;

    // Every render done in full, as before there were bounds.
    void renderEverySampleInFull() noexcept { rendersOnEverySample = false; }

protected:
    std::optional<int64_t> processIdleSegmentPair(const BufferView<float>& output, const SpeechSegmentPair& pair,
                                                  const TunerRenderBounds& bounds) override
    {
        const auto hold = LiveTuner::processIdleSegmentPair(output, pair, bounds);
        idleRenders += hold ? 1 : 0;
        return hold;
    }

    const SpeechSegmentPair* getSegmentPairToSynth(std::optional<int> period, bool holdExpired) override
    {
        const SpeechSegmentPair* pair = LiveTuner::getSegmentPairToSynth(period, holdExpired);
        if (pair)
        {
            ++pairsReturned;
            lastPair = *pair;
        }
        else
            lastPair.reset();
        return pair;
    }

    std::optional<float> getTargetNote(std::optional<float> inputNote) override
    {
        const auto target = LiveTuner::getTargetNote(inputNote);
        return inputNote && targetOverride ? targetOverride : target;
    }
};

// Detector, tuner and corrector over one set of settable settings.
struct Chain
{
    explicit Chain(double rate, std::unique_ptr<PitchDetector> detector = {})
        : sampleRate(rate), settings(std::make_shared<testkit::FakeTunerSettings>())
    {
        if (! detector)
            detector = std::make_unique<LivePitchDetector>(std::make_shared<testkit::FakeDetectorSettings>(),
                                                           static_cast<float>(sampleRate));
        corrector = std::make_shared<BasicPitchCurveCorrector>(settings, static_cast<float>(sampleRate));
        tuner = std::make_unique<ProbeLiveTuner>(settings, static_cast<float>(sampleRate), std::move(detector),
                                                 corrector, lowestNote, lowestFormantShift);
        tuner->initialize();
    }

    std::vector<float> run(const std::vector<float>& input)
    {
        std::vector<float> output(input.size());
        for (std::size_t i = 0; i < input.size(); ++i)
            output[i] = tuner->process(input[i], std::nullopt);
        return output;
    }

    double sampleRate;
    std::shared_ptr<testkit::FakeTunerSettings> settings;
    std::shared_ptr<BasicPitchCurveCorrector> corrector;
    std::unique_ptr<ProbeLiveTuner> tuner;
};

std::unique_ptr<testkit::ScriptedPitchDetector> scripted(testkit::ScriptedPitchDetector::Script script, int latency = 0)
{
    return std::make_unique<testkit::ScriptedPitchDetector>(std::move(script), latency, 16, 480);
}

// A steady voice whose level swells, so that every period differs and a delay is unambiguous.
std::vector<float> swellingVoice(double sampleRate, double hz, double seconds)
{
    testkit::VoiceRecipe recipe;
    recipe.sampleRate = sampleRate;
    recipe.seconds = seconds;
    recipe.pitch = testkit::steadyPitch(hz);
    recipe.amplitude = [](double t) { return 0.3 + 0.15 * std::sin(2.0 * M_PI * 3.0 * t); };
    return testkit::generateVoice(recipe);
}

std::vector<float> steadyVoice(double sampleRate, double hz, double seconds)
{
    testkit::VoiceRecipe recipe;
    recipe.sampleRate = sampleRate;
    recipe.seconds = seconds;
    recipe.pitch = testkit::steadyPitch(hz);
    return testkit::generateVoice(recipe);
}

// Residual of output against the input delayed by lag, in dB below the input, over [from, to).
double residualDb(const std::vector<float>& output, const std::vector<float>& input, std::size_t lag, std::size_t from,
                  std::size_t to)
{
    double error = 0.0, power = 0.0;
    for (std::size_t n = from; n < to; ++n)
    {
        const double d = double(output[n]) - input[n - lag];
        error += d * d;
        power += double(input[n - lag]) * input[n - lag];
    }
    return 10.0 * std::log10(std::max(error, 1e-30) / std::max(power, 1e-30));
}

// The delay in [minLag, maxLag] at which output best matches the input over [from, to).
std::size_t bestLag(const std::vector<float>& output, const std::vector<float>& input, std::size_t minLag,
                    std::size_t maxLag, std::size_t from, std::size_t to)
{
    std::size_t best = minLag;
    double bestDb = 1e9;
    for (std::size_t lag = minLag; lag <= maxLag; ++lag)
    {
        const double db = residualDb(output, input, lag, from, to);
        if (db < bestDb)
        {
            bestDb = db;
            best = lag;
        }
    }
    return best;
}

double centsBetween(double note, double target)
{
    return 100.0 * (note - target);
}

} // namespace

TEST(LiveTuner, SizesRingsAndChoosesPairsAsCalculated)
{
    struct Case
    {
        std::string what;
        long long measured;
        long long expected;
    };
    std::vector<Case> cases;

    struct RingCase
    {
        double rate;
        int longestPeriod;
        long long outputRequest, outputRing, inputRequest, inputRing;
    };
    // Lowest note 24 with formant shift -12 at A4 = 440 Hz. Unvoiced segments are 100 samples
    // whatever the detector's range, so the input ring holds four of them at least.
    const RingCase rings[] = {{44100.0, 480, 2697, 4096, 1920, 2048},
                              {96000.0, 960, 5871, 8192, 3840, 4096},
                              {8000.0, 20, 489, 512, 400, 512}};
    for (const auto& r : rings)
    {
        Chain chain(r.rate, std::make_unique<testkit::ScriptedPitchDetector>(
                                [](long long) { return std::optional<int>(); }, 0, 16, r.longestPeriod));
        const std::string label =
            " at " + std::to_string(int(r.rate)) + " Hz, longest period " + std::to_string(r.longestPeriod);
        const int64_t output = chain.tuner->getMinOutputBufferSize();
        const int64_t input = chain.tuner->getMinInputBufferSize();
        cases.push_back({"output ring request" + label, output, r.outputRequest});
        cases.push_back(
            {"output ring" + label, static_cast<long long>(nextPowerOfTwo(uint64_t(output))), r.outputRing});
        cases.push_back({"input ring request" + label, input, r.inputRequest});
        cases.push_back({"input ring" + label, static_cast<long long>(nextPowerOfTwo(uint64_t(input))), r.inputRing});
        cases.push_back({"latency" + label, chain.tuner->getLatency(), 0});
    }

    {
        // Period 200 from the first sample: a pair at once, the next one a period later.
        Chain chain(48000.0, scripted([](long long) { return 200; }));
        chain.settings->correctionAmount = 0.0f;
        const auto input = swellingVoice(48000.0, 240.0, 0.05);
        long long firstPairSample = -1, secondPairSample = -1, leadingDry = -1, fadeEnd = -1;
        std::optional<SpeechSegmentPair> first;
        for (std::size_t n = 0; n < input.size(); ++n)
        {
            const long long before = chain.tuner->pairsReturned;
            const float y = chain.tuner->process(input[n], std::nullopt);
            if (leadingDry < 0 && y != input[n])
                leadingDry = static_cast<long long>(n);
            if (fadeEnd < 0 && chain.tuner->getSynthesizer()->getFadeCount() == 0)
                fadeEnd = static_cast<long long>(n);
            const bool fresh = chain.tuner->lastPair && chain.tuner->lastPair->getLastSampleAge() == 0;
            if (chain.tuner->pairsReturned > before && fresh)
            {
                if (firstPairSample < 0)
                {
                    firstPairSample = static_cast<long long>(n);
                    first = chain.tuner->lastPair;
                }
                else if (secondPairSample < 0)
                    secondPairSample = static_cast<long long>(n);
            }
        }
        ASSERT_TRUE(first);
        cases.push_back({"first pair at sample", firstPairSample, 0});
        cases.push_back({"first pair, left first age", first->getFirstSampleAge(), 399});
        cases.push_back({"first pair, left last age", first->getCentralSampleAge(), 200});
        cases.push_back({"first pair, right first age", first->getRight().getFirstSampleAge(), 199});
        cases.push_back({"first pair, right last age", first->getLastSampleAge(), 0});
        cases.push_back({"samples to the second pair", secondPairSample - firstPairSample, 200});
        // The first grain's centre is at output position 199: the unprocessed signal alone plays
        // up to and including it (sample 199), then the fade-out runs 199 more samples.
        cases.push_back({"leading samples of unprocessed input", leadingDry, 200});
        cases.push_back({"sample at which the entry fade ends", fadeEnd, 398});
    }

    for (const float formantShift : {0.0f, 2.0f})
    {
        Chain chain(48000.0, scripted([](long long) { return std::nullopt; }));
        chain.settings->formantShift = formantShift;
        const auto input = testkit::whiteNoise(1000, 0.1f);
        long long lengthOk = 1;
        for (float x : input)
        {
            chain.tuner->process(x, std::nullopt);
            if (chain.tuner->lastPair && chain.tuner->lastPair->getLeft().getLength() != 100)
                lengthOk = 0;
        }
        const std::string label = formantShift == 0.0f ? "no formant shift" : "formant shift 2";
        cases.push_back({"unvoiced segments are 100 long, " + label, lengthOk, 1});
        cases.push_back(
            {"pairs in 1000 unvoiced samples, " + label, chain.tuner->pairsReturned, formantShift == 0.0f ? 10 : 1000});
    }

    {
        // After a reset the input passes at the detector's latency until the first grain centre.
        Chain chain(48000.0, scripted([](long long) { return std::nullopt; }, 3));
        const auto input = testkit::whiteNoise(2000, 0.1f);
        chain.run(input);
        chain.tuner->reset();
        long long leading = 0;
        for (std::size_t n = 0; n < 500; ++n)
        {
            const float y = chain.tuner->process(input[n], std::nullopt);
            const float expected = n >= 3 ? input[n - 3] : 0.0f;
            if (leading == static_cast<long long>(n) && y == expected)
                ++leading;
        }
        cases.push_back({"leading samples after reset at detector latency 3", leading, 100});
        // The first unvoiced pair is a grain centred 99 samples ahead; after it the input plays
        // at the age of that grain's centre.
        cases.push_back(
            {"unprocessed delay after the first unvoiced pair", chain.tuner->getSynthesizer()->getDryAge(), 199});
    }

    for (const auto& c : cases)
        EXPECT_EQ(c.measured, c.expected) << c.what;
}

TEST(LiveTuner, WithNoCorrectionPlaysTheVoiceThreePeriodsLateFromAReset)
{
    // From a reset with the voice present at once, each grain repeats the input two periods
    // behind its centre, which lies one period ahead: the lag is 3L - 2.
    struct Case
    {
        double rate;
        int period;
    };
    for (const auto& c : {Case{44100.0, 200}, Case{48000.0, 200}, Case{44100.0, 300}, Case{48000.0, 327}})
    {
        const int period = c.period;
        Chain chain(c.rate, scripted([period](long long) { return period; }));
        chain.settings->correctionAmount = 0.0f;
        const auto input = swellingVoice(c.rate, c.rate / period, 0.5);
        const auto output = chain.run(input);

        const auto lag = static_cast<std::size_t>(3 * period - 2);
        double worst = 0.0;
        for (std::size_t n = lag + 2 * std::size_t(period); n < input.size(); ++n)
            worst = std::max(worst, std::abs(double(output[n]) - input[n - lag]));
        EXPECT_LT(worst, 1e-5) << c.rate << " Hz, period " << period;
    }
}

TEST(LiveTuner, WithNoCorrectionTheLiveChainKeepsAConstantLagOfAboutThreePeriods)
{
    for (const double rate : {44100.0, 48000.0})
    {
        Chain chain(rate);
        chain.settings->correctionAmount = 0.0f;
        const std::size_t period = 200;
        const auto input = swellingVoice(rate, rate / double(period), 1.0);
        const auto output = chain.run(input);

        // The lag is two periods and the phase between the cutting of pairs and the writing of
        // grains: it settles when the voice is first tracked and holds from then on.
        const std::size_t window = 4096;
        std::vector<std::size_t> lags;
        for (std::size_t from = 12000; from + window <= input.size(); from += 6000)
        {
            const std::size_t lag = bestLag(output, input, period, 4 * period, from, from + window);
            lags.push_back(lag);
            EXPECT_LT(residualDb(output, input, lag, from, from + window), -40.0) << rate << " Hz at " << from;
        }
        ASSERT_FALSE(lags.empty());
        for (std::size_t lag : lags)
        {
            EXPECT_EQ(lag, lags.front()) << rate << " Hz";
            EXPECT_GE(lag, 2 * period - 1) << rate << " Hz";
            EXPECT_LE(lag, 3 * period - 2) << rate << " Hz";
        }
    }
}

TEST(LiveTuner, CorrectsAnOffKeyVoiceToTheNearestNoteAtTheInputLevel)
{
    struct Case
    {
        double rate;
        double sungNote;
        double target;
    };
    // Low voices: segments and grain spacing are whole samples, and above about 170 Hz their
    // rounding alone can reach 5 cents (about 865 / period cents).
    const Case cases[] = {{44100.0, 45.35, 45.0}, {44100.0, 47.58, 48.0}, {44100.0, 50.35, 50.0},
                          {48000.0, 45.58, 46.0}, {48000.0, 49.35, 49.0}, {48000.0, 51.65, 52.0}};
    for (const auto& c : cases)
    {
        Chain chain(c.rate);
        chain.settings->retuneSpeed = 0.0f;
        chain.settings->correctionAmount = 1.0f;
        chain.settings->transitionTime = 0.05f;
        const auto input = steadyVoice(c.rate, testkit::noteToHz(c.sungNote), 1.2);
        std::vector<float> output(input.size());
        {
            testkit::AllocationGuard guard;
            for (std::size_t i = 0; i < input.size(); ++i)
                output[i] = chain.tuner->process(input[i], std::nullopt);
            EXPECT_EQ(guard.allocations(), 0u);
        }

        // Steady frames: after detection, the transition time and three periods of lag.
        const auto from = static_cast<std::size_t>(0.25 * c.rate);
        const std::size_t window = 2048, hop = 1024;
        const std::vector<float> steadyOutput(output.begin() + long(from), output.end());
        const auto notes = testkit::measureNoteTrack(steadyOutput, c.rate, window, hop);
        ASSERT_GT(notes.size(), 10u);
        for (std::size_t i = 0; i < notes.size(); ++i)
        {
            ASSERT_TRUE(notes[i]) << c.rate << " Hz, sung " << c.sungNote << ", frame " << i;
            EXPECT_LT(std::abs(centsBetween(*notes[i], c.target)), 5.0)
                << c.rate << " Hz, sung " << c.sungNote << ", frame " << i << ": " << *notes[i];
        }
        const std::size_t length = input.size() - from;
        EXPECT_NEAR(testkit::rmsDb(output, from, length), testkit::rmsDb(input, from, length), 1.0)
            << c.rate << " Hz, sung " << c.sungNote;
    }
}

TEST(LiveTuner, FormantCorrectionKeepsTheFirstFormantWhileThePitchMoves)
{
    const double shift = 4.0;
    for (const double rate : {44100.0, 48000.0})
    {
        const auto input = steadyVoice(rate, testkit::noteToHz(50.0), 1.0);
        const std::size_t from = static_cast<std::size_t>(0.4 * rate), length = 8192;
        const double inputFormant = testkit::firstFormantHz(input, rate, from, length);
        const double inputNote = testkit::hzToNote(*testkit::measurePitch(input, rate, from, length));

        for (const float formantCorrection : {1.0f, 0.0f})
        {
            Chain chain(rate);
            chain.settings->pitchShift = float(shift);
            chain.settings->formantCorrection = formantCorrection;
            const auto output = chain.run(input);

            const auto hz = testkit::measurePitch(output, rate, from, length);
            ASSERT_TRUE(hz) << rate << " Hz, formant correction " << formantCorrection;
            EXPECT_NEAR(testkit::hzToNote(*hz) - inputNote, shift, 0.1) << rate << " Hz";

            // Preserved, the envelope stays; resampled, it moves up with the pitch.
            const double ratio = testkit::firstFormantHz(output, rate, from, length) / inputFormant;
            const double expected = formantCorrection == 1.0f ? 1.0 : std::exp2(shift / 12.0);
            EXPECT_NEAR(ratio, expected, 0.08) << rate << " Hz, formant correction " << formantCorrection;
        }
    }
}

TEST(LiveTuner, PassesUnvoicedInputAndSilenceWithoutClicks)
{
    struct Case
    {
        std::string what;
        std::function<std::vector<float>(double rate)> make;
    };
    const Case cases[] = {
        {"silence", [](double rate) { return std::vector<float>(std::size_t(rate), 0.0f); }},
        {"noise", [](double rate) { return testkit::whiteNoise(std::size_t(rate), 0.2f); }},
        {"silence, voice, silence",
         [](double rate)
         {
             testkit::VoiceRecipe recipe;
             recipe.sampleRate = rate;
             recipe.pitch = testkit::gated(testkit::steadyPitch(180.0), 0.2, 0.7);
             return testkit::generateVoice(recipe);
         }},
        {"noise, voice, noise",
         [](double rate)
         {
             testkit::VoiceRecipe recipe;
             recipe.sampleRate = rate;
             recipe.pitch = testkit::gated(testkit::vibrato(200.0, 30.0, 5.0), 0.3, 0.6);
             auto v = testkit::generateVoice(recipe);
             const auto hiss = testkit::whiteNoise(v.size(), 0.05f);
             for (std::size_t i = 0; i < v.size(); ++i)
             {
                 const double t = double(i) / rate;
                 if (t < 0.3 || t >= 0.6)
                     v[i] += hiss[i];
             }
             return v;
         }},
    };
    for (const double rate : {44100.0, 48000.0})
        for (const auto& c : cases)
        {
            Chain chain(rate);
            chain.settings->correctionAmount = 1.0f;
            const auto input = c.make(rate);
            const auto output = chain.run(input);
            // A switch between two delays without a fade jumps by up to the signal's amplitude,
            // many times its largest step; the crossings may only shape the level a little.
            const double inputStep = testkit::maxStep(input, 0, input.size());
            EXPECT_LE(testkit::maxStep(output, 0, output.size()), inputStep * 1.5 + 1e-9)
                << c.what << " at " << rate << " Hz";
            if (c.what == "silence")
            {
                EXPECT_TRUE(std::all_of(output.begin(), output.end(), [](float y) { return y == 0.0f; }));
            }
            if (c.what == "noise")
            {
                // Once the first unvoiced pair has passed, the input plays 199 samples late.
                EXPECT_LT(residualDb(output, input, 199, 1000, input.size()), -120.0) << rate << " Hz";
            }
        }
}

TEST(LiveTuner, HardOnsetsNeverRaiseTheLevel)
{
    // A tone that starts at once, after silence or hiss: the first voiced segment is cut next to
    // an unvoiced one of 100 samples, however long the tone's period. At high rates that pair's
    // long half, repeated at the short one's pace, once swelled the onset to several times the
    // input (a full-scale square clipped at 192 kHz).
    struct Case
    {
        std::string what;
        std::function<float(double t)> tone;
        bool hissBefore;
        float formantShift;
    };
    const auto voice = [](double hz)
    {
        return [hz](double rate)
        {
            testkit::VoiceRecipe recipe;
            recipe.sampleRate = rate;
            recipe.pitch = testkit::steadyPitch(hz);
            return testkit::generateVoice(recipe);
        };
    };
    const auto sine = [](double t) { return static_cast<float>(0.5 * std::sin(2.0 * M_PI * 110.0 * t)); };
    const auto square = [](double t) { return std::sin(2.0 * M_PI * 110.0 * t) >= 0.0 ? 1.0f : -1.0f; };
    const auto voice110 = voice(110.0);
    const auto voice262 = voice(262.0);
    const Case cases[] = {
        {"110 Hz sine after silence", sine, false, 0.0f},
        {"full-scale 110 Hz square after silence", square, false, 0.0f},
        {"sung 110 Hz after silence", {}, false, 0.0f},
        {"sung 262 Hz after silence", {}, false, 0.0f},
        {"110 Hz sine after hiss", sine, true, 0.0f},
        // Here the hiss is already written as grains when the tone starts.
        {"110 Hz sine after hiss, formants shifted", sine, true, 3.0f},
    };
    for (const double rate : {44100.0, 48000.0, 96000.0, 192000.0})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.what + " at " + std::to_string(int(rate)) + " Hz");
            const auto onset = static_cast<std::size_t>(0.3 * rate);
            std::vector<float> input;
            if (c.tone)
            {
                input.assign(static_cast<std::size_t>(rate), 0.0f);
                for (std::size_t n = onset; n < input.size(); ++n)
                    input[n] = c.tone(double(n - onset) / rate);
            }
            else
            {
                const auto sung = (c.what.find("110") != std::string::npos ? voice110 : voice262)(rate);
                input.assign(onset, 0.0f);
                input.insert(input.end(), sung.begin(), sung.begin() + long(rate) - long(onset));
            }
            if (c.hissBefore)
            {
                const auto hiss = testkit::whiteNoise(onset, 0.05f);
                std::copy(hiss.begin(), hiss.end(), input.begin());
            }

            Chain chain(rate);
            chain.settings->formantShift = c.formantShift;
            const auto output = chain.run(input);

            const auto peak = [](const std::vector<float>& v)
            {
                float m = 0.0f;
                for (float x : v)
                    m = std::max(m, std::abs(x));
                return double(m);
            };
            EXPECT_LT(20.0 * std::log10(peak(output) / peak(input)), 1.0);
            // The tone itself comes through at its level, a formant shift aside, which moves a sine's.
            const auto from = static_cast<std::size_t>(0.6 * rate);
            if (c.formantShift == 0.0f)
            {
                EXPECT_NEAR(testkit::rmsDb(output, from, output.size() - from),
                            testkit::rmsDb(input, from, input.size() - from), 1.0);
            }
        }
}

namespace
{

BufferView<float> constantView(int64_t size, float value)
{
    auto ring = std::make_shared<CircularBuffer<float>>(uint64_t(size));
    for (int64_t i = 0; i < size; ++i)
        ring->write(value);
    return BufferView<float>(ring, 0, size);
}

// Two consecutive segments of the given length whose newest sample has age lastAge.
SpeechSegmentPair pairOf(const BufferView<float>& input, unsigned long length, unsigned long lastAge = 0)
{
    return SpeechSegmentPair(SpeechSegment(input, lastAge + 2 * length - 1, lastAge + length, true),
                             SpeechSegment(input, lastAge + length - 1, lastAge, true));
}

} // namespace

TEST(LiveSynthesizer, KeepsGrainsAndTheDryDelayInsideItsRings)
{
    struct Case
    {
        std::string what;
        unsigned long segmentLength;
        float outputPeriod;
        float stretch;
    };
    // Output ring of 64: a grain centre may lie one half ahead, so each half gets at most 32.
    const Case cases[] = {
        {"a stretch that would overrun the ring", 20, 20, 3.0f},
        {"an infinite stretch", 20, 20, INFINITY},
        {"a NaN stretch", 20, 20, NAN},
        {"an output period far beyond the ring", 8, 1000000, 4.0f},
        {"an infinite output period", 8, INFINITY, 4.0f},
        {"a NaN output period", 20, NAN, 1.0f},
    };
    for (const auto& c : cases)
    {
        const auto input = constantView(32, 1.0f);
        const BufferView<float> output(std::make_shared<CircularBuffer<float>>(64), 0, 64);
        LiveSynthesizer synthesizer(input);
        const auto pair = pairOf(input, c.segmentLength);
        for (int n = 0; n < 200 && ! synthesizer.isActive(); ++n)
            synthesizer.processSegmentPair(output, pair, c.outputPeriod, c.stretch);
        ASSERT_TRUE(synthesizer.isActive()) << c.what;

        // The grain's falling half ends inside the ring, at the tail of its window.
        int64_t last = 63;
        while (last > 0 && output[last] == 0.0f)
            --last;
        EXPECT_LT(last, 63) << c.what;
        EXPECT_LT(std::abs(output[last]), 0.02f) << c.what;
        for (int64_t p = 0; p < 64; ++p)
            EXPECT_TRUE(std::isfinite(output[p])) << c.what;

        // At the end of the grains the unprocessed delay stays inside the 32-sample input view.
        synthesizer.processNoSegmentPair(output);
        EXPECT_LE(synthesizer.getDryAge(), 31) << c.what;
        EXPECT_GE(synthesizer.getDryAge(), 0) << c.what;
    }
}

TEST(LiveSynthesizer, KeepsAtMostItsReservedFadesWhenGrainsStartAndStopEverySample)
{
    const auto input = constantView(32, 0.5f);
    const BufferView<float> output(std::make_shared<CircularBuffer<float>>(64), 0, 64);
    LiveSynthesizer synthesizer(input);
    // Each grain starts at once (period 1) and its fades last about 60 samples.
    const auto pair = pairOf(input, 8);
    std::size_t most = 0;
    testkit::AllocationGuard guard;
    for (int n = 0; n < 1000; ++n)
    {
        if (n % 2 == 0)
            synthesizer.processSegmentPair(output, pair, 1, 4.0f);
        else
            synthesizer.processNoSegmentPair(output);
        most = std::max(most, synthesizer.getFadeCount());
        ASSERT_TRUE(std::isfinite(output[0])) << n;
        output.getBuffer()->take();
    }
    EXPECT_EQ(guard.allocations(), 0u);
    EXPECT_EQ(most, LiveSynthesizer::maxFades);
}

TEST(LiveTuner, StaysInsideItsStorageWithExtremeSettings)
{
    struct Case
    {
        std::string what;
        double rate;
        float formantShift;
        float formantCorrection;
        std::optional<float> target;
    };
    const Case cases[] = {
        {"lowest note, formant shift -12, resampled", 44100.0, -12.0f, 0.0f, 24.0f},
        {"MIDI target 0, formant shift -12, resampled", 48000.0, -12.0f, 0.0f, 0.0f},
        {"MIDI target 0, formant shift -12, resampled", 192000.0, -12.0f, 0.0f, 0.0f},
        {"MIDI target 127, formant shift 12, resampled", 44100.0, 12.0f, 0.0f, 127.0f},
        {"MIDI target 0, preserved", 48000.0, 0.0f, 1.0f, 0.0f},
        {"automatic targets, formant shift -12, resampled", 48000.0, -12.0f, 0.0f, std::nullopt},
    };
    for (const auto& c : cases)
    {
        // A detector that jumps across its whole range and drops out at random.
        std::mt19937 random(11);
        std::uniform_int_distribution<int> periods(16, 480);
        std::uniform_int_distribution<int> hold(1, 300);
        std::optional<int> period;
        long long changeAt = 0;
        auto script = [&](long long n) -> std::optional<int>
        {
            if (n >= changeAt)
            {
                period = random() % 3 == 0 ? std::nullopt : std::optional<int>(periods(random));
                changeAt = n + hold(random);
            }
            return period;
        };
        Chain chain(c.rate, scripted(script));
        chain.settings->formantShift = c.formantShift;
        chain.settings->formantCorrection = c.formantCorrection;
        chain.settings->correctionAmount = 1.0f;
        chain.tuner->targetOverride = c.target;
        const int64_t inputView = int64_t(nextPowerOfTwo(uint64_t(chain.tuner->getMinInputBufferSize())));

        auto input = steadyVoice(c.rate, 150.0, 1.0);
        const auto hiss = testkit::whiteNoise(input.size(), 0.1f);
        for (std::size_t i = 0; i < input.size(); ++i)
            input[i] += hiss[i];

        float loudest = 0.0f;
        int64_t longestDelay = 0;
        bool finite = true;
        testkit::AllocationGuard guard;
        for (std::size_t i = 0; i < input.size(); ++i)
        {
            // The formant shift toggles too, so grains start and stop on both paths.
            if (i % 20000 == 10000)
                chain.settings->formantShift = chain.settings->formantShift == 0.0f ? c.formantShift : 0.0f;
            const float y = chain.tuner->process(input[i], std::nullopt);
            finite = finite && std::isfinite(y);
            loudest = std::max(loudest, std::abs(y));
            longestDelay = std::max(longestDelay, chain.tuner->getSynthesizer()->getDryAge());
        }
        EXPECT_EQ(guard.allocations(), 0u) << c.what << " at " << c.rate;
        EXPECT_TRUE(finite) << c.what << " at " << c.rate;
        EXPECT_LT(loudest, 10.0f) << c.what << " at " << c.rate;
        EXPECT_LT(longestDelay, inputView) << c.what << " at " << c.rate;
    }
}

// A render that the bounds show to have nothing due does only the per-sample step; any slip in
// the bounds would write a grain a sample late or not at all, or misplace the next one. The
// output must be the full renders' output bit for bit, over settings that move the output
// period on every sample, across the whole-period placement and in and out of grains.
TEST(LiveTuner, IdleRendersLeaveTheOutputAsFullRendersMakeIt)
{
    using Settings = testkit::FakeTunerSettings;
    struct Case
    {
        const char* name;
        std::function<void(Settings&)> setUp;
        // Called before every sample with its index.
        std::function<void(Settings&, int)> automate;
    };
    const auto none = [](Settings&, int) {};
    const Case cases[] = {
        {"slow correction, formants kept", [](Settings& s) { s.retuneSpeed = 0.05f; }, none},
        {"instant correction, formants resampled",
         [](Settings& s)
         {
             s.retuneSpeed = 0.0f;
             s.formantCorrection = 0.0f;
         },
         none},
        {"half the formants kept, a glide to each note",
         [](Settings& s)
         {
             s.transitionTime = 0.08f;
             s.retuneSpeed = 0.02f;
             s.formantCorrection = 0.5f;
         },
         none},
        {"no correction: grains at the voice's own period", [](Settings& s) { s.correctionAmount = 0.0f; }, none},
        {"pitch shift automated on every sample", [](Settings& s) { s.retuneSpeed = 0.01f; },
         [](Settings& s, int i) { s.pitchShift = 0.7f * std::sin(static_cast<float>(i) * 0.0003f); }},
        {"reference and formant correction switched in mid-note", [](Settings& s) { s.retuneSpeed = 0.01f; },
         [](Settings& s, int i)
         {
             s.referenceFrequency = i < 30000 ? 440.0f : 443.0f;
             s.formantCorrection = i < 45000 ? 1.0f : 0.3f;
         }},
        {"a formant shift, which takes every render in full", [](Settings& s) { s.formantShift = 3.0f; }, none},
    };

    constexpr double rate = 48000.0;
    testkit::VoiceRecipe recipe;
    recipe.sampleRate = rate;
    recipe.seconds = 1.5;
    const auto sung = testkit::vibrato(testkit::noteToHz(57.35), 40.0, 5.5);
    const auto slide = testkit::glide(testkit::noteToHz(57.0), testkit::noteToHz(64.4), 0.8, 1.2);
    recipe.pitch = [=](double t)
    {
        if (t < 0.05 || (t > 0.6 && t < 0.65) || t > 1.4)
            return 0.0;
        return t < 0.6 ? sung(t) : slide(t);
    };
    const auto voice = testkit::generateVoice(recipe);

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Chain bounded(rate);
        Chain full(rate);
        full.tuner->renderEverySampleInFull();
        c.setUp(*bounded.settings);
        c.setUp(*full.settings);
        std::size_t differing = 0;
        std::size_t first = voice.size();
        for (std::size_t i = 0; i < voice.size(); ++i)
        {
            c.automate(*bounded.settings, static_cast<int>(i));
            c.automate(*full.settings, static_cast<int>(i));
            const float a = bounded.tuner->process(voice[i], std::nullopt);
            const float b = full.tuner->process(voice[i], std::nullopt);
            if (std::memcmp(&a, &b, sizeof a) != 0)
            {
                first = std::min(first, i);
                ++differing;
            }
        }
        EXPECT_EQ(differing, 0u) << "first at sample " << first;
        EXPECT_EQ(full.tuner->idleRenders, 0);
        if (bounded.settings->formantShift != 0.0f)
            EXPECT_EQ(bounded.tuner->idleRenders, 0);
        else
            // Most samples have no grain due, and the bounds tell.
            EXPECT_GT(bounded.tuner->idleRenders, static_cast<long long>(voice.size() / 2));
    }
}
