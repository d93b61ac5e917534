/*
 * Synthesises one sung note with silence around it and measures what comes back. Both voices share
 * one recipe and differ only in pitch and rate; the measures then compare a returned signal with
 * the voice by its onset, its lag, or its level and note over the steady part.
 */
#include "HostedVoice.h"

#include "PitchMeasure.h"
#include "VoiceGenerator.h"

#include <algorithm>
#include <cmath>

namespace hosted
{

namespace
{
std::vector<float> voiceSinging(double note, double rate)
{
    testkit::VoiceRecipe recipe;
    recipe.sampleRate = rate;
    recipe.seconds = onsetSeconds + noteSeconds + tailSeconds;
    recipe.pitch =
        testkit::gated(testkit::steadyPitch(testkit::noteToHz(note)), onsetSeconds, onsetSeconds + noteSeconds);
    return testkit::generateVoice(recipe);
}
} // namespace

std::vector<float> offKeyVoice()
{
    return voiceSinging(sungNote, sampleRate);
}

std::vector<float> inTuneVoice(double rate)
{
    return voiceSinging(nearestNote, rate);
}

// Sums the products of input and shifted output for each lag and keeps the largest sum. The
// comparison is strict, so the smallest of equal lags wins.
std::size_t bestAlignment(const std::vector<float>& input, const std::vector<float>& output, std::size_t around,
                          std::size_t radius)
{
    std::size_t best = around;
    double bestCorrelation = -1.0;
    // Lags are unsigned, so the range stops at 0: around 50 with radius 96 searches 0 to 146.
    for (std::size_t lag = around > radius ? around - radius : 0; lag <= around + radius; ++lag)
    {
        double correlation = 0.0;
        for (std::size_t i = 0; i < input.size() && i + lag < output.size(); ++i)
            correlation += double(input[i]) * double(output[i + lag]);
        if (correlation > bestCorrelation)
        {
            bestCorrelation = correlation;
            best = lag;
        }
    }
    return best;
}

std::optional<std::size_t> onsetOf(const std::vector<float>& signal)
{
    const auto window = samplesOf(0.005);
    for (std::size_t start = 0; start + window <= signal.size(); start += window / 8)
        if (testkit::rmsDb(signal, start, window) >= -30.0)
            return start;
    return std::nullopt;
}

TunedVoice measureTuned(const std::vector<float>& voice, const std::vector<float>& output, std::size_t latency)
{
    // Leaves out the note's first 0.5 s and last 0.1 s, so about 0.75 s to 2.65 s is measured,
    // away from its edges.
    const auto from = samplesOf(onsetSeconds + 0.5);
    const auto to = samplesOf(onsetSeconds + noteSeconds - 0.1);
    TunedVoice measured;
    // An output that ends before the delayed range does gives -200 dB and no note.
    if (output.size() < to + latency)
        return {-200.0, std::nullopt};
    measured.levelDb = testkit::rmsDb(output, from + latency, to - from) - testkit::rmsDb(voice, from, to - from);
    measured.note = testkit::medianNote(output, sampleRate, from + latency, to + latency);
    return measured;
}

bool allFinite(const std::vector<float>& signal)
{
    return std::all_of(signal.begin(), signal.end(), [](float s) { return std::isfinite(s); });
}

} // namespace hosted
