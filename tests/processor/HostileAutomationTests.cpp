// A host can send any float to a parameter: NaN and infinities through the framework's wrappers,
// far-out numbers as normalised values or straight into the raw value. Whatever arrives, the voice
// comes out at the level of the value it stands for, and is tuned again once the automation is
// back to normal.

#include "ParameterIds.h"
#include "PitchMeasure.h"
#include "VarnokTunerAudioProcessor.h"
#include "VoiceGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{

constexpr double rate = 44100.0;
constexpr int blockSize = 512;
constexpr auto blockSamples = static_cast<std::size_t>(blockSize);
constexpr double hostileSeconds = 1.0;
constexpr double voiceSeconds = 2.0;
// An A3 thirty cents sharp: the default chromatic correction lands it on 57.
constexpr double sungNote = 57.3;
constexpr double tunedNote = 57.0;

const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

// How a hostile value reaches the parameter.
enum class Route
{
    // The parameter's setValue with a normalised value, as the VST3 and LV2 wrappers call it.
    normalised,
    // Straight into the raw value the tuners read.
    raw
};

struct Run
{
    std::vector<float> output;
    std::size_t latency = 0;
};

juce::RangedAudioParameter& parameterOf(VarnokTunerAudioProcessor& p, const juce::String& id)
{
    auto* parameter = p.tunerOptions->parameters.getParameter(id);
    EXPECT_NE(parameter, nullptr) << id;
    return *parameter;
}

float defaultOf(juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1(parameter.getDefaultValue());
}

void send(VarnokTunerAudioProcessor& p, const juce::String& id, Route route, float value)
{
    auto& parameter = parameterOf(p, id);
    if (route == Route::normalised)
        parameter.setValueNotifyingHost(value);
    else
        p.tunerOptions->parameters.getRawParameterValue(id)->store(value);
}

// The voice through a processor whose parameter id holds the first value from before preparing
// until hostileSeconds, then its default. setFirst gives it the first value.
template <typename SetFirst> Run render(bool live, const juce::String& id, SetFirst setFirst)
{
    VarnokTunerAudioProcessor p;
    p.tunerOptions->live.property.setValue(live);
    setFirst(p);
    p.prepareToPlay(rate, blockSize);

    testkit::VoiceRecipe recipe;
    recipe.sampleRate = rate;
    recipe.seconds = voiceSeconds;
    recipe.pitch = testkit::steadyPitch(testkit::noteToHz(sungNote));
    const auto voice = testkit::generateVoice(recipe);

    Run run;
    run.latency = static_cast<std::size_t>(p.getLatencySamples());
    const auto back = static_cast<std::size_t>(hostileSeconds * rate);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    for (std::size_t start = 0; start < voice.size(); start += blockSamples)
    {
        if (start >= back && start < back + blockSamples)
        {
            auto& parameter = parameterOf(p, id);
            parameter.setValueNotifyingHost(parameter.getDefaultValue());
        }
        const int n = static_cast<int>(std::min(blockSamples, voice.size() - start));
        buffer.setSize(2, n, false, false, true);
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom(c, 0, voice.data() + start, n);
        p.processBlock(buffer, midi);
        run.output.insert(run.output.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + n);
    }
    return run;
}

double peakOf(const std::vector<float>& signal, std::size_t from, std::size_t to)
{
    double peak = 0.0;
    for (std::size_t i = from; i < std::min(to, signal.size()); ++i)
        peak = std::max(peak, static_cast<double>(std::abs(signal[i])));
    return peak;
}

struct Hostile
{
    const char* name;
    float value;
};

const Hostile hostileValues[] = {
    {"NaN", nan}, {"+inf", inf}, {"-inf", -inf}, {"1e9", 1.0e9f}, {"-1e9", -1.0e9f},
};

// The plain value a hostile one stands for: non-finite values count as the last good one (the
// default here), out-of-range ones are clamped; a normalised one is clamped by the framework first.
float standsFor(juce::RangedAudioParameter& parameter, Route route, float hostile)
{
    const auto& range = parameter.getNormalisableRange();
    if (std::isnan(hostile) || (route == Route::raw && std::isinf(hostile)))
        return defaultOf(parameter);
    return hostile > 0.0f ? range.end : range.start;
}

class HostileAutomation : public testing::TestWithParam<const char*>
{
};

} // namespace

TEST_P(HostileAutomation, KeepsTheLevelOfTheValueItStandsForAndTheVoiceTunedAfterwards)
{
    const juce::String id = GetParam();
    const auto back = static_cast<std::size_t>(hostileSeconds * rate);

    for (const bool live : {false, true})
    {
        // The same voice with the parameter at the value a hostile one stands for, by plain value.
        std::map<float, double> referencePeaks;
        auto referencePeak = [&](float plain)
        {
            if (const auto found = referencePeaks.find(plain); found != referencePeaks.end())
                return found->second;
            const auto run = render(live, id, [&](auto& p) { p.tunerOptions->setParameterValue(id, plain); });
            return referencePeaks[plain] = peakOf(run.output, 0, back);
        };

        for (const Route route : {Route::normalised, Route::raw})
            for (const auto& hostile : hostileValues)
            {
                SCOPED_TRACE(std::string(live ? "live, " : "graph, ") + (route == Route::raw ? "raw " : "normalised ") +
                             hostile.name);
                float plain = 0.0f;
                const auto run = render(live, id,
                                        [&](auto& p)
                                        {
                                            plain = standsFor(parameterOf(p, id), route, hostile.value);
                                            send(p, id, route, hostile.value);
                                        });

                for (std::size_t i = 0; i < run.output.size(); ++i)
                    ASSERT_TRUE(std::isfinite(run.output[i])) << "at " << i;

                const double peak = peakOf(run.output, 0, back);
                const double expected = referencePeak(plain);
                ASSERT_GT(expected, 0.05) << "the reference voice at " << plain << " is heard";
                EXPECT_NEAR(20.0 * std::log10(std::max(peak, 1e-9) / expected), 0.0, 1.0)
                    << "peak " << peak << " against " << expected << " at " << plain;

                const auto note = testkit::medianNote(
                    run.output, rate, back + run.latency + static_cast<std::size_t>(0.3 * rate), run.output.size());
                ASSERT_TRUE(note.has_value()) << "voiced after the automation returns";
                EXPECT_NEAR(*note, tunedNote, 0.05);
            }
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryParameter, HostileAutomation,
    testing::Values(parameter_ids::a4frequency, parameter_ids::pitchShift, parameter_ids::pitchTranspose,
                    parameter_ids::formantCorrection, parameter_ids::formantShift, parameter_ids::correctionAmount,
                    parameter_ids::transitionTime, parameter_ids::retuneSpeed, parameter_ids::pitchTolerance,
                    parameter_ids::timeTolerance, parameter_ids::forcedScaleRoot, parameter_ids::forcedScaleIndex),
    [](const testing::TestParamInfo<const char*>& caseInfo) { return std::string(caseInfo.param); });
