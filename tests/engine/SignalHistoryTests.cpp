#include "SignalHistory.h"

#include <gtest/gtest.h>

#include <cstdint>

using varnok_audio::SignalHistory;

namespace
{
// Sample number n (1, 2, ...) of the test signal; 0 before the first.
float sampleNumber(int n)
{
    return n > 0 ? float(n) / 64.0f : 0.0f;
}
} // namespace

TEST(SignalHistory, ReadsAllAgesEvenAgesAndEnergiesFromTheAnalysisPointAcrossTheWrap)
{
    // Squares near 2^30: the energies wrap the 32-bit range within a few terms, and must still
    // come out exact modulo 2^32, as the running sums they stand beside.
    const float scale = 1.0e9f;
    const auto square = [scale](float v) { return static_cast<uint32_t>(static_cast<int32_t>((v * v) * scale)); };
    for (int latency : {0, 2, 6})
    {
        SCOPED_TRACE(latency);
        SignalHistory history(16, latency, scale);
        for (int written = 1; written <= 70; ++written)
        {
            history.write(sampleNumber(written));
            const int analysed = written - latency;
            for (int k = 0; latency + k < 16; ++k)
                ASSERT_EQ(history.samples()[k], sampleNumber(analysed - k)) << written << " age " << k;
            for (int k = 0; latency / 2 + k < 16; ++k)
                ASSERT_EQ(history.evenSamples()[k], sampleNumber(analysed - 2 * k)) << written << " age " << 2 * k;
            uint32_t expected = 0;
            for (int p = 1; p < 16; ++p)
            {
                expected += square(sampleNumber(analysed - 2 * p + 2)) + square(sampleNumber(analysed - 2 * p + 1));
                ASSERT_EQ(static_cast<uint32_t>(history.energy(p)), expected) << written << " lag " << p;
            }
        }
    }
}

TEST(SignalHistory, ClearingZeroesEverythingAndKeepsTheAgesAligned)
{
    SignalHistory history(8, 2, 1000.0f);
    for (int i = 1; i <= 11; ++i)
        history.write(sampleNumber(i));
    history.clear();
    for (int k = 0; k < 6; ++k)
    {
        EXPECT_EQ(history.samples()[k], 0.0f);
        EXPECT_EQ(history.evenSamples()[k], 0.0f);
    }
    for (int p = 1; p < 8; ++p)
        EXPECT_EQ(history.energy(p), 0) << p;
    history.write(0.5f);
    history.write(0.25f);
    history.write(0.125f);
    // The analysis point trails by two: the first sample written after clearing, and nothing
    // from before the clearing counts.
    EXPECT_EQ(history.samples()[0], 0.5f);
    EXPECT_EQ(history.samples()[1], 0.0f);
    for (int p = 1; p < 8; ++p)
        EXPECT_EQ(history.energy(p), 250) << p;
}
