#include "SignalHistory.h"

#include <gtest/gtest.h>

using varnok_audio::SignalHistory;

namespace
{
// Sample number n (1, 2, ...) of the test signal; 0 before the first.
float sampleNumber(int n)
{
    return n > 0 ? float(n) / 64.0f : 0.0f;
}
} // namespace

TEST(SignalHistory, ReadsAllAgesEvenAgesAndSquaresFromTheAnalysisPointAcrossTheWrap)
{
    const float scale = 1000.0f;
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
            {
                ASSERT_EQ(history.evenSamples()[k], sampleNumber(analysed - 2 * k)) << written << " age " << 2 * k;
                const float v = sampleNumber(analysed - 2 * k);
                ASSERT_EQ(history.evenSquares()[k], static_cast<int32_t>((v * v) * scale)) << written;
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
        EXPECT_EQ(history.evenSquares()[k], 0);
    }
    history.write(0.5f);
    history.write(0.25f);
    history.write(0.125f);
    // The analysis point trails by two: the first sample written after clearing.
    EXPECT_EQ(history.samples()[0], 0.5f);
    EXPECT_EQ(history.samples()[1], 0.0f);
    EXPECT_EQ(history.evenSquares()[0], 250);
}
