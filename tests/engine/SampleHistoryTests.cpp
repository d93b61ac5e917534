/*
 * Writes the running numbers 1, 2, 3 and so on into two histories and reads them back through
 * pointers, so a value tells which write it came from. Index 0 is the starting age and higher
 * indices are older.
 */
#include "EvenAgeHistory.h"
#include "SampleHistory.h"

#include <gtest/gtest.h>

using varnok_audio::EvenAgeHistory;
using varnok_audio::SampleHistory;

TEST(SampleHistory, ReadsEveryStretchContiguouslyNewestFirstAcrossTheWrap)
{
    SampleHistory<float> history(8);
    for (int written = 1; written <= 21; ++written)
    {
        history.write(float(written));
        // Every age from every starting age, including stretches that straddle the ring's end.
        for (int from = 0; from < 8; ++from)
        {
            const float* x = history.from(from);
            for (int a = 0; from + a < 8; ++a)
            {
                // After 10 writes, from 3 and a 2 give sample 5. Zero or less means an age before
                // the first write, which must read as 0.
                const int sample = written - from - a;
                ASSERT_EQ(x[a], sample > 0 ? float(sample) : 0.0f) << written << " " << from << " " << a;
            }
        }
    }
}

TEST(SampleHistory, ClearingZeroesTheSamplesAndKeepsCounting)
{
    SampleHistory<int> history(4);
    for (int i = 1; i <= 6; ++i)
        history.write(i);
    history.clear();
    EXPECT_EQ(history.getCount(), 6u);
    for (int a = 0; a < 4; ++a)
        EXPECT_EQ(history.from(0)[a], 0);
    history.write(7);
    EXPECT_EQ(history.from(0)[0], 7);
    // Age 1 was sample 6 before the clear, so an old value left behind would show here.
    EXPECT_EQ(history.from(0)[1], 0);
}

TEST(EvenAgeHistory, ReadsTheSamplesOfEvenAgeContiguously)
{
    EvenAgeHistory<float> history(4);
    for (int written = 1; written <= 13; ++written)
    {
        history.write(float(written));
        for (int from = 0; from < 4; ++from)
        {
            const float* x = history.from(from);
            for (int k = 0; from + k < 4; ++k)
            {
                // Each index steps two samples back: after 13 writes, from 1 and k 2 give sample
                // 7.
                const int sample = written - 2 * (from + k);
                ASSERT_EQ(x[k], sample > 0 ? float(sample) : 0.0f) << written << " " << from << " " << k;
            }
        }
    }
    history.clear();
    EXPECT_EQ(history.from(0)[0], 0.0f);
}
