/*
 * Checks the half-band stages on their own and then the Decimator that chains them, against a
 * double-precision model built from the same all-pass sections. makeStage and referenceStage turn
 * one coefficient set into a real stage and its model, and applying the model once per stage
 * predicts a whole cascade. decimateAll feeds a Decimator sample by sample and collects what it
 * returns, one output per factor inputs. The filters are recursive and carry state from call to
 * call, so the tests either start with new objects, reset them, or let them settle before
 * measuring.
 */
#include "Decimator.h"
#include "Downsampler2xFPU.h"
#include "VoiceGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using varnok_audio::Decimator;

namespace
{
// The half-band coefficient sets of the cascade, by number of sections.
const std::vector<double> coefficients3 = {0.05574868081130205, 0.24305119574153072, 0.646699131192682};
const std::vector<double> coefficients4 = {0.04189399199765617, 0.168903482439952, 0.39056077292116603,
                                           0.7438957482684793};
const std::vector<double> coefficients12 = {0.036681502163648017, 0.13654762463195794, 0.27463175937945444,
                                            0.4231386174365671,   0.5610986978791953,  0.6775400499741618,
                                            0.769741833863227,    0.8398896248496389,  0.892260818003879,
                                            0.9315419599631839,   0.9620945483780842,  0.9878163707328959};

// The section count is a template argument, so the size of the set picks the type at run time.
// Sizes other than 3 and 4 are taken to be 12; a set of another length needs its own case, because
// setCoefficients gets a bare pointer without a length.
std::unique_ptr<hiir::Downsampler> makeStage(const std::vector<double>& coefficients)
{
    std::unique_ptr<hiir::Downsampler> stage;
    switch (coefficients.size())
    {
    case 3:
        stage = std::make_unique<hiir::Downsampler2xFPU<3, float>>();
        break;
    case 4:
        stage = std::make_unique<hiir::Downsampler2xFPU<4, float>>();
        break;
    default:
        stage = std::make_unique<hiir::Downsampler2xFPU<12, float>>();
        break;
    }
    stage->setCoefficients(coefficients.data());
    return stage;
}

// The stage as a transfer function, in double: two chains of first-order all-passes
// (c + z^-1) / (1 + c z^-1) at the output rate, the even-numbered coefficients filtering the
// newer sample of each pair, the odd-numbered the older; the output is their mean.
std::vector<double> referenceStage(const std::vector<double>& coefficients, const std::vector<double>& input)
{
    // An odd last sample has no partner and is dropped.
    const std::size_t outputs = input.size() / 2;
    std::vector<double> newer(outputs), older(outputs);
    for (std::size_t m = 0; m < outputs; ++m)
    {
        newer[m] = input[2 * m + 1];
        older[m] = input[2 * m];
    }
    // Sections of one chain run in series, since each overwrites the chain in place and the next
    // reads the result. With three coefficients, numbers 0 and 2 filter the newer samples and
    // number 1 the older.
    for (std::size_t k = 0; k < coefficients.size(); ++k)
    {
        auto& chain = k % 2 == 0 ? newer : older;
        const double c = coefficients[k];
        double previousIn = 0.0, previousOut = 0.0;
        for (auto& v : chain)
        {
            // With c = 0.25 a unit impulse gives 0.25, then 1 - 0.0625 = 0.9375, then -0.234375.
            // The previous input must be saved before v is overwritten with the output.
            const double out = c * v + previousIn - c * previousOut;
            previousIn = v;
            previousOut = out;
            v = out;
        }
    }
    std::vector<double> out(outputs);
    // Each all-pass has gain 1 at DC, so the factor 0.5 keeps a constant input at its level.
    for (std::size_t m = 0; m < outputs; ++m)
        out[m] = 0.5 * (newer[m] + older[m]);
    return out;
}

// The position must be below length, as it is not checked.
std::vector<double> impulse(std::size_t length, std::size_t at)
{
    std::vector<double> v(length, 0.0);
    v[at] = 1.0;
    return v;
}

// The decimator keeps its phase and filter state between calls, so a second call continues where
// the first ended. Inputs that do not complete a block give no output: from a fresh start, 10
// samples at factor 4 return 2.
std::vector<float> decimateAll(Decimator& decimator, const std::vector<float>& input)
{
    std::vector<float> out;
    for (float x : input)
        if (const auto y = decimator.decimate(x))
            out.push_back(*y);
    return out;
}

// Measures the second half alone, so the filters' settling does not count. An output at a tenth of
// the input RMS gives -20 dB, and pure silence gives minus infinity, which still passes an upper
// limit. The signal must not be empty.
double gainDb(const std::vector<float>& signal, double inputRms)
{
    double energy = 0.0;
    const std::size_t start = signal.size() / 2;
    for (std::size_t i = start; i < signal.size(); ++i)
        energy += double(signal[i]) * signal[i];
    return 20.0 * std::log10(std::sqrt(energy / double(signal.size() - start)) / inputRms);
}
} // namespace

// The parameter is a coefficient set, so each test of this suite runs with 3, 4 and 12 sections.
class HalfBandStage : public testing::TestWithParam<std::vector<double>>
{
};

TEST_P(HalfBandStage, MatchesItsAllPassTransferFunctionOnImpulses)
{
    const auto& coefficients = GetParam();
    // An impulse on the older and on the newer sample of a pair reaches different chains.
    for (std::size_t at : {std::size_t(0), std::size_t(1), std::size_t(6)})
    {
        const auto input = impulse(400, at);
        const auto expected = referenceStage(coefficients, input);
        auto stage = makeStage(coefficients);
        for (std::size_t m = 0; m < expected.size(); ++m)
        {
            // The pair goes in oldest first, the order referenceStage assumes. The impulse at 6 is
            // thus the older sample of pair 3, and the first three outputs must be zero.
            const float pair[2] = {float(input[2 * m]), float(input[2 * m + 1])};
            ASSERT_NEAR(stage->processSample(pair), expected[m], 1e-6) << "impulse at " << at << ", output " << m;
        }
    }
}

TEST_P(HalfBandStage, BlockAndSplitFormsAgreeWithSingleSamples)
{
    const auto& coefficients = GetParam();
    const auto input = testkit::generateSine(3100.0, 48000.0, 0.01);
    const auto count = static_cast<int64_t>(input.size() / 2);

    // Each form gets its own stage, because running one would advance the filter state the others
    // start from. The outputs are compared exactly, which requires all three forms to do the same
    // float arithmetic.
    auto single = makeStage(coefficients);
    auto block = makeStage(coefficients);
    auto split = makeStage(coefficients);
    std::vector<float> blockOut(input.size() / 2), low(input.size() / 2), high(input.size() / 2);
    block->processBlock(blockOut.data(), input.data(), count);
    split->processBlockSplit(low.data(), high.data(), input.data(), count);
    for (int64_t m = 0; m < count; ++m)
    {
        const float expected = single->processSample(input.data() + 2 * m);
        ASSERT_EQ(blockOut[std::size_t(m)], expected);
        ASSERT_EQ(low[std::size_t(m)], expected);
    }
}

TEST_P(HalfBandStage, SplitPutsDcInTheLowBandAndNyquistInTheHighBand)
{
    auto dcStage = makeStage(GetParam());
    auto nyquistStage = makeStage(GetParam());
    float low = 0, high = 0;
    // The recursion needs time to settle, so just the values left by the last of the 2000 pairs
    // are checked.
    for (int m = 0; m < 2000; ++m)
    {
        const float dc[2] = {1.0f, 1.0f};
        dcStage->processSampleSplit(low, high, dc);
    }
    EXPECT_NEAR(low, 1.0f, 1e-5);
    EXPECT_NEAR(high, 0.0f, 1e-5);
    // Here the older samples are all 1 and the newer all -1, so the mean of the chains vanishes
    // and their half difference has magnitude 1. Its sign depends on which chain is subtracted,
    // hence the absolute value.
    for (int m = 0; m < 2000; ++m)
    {
        const float alternating[2] = {1.0f, -1.0f};
        nyquistStage->processSampleSplit(low, high, alternating);
    }
    EXPECT_NEAR(low, 0.0f, 1e-5);
    EXPECT_NEAR(std::abs(high), 1.0f, 1e-5);
}

TEST_P(HalfBandStage, ClearingForgetsTheStateButKeepsTheCoefficients)
{
    auto used = makeStage(GetParam());
    auto fresh = makeStage(GetParam());
    const auto earlier = testkit::generateSine(7000.0, 48000.0, 0.01);
    // processSample reads two samples, so the loop stops before an incomplete pair.
    for (std::size_t i = 0; i + 1 < earlier.size(); i += 2)
        used->processSample(earlier.data() + i);
    // Left-over state would show in the first outputs below, and lost coefficients in the whole
    // response; exact equality with a fresh stage catches both.
    used->clearBuffers();
    const auto input = impulse(200, 1);
    for (std::size_t m = 0; m < 100; ++m)
    {
        const float pair[2] = {float(input[2 * m]), float(input[2 * m + 1])};
        ASSERT_EQ(used->processSample(pair), fresh->processSample(pair));
    }
}

// Test names come from the set sizes, such as 12Sections, and must be unique: a second set of an
// existing size would need another naming.
INSTANTIATE_TEST_SUITE_P(CoefficientSets, HalfBandStage, testing::Values(coefficients3, coefficients4, coefficients12),
                         [](const testing::TestParamInfo<std::vector<double>>& caseInfo)
                         { return std::to_string(caseInfo.param.size()) + "Sections"; });

namespace
{
// The sets are held by pointer and must outlive the table, which namespace-scope constants do.
struct CascadeCase
{
    int factor;
    // Block length and coefficient set of each stage, first stage first.
    std::vector<std::pair<std::size_t, const std::vector<double>*>> stages;
};

// The last halving uses the 12-section set because the band to keep reaches closest to its folding
// frequency there. Earlier stages have more room: at factor 8 and 48 kHz the first one folds at 12
// kHz, while the final output keeps only what lies below 3 kHz.
const std::vector<CascadeCase> cascadeCases = {
    {2, {{2, &coefficients12}}},
    {4, {{4, &coefficients4}, {2, &coefficients12}}},
    {8, {{8, &coefficients3}, {4, &coefficients4}, {2, &coefficients12}}},
    {16, {{16, &coefficients3}, {8, &coefficients3}, {4, &coefficients4}, {2, &coefficients12}}},
    {32, {{32, &coefficients3}, {16, &coefficients3}, {8, &coefficients3}, {4, &coefficients4}, {2, &coefficients12}}},
};
} // namespace

TEST(Decimator, CascadesItsStagesByFactor)
{
    const auto input = testkit::generateSine(1234.5, 48000.0, 0.05, 0.8);
    for (const auto& c : cascadeCases)
    {
        SCOPED_TRACE(c.factor);
        Decimator decimator(c.factor);
        EXPECT_EQ(decimator.getFactor(), c.factor);

        // The reference: each stage halves the signal in turn.
        std::vector<double> expected(input.begin(), input.end());
        for (const auto& [blockLength, coefficients] : c.stages)
            expected = referenceStage(*coefficients, expected);

        const auto out = decimateAll(decimator, input);
        ASSERT_EQ(out.size(), input.size() / std::size_t(c.factor));
        for (std::size_t m = 0; m < out.size(); ++m)
            ASSERT_NEAR(out[m], expected[m], 1e-5) << "output " << m;
    }
}

TEST(Decimator, ReturnsASampleOnEveryFactorthCall)
{
    for (int factor : {2, 4, 8, 16, 32})
    {
        SCOPED_TRACE(factor);
        Decimator decimator(factor);
        for (int round = 0; round < 2; ++round)
        {
            // The second round depends on the reset at the end of the first. Without it, the three
            // extra calls at factor 8 would bring the next output on call 5 instead of 8.
            for (int call = 1; call <= 4 * factor; ++call)
                ASSERT_EQ(decimator.decimate(0.25f).has_value(), call % factor == 0) << "call " << call;
            // Three calls into a block, then reset: the phase starts again.
            for (int call = 0; call < 3; ++call)
                decimator.decimate(0.25f);
            decimator.reset();
        }
    }
}

TEST(Decimator, GivesExactZerosForSilenceAfterReset)
{
    for (int factor : {2, 4, 8, 16, 32})
    {
        Decimator decimator(factor);
        decimateAll(decimator, testkit::generateSine(440.0, 48000.0, 0.05, 1.0));
        decimator.reset();
        // The comparison is exact because a recursive filter that kept state from the sine would
        // answer silence with a small decaying tail.
        for (float y : decimateAll(decimator, std::vector<float>(std::size_t(factor) * 200, 0.0f)))
            ASSERT_EQ(y, 0.0f) << "factor " << factor;
    }
}

TEST(Decimator, SettlesToUnitGainOnAConstantInput)
{
    for (int factor : {2, 4, 8, 16, 32})
    {
        Decimator decimator(factor);
        const auto out = decimateAll(decimator, std::vector<float>(std::size_t(factor) * 500, 1.0f));
        // The coefficients are rounded to float.
        EXPECT_NEAR(out.back(), 1.0f, 1e-4) << "factor " << factor;
    }
}

TEST(Decimator, PassesTheBandBelowTheNewNyquistFrequencyAndRejectsAboveIt)
{
    const double rate = 48000.0;
    const double sineRms = std::sqrt(0.5);
    for (int factor : {2, 4, 8, 16, 32})
    {
        // Shares are fractions of the output rate, so the new Nyquist frequency lies at 0.5 for
        // each factor.
        const double outputRate = rate / factor;
        for (double share : {0.05, 0.25, 0.42})
        {
            Decimator decimator(factor);
            const auto out = decimateAll(decimator, testkit::generateSine(share * outputRate, rate, 2.0, 1.0));
            EXPECT_NEAR(gainDb(out, sineRms), 0.0, 0.02) << "factor " << factor << ", " << share;
        }
        // A sine at 0.6 or 1.4 would fold to 0.4 of the output rate if it were not filtered out.
        // At factor 2, 1.4 means 33.6 kHz, which the 48 kHz input itself already represents as
        // 14.4 kHz, a share of 0.6 and still in the band to reject.
        for (double share : {0.6, 0.8, 1.4})
        {
            Decimator decimator(factor);
            const auto out = decimateAll(decimator, testkit::generateSine(share * outputRate, rate, 2.0, 1.0));
            EXPECT_LT(gainDb(out, sineRms), -90.0) << "factor " << factor << ", " << share;
        }
    }
}

// The first stage's block holds exactly factor samples, so a factor that is no power of two from
// 2 to 32 would have decimate write past it (or, below 1, never return a sample). A debug build
// stops at once; a release build takes the next power of two in range.
TEST(Decimator, TakesAnUnusableFactorUpToTheNextPowerOfTwoInRange)
{
    struct Case
    {
        int requested;
        int factor;
    };
    // Values below 2 become 2, and values above 32 stay at 32: 33 would round up to 64, which is
    // out of range.
    const Case cases[] = {{-4, 2}, {0, 2}, {1, 2}, {3, 4}, {6, 8}, {12, 16}, {24, 32}, {33, 32}, {1000, 32}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.requested);
#ifdef NDEBUG
        Decimator decimator(c.requested);
        EXPECT_EQ(decimator.getFactor(), c.factor);
        std::vector<float> out;
        // The long run of ones checks two things: outputs come at the rounded factor, so a request
        // for 6 returns on calls 8, 16 and so on, and the cascade for that factor settles to unit
        // gain.
        for (int call = 1; call <= 500 * c.factor; ++call)
        {
            const auto y = decimator.decimate(1.0f);
            ASSERT_EQ(y.has_value(), call % c.factor == 0) << "call " << call;
            if (y)
                out.push_back(*y);
        }
        ASSERT_FALSE(out.empty());
        EXPECT_NEAR(out.back(), 1.0f, 1e-4);
#else
        // The constructor runs in a child process, which must die with a message containing these
        // words.
        EXPECT_DEATH({ Decimator decimator(c.requested); }, "power of two");
#endif
    }
}
