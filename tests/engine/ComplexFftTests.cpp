/*
 * Checks ComplexFft, whose input and output hold interleaved real and imaginary floats, against a
 * direct DFT in double precision and against the known spectrum of a delayed impulse. Each test
 * fills input(), calls forward() and then reads output(), in that order. The last one builds and
 * runs transforms on eight threads at once, where state shared between instances could show up as
 * wrong bins.
 */
#include "ComplexFft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <thread>
#include <vector>

using varnok_audio::ComplexFft;

namespace
{
std::vector<std::complex<double>> naiveDft(const std::vector<std::complex<double>>& x)
{
    const std::size_t n = x.size();
    std::vector<std::complex<double>> twiddle(n);
    for (std::size_t k = 0; k < n; ++k)
        twiddle[k] = std::polar(1.0, -2.0 * M_PI * double(k) / double(n));
    std::vector<std::complex<double>> out(n);
    // The phase repeats every n steps, so j * k is reduced modulo n to index the table: for n = 8,
    // j = 3 and k = 5, 15 becomes 7.
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t j = 0; j < n; ++j)
            out[k] += x[j] * twiddle[(j * k) % n];
    return out;
}
} // namespace

TEST(ComplexFft, MatchesANaiveDft)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (int size : {1, 2, 8, 256, 1024, 4096})
    {
        SCOPED_TRACE(size);
        ComplexFft fft(size);
        ASSERT_EQ(fft.getSize(), size);
        std::vector<std::complex<double>> x(static_cast<std::size_t>(size));
        for (int j = 0; j < size; ++j)
        {
            fft.input()[2 * j] = value(random);
            fft.input()[2 * j + 1] = value(random);
            // The reference reads the floats back before forward() runs, so both transforms see
            // the same rounded values even if the input were overwritten.
            x[std::size_t(j)] = {fft.input()[2 * j], fft.input()[2 * j + 1]};
        }
        fft.forward();
        const auto expected = naiveDft(x);
        // Single-precision rounding grows with the log of the size; the bins are about sqrt(size).
        const double tolerance = 1e-5 * std::sqrt(double(size)) * (1.0 + std::log2(double(size)));
        for (int k = 0; k < size; ++k)
        {
            ASSERT_NEAR(fft.output()[2 * k], expected[std::size_t(k)].real(), tolerance) << "bin " << k;
            ASSERT_NEAR(fft.output()[2 * k + 1], expected[std::size_t(k)].imag(), tolerance) << "bin " << k;
        }
    }
}

// One instance runs twice, so anything left from the impulse at 1 would disturb the second
// spectrum. With the impulse at 5, bin 16 has the angle -2.5 pi and must come out as (0, -1).
TEST(ComplexFft, RepeatsTheTransformOnNewInput)
{
    ComplexFft fft(64);
    for (int shift : {1, 5})
    {
        for (int j = 0; j < 64; ++j)
        {
            fft.input()[2 * j] = j == shift ? 1.0f : 0.0f;
            fft.input()[2 * j + 1] = 0.0f;
        }
        fft.forward();
        for (int k = 0; k < 64; ++k)
        {
            const auto expected = std::polar(1.0, -2.0 * M_PI * shift * k / 64.0);
            ASSERT_NEAR(fft.output()[2 * k], expected.real(), 1e-6);
            ASSERT_NEAR(fft.output()[2 * k + 1], expected.imag(), 1e-6);
        }
    }
}

TEST(ComplexFft, InstancesMadeOnManyThreadsAtOnceAllTransformCorrectly)
{
    constexpr int threadCount = 8;
    // Each thread counts in its own element, so no lock is needed; the counts are read after the
    // joins.
    std::vector<int> failures(threadCount, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back(
            [t, &failures]
            {
                for (int round = 0; round < 20; ++round)
                {
                    const int size = 256 << ((t + round) % 5);
                    // Just one element is written below, so the expected phasors also require a
                    // new instance to start with zeroed input.
                    ComplexFft fft(size);
                    // A delayed impulse transforms to a unit phasor per bin.
                    fft.input()[2] = 1.0f;
                    fft.forward();
                    for (int k = 0; k < size; k += 17)
                    {
                        const auto expected = std::polar(1.0, -2.0 * M_PI * k / size);
                        if (std::abs(fft.output()[2 * k] - expected.real()) > 1e-5 ||
                            std::abs(fft.output()[2 * k + 1] - expected.imag()) > 1e-5)
                            ++failures[std::size_t(t)];
                    }
                }
            });
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < threadCount; ++t)
        EXPECT_EQ(failures[std::size_t(t)], 0) << "thread " << t;
}
