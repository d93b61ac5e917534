#pragma once
// An independent pitch measurement for checking outputs: normalised autocorrelation with the
// first strong peak and parabolic interpolation. Slow and simple on purpose.

#include <optional>
#include <vector>

namespace testkit
{

struct PitchMeasureOptions
{
    double minHz = 60.0;
    double maxHz = 1000.0;
    // A peak counts when its normalised correlation reaches this.
    double threshold = 0.8;
};

// Fundamental in Hz of signal[start, start + length), or nothing when no clear period exists.
std::optional<double> measurePitch(const std::vector<float>& signal, double sampleRate, std::size_t start,
                                   std::size_t length, const PitchMeasureOptions& options = {});

// Pitch in MIDI notes for successive windows (hop samples apart); empty entries where unvoiced.
std::vector<std::optional<double>> measureNoteTrack(const std::vector<float>& signal, double sampleRate,
                                                    std::size_t window, std::size_t hop,
                                                    const PitchMeasureOptions& options = {});

// Root-mean-square level in dB of signal[start, start + length).
double rmsDb(const std::vector<float>& signal, std::size_t start, std::size_t length);

// Largest sample-to-sample step in signal[start, start + length).
double maxStep(const std::vector<float>& signal, std::size_t start, std::size_t length);

} // namespace testkit
