#pragma once
// The voice the host tests play through the built plug-ins and the measures they take of what
// comes back: one steady note sung sharp, with silence before and after it.

#include <cstddef>
#include <optional>
#include <vector>

namespace hosted
{

constexpr double sampleRate = 48000.0;
// A3 sung 40 cents sharp; with every note allowed (the default options) it lands on A3.
constexpr double sungNote = 57.4;
constexpr double nearestNote = 57.0;
constexpr double onsetSeconds = 0.25;
constexpr double noteSeconds = 2.5;
// Room after the note for a delayed output to finish.
constexpr double tailSeconds = 0.5;

std::vector<float> offKeyVoice();

inline std::size_t samplesOf(double seconds)
{
    return static_cast<std::size_t>(seconds * sampleRate);
}

// Median note (MIDI) of signal[from, to), or nothing when no window there has a clear pitch.
std::optional<double> steadyNote(const std::vector<float>& signal, std::size_t from, std::size_t to);

// Start of the first 5 ms window (on a 30-sample grid) whose level reaches -30 dB.
std::optional<std::size_t> onsetOf(const std::vector<float>& signal);

bool allFinite(const std::vector<float>& signal);

} // namespace hosted
