/*
 * Builds test signals sample by sample: voices, sines, harmonic tones and noise, plus pitch curves
 * as functions of time. generateVoice asks the recipe's pitch for a frequency at each sample,
 * turns it into a glottal pulse, differentiates that and sums the formant resonators run on it in
 * parallel. The curve functions return closures that fit the recipe's pitch, and gated wraps
 * another curve. Nothing here keeps state between calls.
 */
#include "VoiceGenerator.h"

#include <cmath>

namespace testkit
{

namespace
{
// Two-pole resonator (constant peak gain), one per formant.
struct Resonator
{
    // y1 and y2 are the last two outputs; at 0 the filter starts from silence.
    double a1 = 0, a2 = 0, b0 = 0, y1 = 0, y2 = 0;

    Resonator(double frequency, double bandwidth, double gain, double sampleRate)
    {
        // The pole radius: a bandwidth of 110 Hz at 48000 Hz gives exp(-0.0072), about 0.9928. A
        // positive bandwidth keeps it below 1, so the ringing dies away.
        const double r = std::exp(-M_PI * bandwidth / sampleRate);
        a1 = -2.0 * r * std::cos(2.0 * M_PI * frequency / sampleRate);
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
} // namespace

std::vector<float> generateVoice(const VoiceRecipe& recipe)
{
    const auto n = static_cast<std::size_t>(recipe.seconds * recipe.sampleRate);
    std::vector<float> out(n);
    std::vector<Resonator> resonators;
    for (const auto& f : recipe.formants)
        resonators.emplace_back(f.frequency, f.bandwidth, f.gain, recipe.sampleRate);

    double phase = 0.0;
    double previousSource = 0.0;
    // Scale so that the output peak sits near the requested amplitude for an average vowel.
    constexpr double outputScale = 6.0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = static_cast<double>(i) / recipe.sampleRate;
        const double f0 = recipe.pitch(t);
        double source = 0.0;
        if (f0 > 0.0)
        {
            // Phase is summed in fractions of a period, so a changing pitch bends the wave without
            // a jump: 220 Hz at 48000 Hz adds about 0.00458 a sample.
            phase += f0 / recipe.sampleRate;
            phase -= std::floor(phase);
            // Rosenberg-style glottal pulse: rising 60% of the period, closing 40%, then closed.
            constexpr double open = 0.6, close = 0.4;
            // Phase 0.3 gives 0.5 and 0.6 gives the peak of 1; 0.7 gives cos(pi / 4), about 0.71,
            // and from 0.8 on the pulse is 0.
            if (phase < open)
                source = 0.5 * (1.0 - std::cos(M_PI * phase / open));
            else if (phase < open + close * 0.5)
                source = std::cos(M_PI * (phase - open) / close);
            // A constant offset cancels in the difference below; it is felt only as a step where
            // voicing starts or stops.
            source -= 0.3;
        }
        // Differentiate (lip radiation) so the spectrum falls at a voice-like rate.
        const double excitation = source - previousSource;
        previousSource = source;

        double y = 0.0;
        // The resonators run through unvoiced samples too, so the formants ring out after the
        // pulses stop.
        for (auto& r : resonators)
            y += r.process(excitation);
        out[i] = static_cast<float>(y * outputScale * recipe.amplitude(t));
    }
    return out;
}

double noteToHz(double note, double reference)
{
    // Twelve semitones double the frequency: note 81 is 880 Hz against a reference of 440.
    return reference * std::pow(2.0, (note - 69.0) / 12.0);
}
double hzToNote(double hz, double reference)
{
    return 69.0 + 12.0 * std::log2(hz / reference);
}

std::function<double(double)> steadyPitch(double hz)
{
    return [hz](double) { return hz; };
}

std::function<double(double)> glide(double fromHz, double toHz, double startSeconds, double endSeconds)
{
    return [=](double t)
    {
        if (t <= startSeconds)
            return fromHz;
        if (t >= endSeconds)
            return toHz;
        // Reached only between startSeconds and endSeconds, so the divisor is above 0.
        const double u = (t - startSeconds) / (endSeconds - startSeconds);
        // Even in pitch rather than in Hz: halfway from 220 to 440 is about 311 Hz.
        return fromHz * std::pow(toHz / fromHz, u);
    };
}

std::function<double(double)> vibrato(double centreHz, double depthCents, double rateHz)
{
    // 1200 cents make an octave: a depth of 100 around 440 Hz swings between about 415 and 466 Hz.
    return [=](double t) { return centreHz * std::pow(2.0, depthCents / 1200.0 * std::sin(2.0 * M_PI * rateHz * t)); };
}

std::function<double(double)> gated(std::function<double(double)> pitch, double startSeconds, double endSeconds)
{
    // The end is exclusive, and the 0 outside is what generateVoice takes as unvoiced.
    return [=](double t) { return t >= startSeconds && t < endSeconds ? pitch(t) : 0.0; };
}

std::vector<float> whiteNoise(std::size_t length, float amplitude, std::uint32_t seed)
{
    // A linear congruential generator: fully specified, unlike the standard distributions.
    std::vector<float> out(length);
    std::uint32_t state = seed;
    for (auto& v : out)
    {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly; divided by 2^23 and less 1, 0 gives -1 and 16777215
        // gives just under 1.
        v = amplitude * (static_cast<float>(state >> 8) / 8388608.0f - 1.0f);
    }
    return out;
}

std::vector<float> generateSine(double hz, double sampleRate, double seconds, double amplitude)
{
    const auto n = static_cast<std::size_t>(seconds * sampleRate);
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / sampleRate));
    return out;
}

std::vector<float> generateHarmonicTone(const HarmonicTone& tone, double sampleRate, double seconds)
{
    std::vector<double> sum(static_cast<std::size_t>(seconds * sampleRate), 0.0);
    for (std::size_t h = 0; h < tone.amplitudes.size(); ++h)
    {
        const double frequency = static_cast<double>(h + 1) * tone.hz;
        // Frequencies rise with h, so the first one too high ends the loop: for 220 Hz at 48000 Hz
        // the limit is 21600 Hz, and harmonic 98 (21560 Hz) is the last.
        if (frequency >= 0.45 * sampleRate)
            break;
        // h counts from 0, so an even h is an odd harmonic. The delay moves only the entry: phase
        // still counts from the onset, so a late harmonic comes in where it would have been by
        // then.
        const double start = tone.onsetSeconds + (h % 2 == 0 ? tone.oddDelaySeconds : 0.0);
        // Each harmonic starts at phase 0 at the onset; a sample's phase is taken afresh from the
        // time, so that no error builds up along the tone.
        for (std::size_t i = static_cast<std::size_t>(std::ceil(start * sampleRate)); i < sum.size(); ++i)
        {
            const double t = static_cast<double>(i) / sampleRate - tone.onsetSeconds;
            sum[i] += tone.amplitudes[h] * std::sin(2.0 * M_PI * std::fmod(frequency * t, 1.0));
        }
    }
    std::vector<float> out(sum.size());
    for (std::size_t i = 0; i < sum.size(); ++i)
        out[i] = static_cast<float>(sum[i]);
    return out;
}

} // namespace testkit
