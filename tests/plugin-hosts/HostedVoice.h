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

// The note sung in tune, at a rate of choice: with no correction the graph chain gives it back
// unchanged but for its delay, which the best alignment of output and input shows to the sample.
std::vector<float> inTuneVoice(double rate);
// The lag within radius of around at which output best matches input, by correlation.
std::size_t bestAlignment(const std::vector<float>& input, const std::vector<float>& output, std::size_t around,
                          std::size_t radius);

inline std::size_t samplesOf(double seconds)
{
    return static_cast<std::size_t>(seconds * sampleRate);
}

// Start of the first 5 ms window (on a 30-sample grid) whose level reaches -30 dB.
std::optional<std::size_t> onsetOf(const std::vector<float>& signal);

bool allFinite(const std::vector<float>& signal);

// What came back of the voice, over its steady part delayed by the latency: the level against
// the voice's own (0 dB: unchanged) and the median note.
struct TunedVoice
{
    double levelDb = 0.0;
    std::optional<double> note;
};
TunedVoice measureTuned(const std::vector<float>& voice, const std::vector<float>& output, std::size_t latency);

} // namespace hosted
