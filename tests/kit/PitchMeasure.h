#pragma once
// Independent measurements for checking outputs: pitch by normalised autocorrelation with the
// first strong peak and parabolic interpolation, the note heard over a stretch, the first formant,
// level and steps. Slow and simple on purpose; every test measures with these.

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

// Notes (MIDI) of the windows of signal[from, to) that have a clear pitch, in time order; the
// windows start hop samples apart.
std::vector<double> voicedNotes(const std::vector<float>& signal, double sampleRate, std::size_t from, std::size_t to,
                                std::size_t window = 4096, std::size_t hop = 2048,
                                const PitchMeasureOptions& options = {});

// The middle of the values (the upper middle one of an even count), or nothing for none.
std::optional<double> median(std::vector<double> values);

// The note a listener hears in signal[from, to): the median of its voiced 4096-sample windows,
// half overlapping, so that onsets and the odd octave error do not move it. Nothing when no
// window has a clear pitch.
std::optional<double> medianNote(const std::vector<float>& signal, double sampleRate, std::size_t from, std::size_t to);

// First formant in Hz of a voiced "ah" in signal[start, start + length): the strongest harmonic
// between 450 and 1150 Hz, refined by a parabola through the log amplitudes of it and its
// neighbours. The range lies above the voice's strong low harmonics and below its second
// formant (1220 Hz), and holds the first (700 Hz) moved by up to half an octave upwards. 0
// without a clear pitch.
double firstFormantHz(const std::vector<float>& signal, double sampleRate, std::size_t start, std::size_t length);

// Root-mean-square level in dB of signal[start, start + length).
double rmsDb(const std::vector<float>& signal, std::size_t start, std::size_t length);

// Largest sample-to-sample step in signal[start, start + length).
double maxStep(const std::vector<float>& signal, std::size_t start, std::size_t length);

} // namespace testkit
