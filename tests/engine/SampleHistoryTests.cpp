#include "SampleHistory.h"

#include <gtest/gtest.h>

using varnok_audio::SampleHistory;

TEST(SampleHistory, ReadsEveryStretchContiguouslyNewestFirstAcrossTheWrap)
{
    SampleHistory history(8);
    for (int written = 1; written <= 21; ++written)
    {
        history.write(float(written));
        // Every age from every starting age, including stretches that straddle the ring's end.
        for (int from = 0; from < 8; ++from)
        {
            const float* x = history.from(from);
            for (int a = 0; from + a < 8; ++a)
            {
                const int sample = written - from - a;
                ASSERT_EQ(x[a], sample > 0 ? float(sample) : 0.0f) << written << " " << from << " " << a;
            }
        }
    }
}

TEST(SampleHistory, ClearingZeroesTheSamplesAndKeepsCounting)
{
    SampleHistory history(4);
    for (int i = 1; i <= 6; ++i)
        history.write(float(i));
    history.clear();
    EXPECT_EQ(history.getCount(), 6u);
    for (int a = 0; a < 4; ++a)
        EXPECT_EQ(history.from(0)[a], 0.0f);
    history.write(7.0f);
    EXPECT_EQ(history.from(0)[0], 7.0f);
    EXPECT_EQ(history.from(0)[1], 0.0f);
}
