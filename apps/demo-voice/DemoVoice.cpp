/*
 * Synthesises a sung melody from a fixed score and can save samples as a WAV file. melody turns
 * the score into timed notes once and keeps them. sing walks those notes, sends a pulse-shaped
 * source at a gliding, wavering pitch through three resonators and scales their sum to a set peak;
 * writeWav stores such samples. The notes and the score share their indexes, which is how
 * endsPhrase answers for a note. Nothing is random, so repeated calls of sing give the same
 * samples.
 */
#include "DemoVoice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace demo_voice
{

namespace
{
constexpr double pi = 3.14159265358979323846;

constexpr double beatSeconds = 0.5;
constexpr double leadInSeconds = 0.25;
constexpr double breathSeconds = 0.4;
constexpr double tailSeconds = 0.2;

// Singers glide into a legato note in about 60 ms.
constexpr double glideTimeConstant = 0.018;
constexpr double vibratoHz = 5.5;
constexpr double vibratoDepthCents = 24.0;
// The vibrato grows in after the glide, as a held note settles.
constexpr double vibratoDelaySeconds = 0.1;
constexpr double vibratoGrowSeconds = 0.3;
constexpr double driftCents = 3.0;
constexpr double attackSeconds = 0.06;
constexpr double releaseSeconds = 0.09;
constexpr double peakLevel = 0.7;

struct Written
{
    int note;
    double centsOff;
    int beats;
    bool breathAfter;
};

// E G A - B A G E -, breath, A B C - B A E D C --: flat on the whole, C sung sharp.
constexpr Written score[] = {
    {52, -40, 1, false}, {55, -35, 1, false}, {57, -42, 2, false}, {59, -38, 1, false}, {57, -36, 1, false},
    {55, -32, 1, false}, {52, -44, 2, true},  {57, -40, 1, false}, {59, -34, 1, false}, {60, 38, 2, false},
    {59, -41, 1, false}, {57, -37, 1, false}, {52, -33, 1, false}, {50, -39, 1, false}, {48, 35, 3, true},
};

// Lays the notes end to end. The first runs from 0.25 s to 0.75 s; the seventh, two beats long,
// ends at 4.75 s, and its breath puts the eighth at 5.15 s.
std::vector<SungNote> buildMelody()
{
    std::vector<SungNote> notes;
    double t = leadInSeconds;
    for (const auto& w : score)
    {
        const double end = t + w.beats * beatSeconds;
        notes.push_back({w.note, w.centsOff, t, end});
        t = end + (w.breathAfter ? breathSeconds : 0.0);
    }
    return notes;
}

// The last entry of the score is marked too, so the final note also gets its fade-out.
bool endsPhrase(std::size_t index)
{
    return score[index].breathAfter;
}

// Eases from 0 to 1 with a level slope at both ends. Input outside 0 to 1 is clamped, so a time
// before the start gives 0.
double smoothStep(double x)
{
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3.0 - 2.0 * x);
}

// A two-pole filter that rings at the given frequency. A wider bandwidth makes r smaller and the
// ringing shorter; r stays below 1 for a positive bandwidth, so the ringing dies away. y1 and y2
// hold the last two outputs, so samples must be fed in order.
struct Resonator
{
    double a1, a2, b0, y1 = 0, y2 = 0;
    Resonator(double frequency, double bandwidth, double gain)
    {
        const double r = std::exp(-pi * bandwidth / sampleRate);
        a1 = -2.0 * r * std::cos(2.0 * pi * frequency / sampleRate);
        a2 = r * r;
        b0 = gain * (1.0 - r);
    }
    double process(double x)
    {
        const double y = b0 * x - a1 * y1 - a2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Writes the lowest byte first, as WAV needs on any machine: 36 in 4 bytes becomes 24 00 00 00 in
// hex. Errors are left to the stream's error flag.
void putLE(std::FILE* f, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        std::fputc(static_cast<int>((v >> (8 * i)) & 0xffu), f);
}
} // namespace

const std::vector<SungNote>& melody()
{
    static const std::vector<SungNote> notes = buildMelody();
    return notes;
}

std::vector<float> sing()
{
    const auto& notes = melody();
    const double totalSeconds = notes.back().endSeconds + tailSeconds;
    // Filled with zeros because the lead-in, the breaths and the tail are never written by the
    // loop.
    std::vector<double> voice(static_cast<std::size_t>(totalSeconds * sampleRate), 0.0);
    Resonator formants[] = {{700, 110, 1.0}, {1220, 120, 0.5}, {2600, 160, 0.25}};

    // The share of the remaining distance covered per sample: about 63 percent of a glide is done
    // after 18 ms and about 96 percent after 60 ms.
    const double glideStep = 1.0 - std::exp(-1.0 / (glideTimeConstant * sampleRate));
    // These live outside the note loop so that pitch and phase run on from one note to the next
    // without a jump.
    double sungNote = 0, glottalPhase = 0, vibratoPhase = 0, previousSource = 0;
    for (std::size_t n = 0; n < notes.size(); ++n)
    {
        const auto& note = notes[n];
        const bool startsPhrase = n == 0 || endsPhrase(n - 1);
        // Cents become fractions of a semitone: note 52 at -40 cents aims at 51.6.
        const double aim = note.note + note.centsOff / 100.0;
        if (startsPhrase)
            sungNote = aim;
        const auto first = static_cast<std::size_t>(note.startSeconds * sampleRate);
        const auto last = static_cast<std::size_t>(note.endSeconds * sampleRate);
        for (std::size_t i = first; i < last && i < voice.size(); ++i)
        {
            const double t = static_cast<double>(i) / sampleRate;
            const double intoNote = t - note.startSeconds;
            sungNote += (aim - sungNote) * glideStep;
            // A vibrato whose rate wanders a little, and a slow drift, as a voice has.
            vibratoPhase += (vibratoHz + 0.25 * std::sin(2.0 * pi * 0.31 * t)) / sampleRate;
            // No vibrato for the first 0.1 s of a note, half depth (12 cents) at 0.25 s, full
            // depth from 0.4 s.
            const double depth = vibratoDepthCents * smoothStep((intoNote - vibratoDelaySeconds) / vibratoGrowSeconds);
            const double cents = depth * std::sin(2.0 * pi * vibratoPhase) + driftCents * std::sin(2.0 * pi * 0.7 * t);
            // Note 69 is 440 Hz and 12 semitones double it, so 51.6 gives about 161 Hz.
            const double hz = 440.0 * std::pow(2.0, (sungNote + cents / 100.0 - 69.0) / 12.0);

            glottalPhase += hz / sampleRate;
            glottalPhase -= std::floor(glottalPhase);
            // A glottal pulse: slow opening, quicker closing, closed for the rest of the period.
            double source = glottalPhase < 0.6 ? 0.5 * (1.0 - std::cos(pi * glottalPhase / 0.6))
                                               : (glottalPhase < 0.8 ? std::cos(pi * (glottalPhase - 0.6) / 0.4) : 0.0);
            source -= 0.3;
            // Only the change since the last sample drives the resonators.
            const double excitation = source - previousSource;
            previousSource = source;
            double y = 0;
            for (auto& f : formants)
                y += f.process(excitation);

            // Phrases swell in and fade out; each new note is leant on a little.
            double level = 1.0 - 0.12 * std::exp(-intoNote / 0.08);
            // The swell and the fade apply at phrase edges only; notes inside a phrase join
            // without a gap.
            if (startsPhrase)
                level *= smoothStep(intoNote / attackSeconds);
            if (endsPhrase(n))
                level *= smoothStep((note.endSeconds - t) / releaseSeconds);
            voice[i] = y * level;
        }
    }

    // The level is known only once all is sung, so scaling is a second pass; a silent voice skips
    // the division by zero.
    double peak = 0;
    for (double v : voice)
        peak = std::max(peak, std::abs(v));
    std::vector<float> samples(voice.size());
    for (std::size_t i = 0; i < voice.size(); ++i)
        samples[i] = static_cast<float>(peak > 0 ? voice[i] * peakLevel / peak : 0.0);
    return samples;
}

bool writeWav(const std::string& path, const std::vector<float>& samples, std::string& error)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
    {
        error = "cannot write " + path;
        return false;
    }
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    // Both sizes are known up front, so the header needs no later correction. For 48000 samples
    // this is 96000, and the RIFF size is 96036: the 36 header bytes after that field plus the
    // data.
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    putLE(f, 36 + dataBytes, 4);
    std::fwrite("WAVEfmt ", 1, 8, f);
    putLE(f, 16, 4);
    putLE(f, 1, 2); // integer samples
    putLE(f, 1, 2); // mono
    putLE(f, rate, 4);
    // Bytes per second, then bytes per sample frame, then bits per sample.
    putLE(f, rate * 2, 4);
    putLE(f, 2, 2);
    putLE(f, 16, 2);
    std::fwrite("data", 1, 4, f);
    putLE(f, dataBytes, 4);
    for (float s : samples)
    {
        // Clamped first, since a larger value would not fit 16 bits; 1.0 becomes 32767 and -1.0
        // becomes -32767.
        const auto value = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        putLE(f, static_cast<std::uint16_t>(value), 2);
    }
    // The error flag must be read before fclose ends the stream. fclose stands first in the test
    // below so that the file is closed even after a failed write.
    const bool written = std::ferror(f) == 0;
    if (std::fclose(f) != 0 || ! written)
    {
        error = "writing " + path + " failed";
        return false;
    }
    return true;
}

} // namespace demo_voice
