#include "AllocationGuard.h"
#include "Fade.h"
#include "SpeechSegmentPair.h"
#include "WideVectors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace varnok_audio;

namespace
{

// An input view whose element at age a holds 100 + a, so reads show which age they came from.
BufferView<float> agedInput(int64_t size = 64)
{
    auto ring = std::make_shared<CircularBuffer<float>>(static_cast<uint64_t>(size));
    for (int64_t i = size - 1; i >= 0; --i)
        ring->write(100.0f + static_cast<float>(i));
    return BufferView<float>(ring, 0, size);
}

BufferView<float> zeroOutput(int64_t size = 64)
{
    return BufferView<float>(std::make_shared<CircularBuffer<float>>(static_cast<uint64_t>(size)), 0, size);
}

// The window of a half grain of c samples at grain index t, which may lie between two samples.
float hannHalfAt(float t, int c, bool secondHalf)
{
    const float phase = t * 0.5f / static_cast<float>(c) + (secondHalf ? 0.5f : 0.0f);
    return static_cast<float>(0.5 * (1.0 - std::cos(2.0 * M_PI * phase)));
}

float hannHalf(int i, int c, bool secondHalf)
{
    return hannHalfAt(static_cast<float>(i), c, secondHalf);
}

std::vector<float> positions(const BufferView<float>& view, int64_t from, int64_t to)
{
    std::vector<float> v;
    for (int64_t p = from; p < to; ++p)
        v.push_back(view[p]);
    return v;
}

} // namespace

TEST(SpeechSegment, StretchOneReadsEveryAgeExactlyUnderTheWindow)
{
    const auto input = agedInput();
    auto output = zeroOutput();
    const SpeechSegment segment(input, 13, 10, true); // ages 13, 12, 11, 10
    segment.write(output, 20, 1.0f, true);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(output[20 + i], hannHalf(i, 4, true) * (113.0f - static_cast<float>(i))) << i;
    EXPECT_EQ(output[24], 0.0f);
    EXPECT_EQ(output[19], 0.0f);
}

TEST(SpeechSegment, WrittenLengthFollowsTheStretch)
{
    struct Case
    {
        float stretch;
        int written;
    };
    for (const Case c : {Case{1.0f, 4}, Case{2.0f, 8}, Case{0.5f, 2}, Case{0.1f, 0}, Case{0.125f, 1}})
    {
        const auto input = agedInput();
        auto output = zeroOutput();
        SpeechSegment(input, 13, 10, true).write(output, 30, c.stretch, false);
        int nonZero = 0;
        for (int64_t p = 0; p < 64; ++p)
            nonZero += output[p] != 0.0f;
        // The first sample of a first half sits under a zero window value.
        const int expected = c.written == 0 ? 0 : c.written - 1;
        EXPECT_EQ(nonZero, expected) << "stretch " << c.stretch;
        if (c.written > 0)
        {
            EXPECT_EQ(output[30 - c.written - 1], 0.0f);
        }
    }
}

TEST(SpeechSegment, StretchedReadsInterpolateBetweenAges)
{
    const auto input = agedInput();
    auto output = zeroOutput();
    SpeechSegment(input, 13, 10, true).write(output, 10, 2.0f, true); // c = 8 samples over 3 ages
    for (int i = 0; i < 8; ++i)
    {
        const float age = 13.0f - static_cast<float>(i) / 7.0f * 3.0f;
        EXPECT_NEAR(output[10 + i], hannHalf(i, 8, true) * (100.0f + age), 1e-3f) << i;
    }
}

TEST(SpeechSegment, HalvesAreClippedAtTheViewsEnds)
{
    const auto input = agedInput();
    auto output = zeroOutput(8);
    SpeechSegment(input, 14, 10, true).write(output, 2, 1.0f, false); // c = 5: positions -3 .. 1
    EXPECT_FLOAT_EQ(output[0], hannHalf(3, 5, false) * 111.0f);
    EXPECT_FLOAT_EQ(output[1], hannHalf(4, 5, false) * 110.0f);
    for (int64_t p = 2; p < 8; ++p)
        EXPECT_EQ(output[p], 0.0f);

    auto tail = zeroOutput(8);
    SpeechSegment(input, 14, 10, true).write(tail, 6, 1.0f, true); // positions 6 .. 10
    EXPECT_EQ(positions(tail, 0, 6), std::vector<float>(6, 0.0f));
    EXPECT_FLOAT_EQ(tail[6], hannHalf(0, 5, true) * 114.0f);
    EXPECT_FLOAT_EQ(tail[7], hannHalf(1, 5, true) * 113.0f);
}

// Machines with 16-lane vectors work out the grain weights and read positions in their own
// version; every written sample must be what the 8-lane version writes, the weights near a float
// rounding boundary (taken from the cosine) included.
TEST(SpeechSegment, SixteenLaneGrainsWriteWhatEightLaneGrainsWrite)
{
    if (! wideVectorsInUse())
        GTEST_SKIP() << "this processor has no 16-lane vectors: every grain is written by the 8-lane version";

    constexpr int64_t size = 4096;
    auto ring = std::make_shared<CircularBuffer<float>>(static_cast<uint64_t>(size));
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (int64_t i = 0; i < size; ++i)
        ring->write(noise(random));
    const BufferView<float> input(ring, 0, size);

    const auto bitsOf = [](float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return bits;
    };
    // Some cases write nothing (a first half ending at position 0, a one-sample half).
    int written = 0;
    for (const int length : {2, 5, 17, 64, 65, 300, 1001})
        for (const float stretch : {0.37f, 1.0f, 1.5f, 2.3f})
            for (const double position : {0.0, 40.0, 1200.25, 2500.7})
                for (const bool secondHalf : {false, true})
                {
                    SCOPED_TRACE(::testing::Message() << "length " << length << ", stretch " << stretch << ", position "
                                                      << position << ", second half " << secondHalf);
                    const SpeechSegment segment(input, static_cast<unsigned long>(length + 2), 3, true);
                    const auto wide = zeroOutput(size);
                    const auto narrow = zeroOutput(size);
                    segment.write(wide, position, stretch, secondHalf);
                    allowWideVectors(false);
                    segment.write(narrow, position, stretch, secondHalf);
                    allowWideVectors(true);
                    for (int64_t p = 0; p < size; ++p)
                    {
                        ASSERT_EQ(bitsOf(wide.atPosition(p)), bitsOf(narrow.atPosition(p))) << "position " << p;
                        written += narrow.atPosition(p) != 0.0f ? 1 : 0;
                    }
                }
    EXPECT_GT(written, 10000);
}

TEST(SpeechSegment, ValidRangeTable)
{
    const auto input = agedInput(16);
    struct Case
    {
        int first, last;
        bool allowFuture, valid;
    };
    const Case cases[] = {
        {5, 2, false, true},   {5, 5, false, false},  // one sample is never valid
        {15, 0, false, true},  {16, 3, false, false}, // oldest must lie inside the view
        {3, -1, false, false}, {3, -1, true, true},
    };
    for (const auto& c : cases)
    {
        // Built shifted, so negative ages are reachable through incrementAge.
        SpeechSegment shifted(input, static_cast<unsigned long>(c.first + 10), static_cast<unsigned long>(c.last + 10),
                              true);
        shifted.incrementAge(static_cast<unsigned long>(-10L));
        EXPECT_EQ(shifted.getFirstSampleAge(), c.first);
        EXPECT_EQ(shifted.validRange(c.allowFuture), c.valid) << c.first << "," << c.last;
    }
}

TEST(SpeechSegmentPair, GrainSpansBothHalvesAroundTheCentre)
{
    const auto input = agedInput();
    auto output = zeroOutput();
    const SpeechSegmentPair pair(SpeechSegment(input, 19, 12, true), SpeechSegment(input, 11, 6, true));
    EXPECT_EQ(pair.getFirstSampleAge(), 19);
    EXPECT_EQ(pair.getCentralSampleAge(), 12);
    EXPECT_EQ(pair.getLastSampleAge(), 6);
    pair.write(output, 30, 1.0f, false);
    // Left half (8 samples) ends just before 30; right half (6 samples) starts at 30.
    EXPECT_EQ(output[21], 0.0f);
    EXPECT_FLOAT_EQ(output[29], hannHalf(7, 8, false) * 112.0f);
    EXPECT_FLOAT_EQ(output[30], 111.0f);
    EXPECT_FLOAT_EQ(output[35], hannHalf(5, 6, true) * 106.0f);
    EXPECT_EQ(output[36], 0.0f);

    auto rightOnly = zeroOutput();
    pair.write(rightOnly, 30, 1.0f, true);
    EXPECT_EQ(positions(rightOnly, 0, 30), std::vector<float>(30, 0.0f));
    EXPECT_FLOAT_EQ(rightOnly[30], 111.0f);
}

TEST(SpeechSegmentPair, AGrainBetweenSamplesReadsTheInputAtTheSameFraction)
{
    // Centred a quarter past sample 30, the grain's samples lie three quarters into each half, and
    // each reads the input a quarter of a sample later than a whole centre would: output position
    // m plays age 41.25 - m throughout, with the window at that offset.
    const auto input = agedInput();
    auto output = zeroOutput();
    const SpeechSegmentPair pair(SpeechSegment(input, 19, 12, true), SpeechSegment(input, 11, 6, true));
    pair.write(output, 30.25, 1.0f, false);
    EXPECT_EQ(output[22], 0.0f);
    for (int m = 23; m <= 30; ++m)
        EXPECT_NEAR(output[m], hannHalfAt(static_cast<float>(m) - 22.25f, 8, false) * (141.25f - static_cast<float>(m)),
                    1e-4f)
            << m;
    for (int m = 31; m <= 36; ++m)
        EXPECT_NEAR(output[m], hannHalfAt(static_cast<float>(m) - 30.25f, 6, true) * (141.25f - static_cast<float>(m)),
                    1e-4f)
            << m;
    EXPECT_EQ(output[37], 0.0f);

    // The last sample of a grain whose newest segment has just arrived would lie a step past it;
    // it holds that newest sample instead of reading one not yet there (here the ring's oldest, 163).
    auto fresh = zeroOutput();
    SpeechSegment(input, 5, 0, true).write(fresh, 30.25, 1.0f, true);
    EXPECT_NEAR(fresh[36], hannHalfAt(5.75f, 6, true) * 100.0f, 1e-4f);
}

TEST(SpeechSegmentPair, VoicedOnlyWhenBothSegmentsAre)
{
    const auto input = agedInput();
    for (bool left : {false, true})
        for (bool right : {false, true})
            EXPECT_EQ(SpeechSegmentPair(SpeechSegment(input, 9, 5, left), SpeechSegment(input, 4, 0, right)).isVoiced(),
                      left && right);
}

TEST(SpeechSegmentPair, CopiesAndWritesWithoutAllocating)
{
    const auto input = agedInput();
    auto output = zeroOutput();
    const SpeechSegmentPair pair(SpeechSegment(input, 19, 12, true), SpeechSegment(input, 11, 6, true));
    testkit::AllocationGuard guard;
    for (int i = 0; i < 100; ++i)
    {
        SpeechSegmentPair copy = pair;
        copy.incrementAge(1);
        copy.write(output, 40, 1.3f, false);
    }
    EXPECT_EQ(guard.allocations(), 0u);
}

TEST(Fade, RampsAfterAnOptionalDelay)
{
    struct Case
    {
        int position;
        unsigned long length;
        Fade::FadeType type;
        std::vector<float> values;
    };
    const Case cases[] = {
        {-3, 4, Fade::FadeType::FadeIn, {0, 0, 0, 0, 0.25f, 0.5f, 0.75f}},
        {0, 2, Fade::FadeType::FadeOut, {1, 0.5f}},
        {0, 4, Fade::FadeType::FadeOut, {1, 0.75f, 0.5f, 0.25f}},
        {-1, 2, Fade::FadeType::FadeOut, {1, 1, 0.5f}},
    };
    for (const auto& c : cases)
    {
        Fade fade(c.position, c.length, 0, c.type);
        std::vector<float> got;
        while (fade.hasMore())
            got.push_back(fade.nextMultiplier());
        ASSERT_EQ(got.size(), c.values.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.values[i], 1e-6f) << i;
    }
}
