#include "SpeechSegment.h"

#include "Rounding.h"
#include "VectorClones.h"
#include "WideVectors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace varnok_audio
{

namespace
{
// sin(pi q) for q in [0, 0.5]: its Taylor series to the x^23 term, below 1e-20 from the true value.
double sinPi(double q) noexcept
{
    const double x = M_PI * q;
    const double x2 = x * x;
    double p = -1.0 / 25852016738884976640000.0;
    p = p * x2 + 1.0 / 51090942171709440000.0;
    p = p * x2 - 1.0 / 121645100408832000.0;
    p = p * x2 + 1.0 / 355687428096000.0;
    p = p * x2 - 1.0 / 1307674368000.0;
    p = p * x2 + 1.0 / 6227020800.0;
    p = p * x2 - 1.0 / 39916800.0;
    p = p * x2 + 1.0 / 362880.0;
    p = p * x2 - 1.0 / 5040.0;
    p = p * x2 + 1.0 / 120.0;
    p = p * x2 - 1.0 / 6.0;
    return x + x * x2 * p;
}

// The Hann weight of a grain sample: 0.5 (1 - cos(2 pi phase)) in double, rounded to float.
float cosineWeight(float phase) noexcept
{
    return static_cast<float>(0.5 * (1.0 - std::cos(2.0 * M_PI * static_cast<double>(phase))));
}

// The part of a half grain that does not depend on the input: for grain samples first to
// first + count - 1 of c, each offset later into the grain, the input ages each interpolates
// between and the fraction between them, and the Hann weight. The library cosine costs more than
// all the rest of a sample, so the weight comes from sin^2(pi phase), which is within 2e-15 of the
// cosine form; where that could change the float the weight rounds to (near a rounding boundary,
// about 3 samples in 10000) the sample is marked and the caller asks the cosine form, so the
// weights are exactly the cosine form's.
// Branch-free over plain arrays, so that it vectorises (selects between computed floats would
// not: the compiler may not compute both arms of a floating-point choice).
struct GrainBlock
{
    static constexpr int size = 64;
    int32_t older[size];
    int32_t newer[size];
    float fraction[size];
    float weight[size];
    int32_t needsCosine[size];
};

VARNOK_INLINED_KERNEL bool prepareGrainBlockOver(GrainBlock& block, int32_t first, int count, int32_t c, int length,
                                                 int firstSampleAge, int newestAge, float offset, float h) noexcept
{
    constexpr double margin = 2.0e-15;
    const auto grainLength = static_cast<float>(c);
    // A one-sample grain reads the oldest sample: i is 0, and so is the step it adds.
    const auto lastIndex = static_cast<float>(std::max(1, c - 1));
    const auto span = static_cast<float>(length - 1);
    const auto oldest = static_cast<float>(firstSampleAge);
    const auto newest = static_cast<float>(newestAge);
    int32_t anyCosine = 0;
    for (int k = 0; k < count; ++k)
    {
        const float i = static_cast<float>(first + k) + offset;
        // The c grain samples walk evenly from the segment's oldest sample to its newest; a grain
        // placed between samples reads up to one step past it, but never a sample not yet there.
        const float o = std::max(oldest - i / lastIndex * span, newest);
        // floor and ceil in integers, for ages well inside the int range.
        const auto truncated = static_cast<int32_t>(o);
        const int32_t older = truncated - (static_cast<float>(truncated) > o);
        const auto t = static_cast<float>(older);
        block.older[k] = older;
        block.newer[k] = older + (t != o);
        block.fraction[k] = o - t;

        // The window is symmetric about phase 0.5; both steps are exact in double.
        const auto p = static_cast<double>(i * 0.5f / grainLength + h);
        const double s = sinPi(0.5 - std::fabs(p - 0.5));
        const double w = s * s;
        const auto rounded = static_cast<float>(w);
        block.weight[k] = rounded;
        const int32_t unsure =
            (static_cast<float>(w - margin) != rounded) | (static_cast<float>(w + margin) != rounded);
        block.needsCosine[k] = unsure;
        anyCosine |= unsure;
    }
    return anyCosine != 0;
}

VARNOK_VECTOR_CLONES bool prepareGrainBlock(GrainBlock& block, int32_t first, int count, int32_t c, int length,
                                            int firstSampleAge, int newestAge, float offset, float h) noexcept
{
    return prepareGrainBlockOver(block, first, count, c, length, firstSampleAge, newestAge, offset, h);
}

VARNOK_WIDE_VECTORS bool prepareGrainBlockWide(GrainBlock& block, int32_t first, int count, int32_t c, int length,
                                               int firstSampleAge, int newestAge, float offset, float h) noexcept
{
    return prepareGrainBlockOver(block, first, count, c, length, firstSampleAge, newestAge, offset, h);
}
} // namespace

SpeechSegment::SpeechSegment(BufferView<float> history, unsigned long firstAge, unsigned long lastAge, bool isVoiced)
    : view(std::move(history)), firstSampleAge(static_cast<int>(firstAge)), lastSampleAge(static_cast<int>(lastAge)),
      voiced(isVoiced)
{
}

bool SpeechSegment::validRange(bool allowFuture) const noexcept
{
    return firstSampleAge > lastSampleAge && firstSampleAge < static_cast<int>(view.length()) &&
           (allowFuture || lastSampleAge >= 0);
}

void SpeechSegment::write(const BufferView<float>& output, double position, float stretch,
                          bool secondHalf) const noexcept
{
    const int b = getLength();
    const auto c = roundedToInteger<int64_t>(static_cast<float>(b) * stretch);
    if (c <= 0)
        return;

    // The half grain spans [exactStart, exactStart + c); its c samples fall on the whole positions
    // from start on, offset into the grain. No ring reaches a position that far out, or a NaN.
    const double exactStart = secondHalf ? position : position - static_cast<double>(c);
    if (! (std::fabs(exactStart) < 1.0e15))
        return;
    const auto start = static_cast<int64_t>(std::ceil(exactStart));
    const auto offset = static_cast<float>(static_cast<double>(start) - exactStart);
    const float h = secondHalf ? 0.5f : 0.0f;
    // Only the part of the grain that falls inside the output is written.
    const int64_t first = std::max<int64_t>(0, -start);
    const int64_t end = std::min(c, output.length() - start);
    if (first >= end)
        return;
    // The block arithmetic counts samples and ages in 32 bits; no ring comes near its limits.
    constexpr int64_t largestAge = int64_t{1} << 30;
    if (c > INT32_MAX || std::abs(int64_t{firstSampleAge}) >= largestAge ||
        std::abs(int64_t{lastSampleAge}) >= largestAge)
        return writeUnblocked(output, start, offset, c, secondHalf);

    // Ring indices of age 0 of the input and of position 0 of the output: the views' arithmetic,
    // taken out of the loop.
    const CircularBuffer<float>& source = *view.getBuffer();
    const auto newest =
        static_cast<uint64_t>(static_cast<int64_t>(source.getSize() + source.getCount()) - view.getOffset() - 1);
    CircularBuffer<float>& target = *output.getBuffer();
    const auto origin =
        static_cast<uint64_t>(static_cast<int64_t>(target.getSize() + target.getCount()) - output.getEnd() + start);

    const auto prepare = wideVectorsInUse() ? prepareGrainBlockWide : prepareGrainBlock;
    GrainBlock block;
    for (int64_t i = first; i < end; i += GrainBlock::size)
    {
        const int count = static_cast<int>(std::min<int64_t>(GrainBlock::size, end - i));
        const bool anyCosine = prepare(block, static_cast<int32_t>(i), count, static_cast<int32_t>(c), b,
                                       firstSampleAge, newestReadableAge(), offset, h);
        if (anyCosine)
            for (int k = 0; k < count; ++k)
                if (block.needsCosine[k] != 0)
                    block.weight[k] =
                        cosineWeight((static_cast<float>(i + k) + offset) * 0.5f / static_cast<float>(c) + h);

        for (int k = 0; k < count; ++k)
        {
            const float f = block.fraction[k];
            const float s = (1.0f - f) * source.at(newest - static_cast<uint64_t>(int64_t{block.older[k]})) +
                            f * source.at(newest - static_cast<uint64_t>(int64_t{block.newer[k]}));
            target.at(origin + static_cast<uint64_t>(i + k)) += block.weight[k] * s;
        }
    }
}

void SpeechSegment::writeUnblocked(const BufferView<float>& output, int64_t start, float offset, int64_t c,
                                   bool secondHalf) const noexcept
{
    const int b = getLength();
    const float h = secondHalf ? 0.5f : 0.0f;
    const auto lastIndex = static_cast<float>(std::max<int64_t>(1, c - 1));
    const auto newest = static_cast<float>(newestReadableAge());
    for (int64_t i = std::max<int64_t>(0, -start); i < std::min(c, output.length() - start); ++i)
    {
        const float g = static_cast<float>(i) + offset;
        const float o =
            std::max(static_cast<float>(firstSampleAge) - g / lastIndex * static_cast<float>(b - 1), newest);
        const float t = std::floor(o);
        const float u = std::ceil(o);
        const float f = o - t;
        const float s = (1.0f - f) * view.atAge(static_cast<int64_t>(t)) + f * view.atAge(static_cast<int64_t>(u));
        output.atPosition(start + i) += cosineWeight(g * 0.5f / static_cast<float>(c) + h) * s;
    }
}

} // namespace varnok_audio
