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
    const auto from = samplesOf(onsetSeconds + 0.5);
    const auto to = samplesOf(onsetSeconds + noteSeconds - 0.1);
    TunedVoice measured;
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
