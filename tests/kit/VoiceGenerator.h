#pragma once
// Synthetic sung voices with a known pitch curve: a glottal pulse train through a few formant
// resonators, with an amplitude envelope. Deterministic, so tests can compare runs.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace testkit
{

struct Formant
{
    double frequency; // Hz
    double bandwidth; // Hz
    double gain;
};

struct VoiceRecipe
{
    double sampleRate = 48000.0;
    double seconds = 1.0;
    // Fundamental in Hz at time t (seconds); 0 or less means unvoiced (silence).
    std::function<double(double t)> pitch = [](double) { return 220.0; };
    // Linear gain at time t.
    std::function<double(double t)> amplitude = [](double) { return 0.5; };
    // An open "ah".
    std::vector<Formant> formants = {{700.0, 110.0, 1.0}, {1220.0, 120.0, 0.5}, {2600.0, 160.0, 0.25}};
};

std::vector<float> generateVoice(const VoiceRecipe& recipe);

// Frequency of a MIDI note against A4 = reference.
double noteToHz(double note, double reference = 440.0);
double hzToNote(double hz, double reference = 440.0);

// Common pitch curves.
std::function<double(double)> steadyPitch(double hz);
std::function<double(double)> glide(double fromHz, double toHz, double startSeconds, double endSeconds);
std::function<double(double)> vibrato(double centreHz, double depthCents, double rateHz);
// A tone from start to end seconds and nothing outside: onsets and releases.
std::function<double(double)> gated(std::function<double(double)> pitch, double startSeconds, double endSeconds);

// Deterministic white noise, uniform in [-amplitude, amplitude): an unvoiced stretch in which no
// detector finds a period. The same seed gives the same samples on every platform.
std::vector<float> whiteNoise(std::size_t length, float amplitude, std::uint32_t seed = 12345);

// A pure sine, for detector edge cases.
std::vector<float> generateSine(double hz, double sampleRate, double seconds, double amplitude = 0.5);

// A steady tone of harmonics with no formants, silent before its onset.
struct HarmonicTone
{
    double hz = 220.0;
    // Of the fundamental, the second harmonic, and so on; those at 0.45 of the rate or above are
    // left out.
    std::vector<double> amplitudes = {1.0};
    double onsetSeconds = 0.0;
    // The odd harmonics, the fundamental among them, enter this long after the even ones.
    double oddDelaySeconds = 0.0;
};

std::vector<float> generateHarmonicTone(const HarmonicTone& tone, double sampleRate, double seconds);

} // namespace testkit
