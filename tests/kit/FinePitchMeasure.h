#pragma once
// A pitch measurement fine enough to see a cent, for checking where tuned notes land. The period
// is found coarsely with a normalised difference function, then refined at the correlation peak
// of the largest whole number of periods that fits half the window: an interpolation error of a
// fraction of a sample is divided by that number.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace testkit
{

struct FinePitchOptions
{
    double minHz = 60.0;
    double maxHz = 1200.0;
    // Highest normalised difference of the coarse dip: above it the window holds no clear period.
    double aperiodicity = 0.3;
};

// Measures windows of one length; keeps its transform between windows.
class FinePitchMeter
{
public:
    FinePitchMeter(double sampleRate, std::size_t window, const FinePitchOptions& options = {});
    ~FinePitchMeter();

    FinePitchMeter(const FinePitchMeter&) = delete;
    FinePitchMeter& operator=(const FinePitchMeter&) = delete;

    // Fundamental in Hz of signal[start, start + window), or nothing without a clear period.
    std::optional<double> hz(const std::vector<float>& signal, std::size_t start);

    // The period in samples, likewise.
    std::optional<double> period(const std::vector<float>& signal, std::size_t start);

private:
    std::optional<double> coarsePeriod(const float* x);
    // Normalised correlation of the window's first samples with those lag later, over a fixed count.
    double correlation(const float* x, long lag, std::size_t count) const;

    double sampleRate;
    std::size_t window;
    FinePitchOptions options;
    struct Transform;
    std::unique_ptr<Transform> transform;
};

// Notes (MIDI, A4 = 440 Hz) of windows every hop samples from `from` while a window fits before
// `to`; empty entries where the window has no clear period.
struct FineNoteTrack
{
    std::vector<std::optional<double>> notes;

    std::size_t voicedWindows() const;
    // Median of the voiced windows; nothing when there are none.
    std::optional<double> median() const;
    // Largest distance in cents of a voiced window from the note; unvoiced windows count as infinitely far.
    double worstCentsFrom(double note) const;
};

FineNoteTrack measureFineNotes(const std::vector<float>& signal, double sampleRate, std::size_t from, std::size_t to,
                               std::size_t window, std::size_t hop, const FinePitchOptions& options = {});

} // namespace testkit
