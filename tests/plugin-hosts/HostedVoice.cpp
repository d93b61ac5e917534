#include "HostedVoice.h"

#include "PitchMeasure.h"
#include "VoiceGenerator.h"

#include <algorithm>
#include <cmath>

namespace hosted
{

std::vector<float> offKeyVoice()
{
    testkit::VoiceRecipe recipe;
    recipe.sampleRate = sampleRate;
    recipe.seconds = onsetSeconds + noteSeconds + tailSeconds;
    recipe.pitch =
        testkit::gated(testkit::steadyPitch(testkit::noteToHz(sungNote)), onsetSeconds, onsetSeconds + noteSeconds);
    return testkit::generateVoice(recipe);
}

std::optional<double> steadyNote(const std::vector<float>& signal, std::size_t from, std::size_t to)
{
    constexpr std::size_t window = 4096;
    std::vector<double> notes;
    for (std::size_t start = from; start + window <= std::min(to, signal.size()); start += window / 2)
        if (const auto hz = testkit::measurePitch(signal, sampleRate, start, window))
            notes.push_back(testkit::hzToNote(*hz));
    if (notes.empty())
        return std::nullopt;
    std::sort(notes.begin(), notes.end());
    return notes[notes.size() / 2];
}

std::optional<std::size_t> onsetOf(const std::vector<float>& signal)
{
    const auto window = samplesOf(0.005);
    for (std::size_t start = 0; start + window <= signal.size(); start += window / 8)
        if (testkit::rmsDb(signal, start, window) >= -30.0)
            return start;
    return std::nullopt;
}

bool allFinite(const std::vector<float>& signal)
{
    return std::all_of(signal.begin(), signal.end(), [](float s) { return std::isfinite(s); });
}

} // namespace hosted
