#pragma once
// The sung material of the tuner benchmarks: one second of a note with vibrato sung off the scale,
// a glide and a held note, with short gaps.

#include "VoiceGenerator.h"

#include <vector>

inline testkit::VoiceRecipe benchPhraseRecipe(double rate)
{
    testkit::VoiceRecipe recipe;
    recipe.sampleRate = rate;
    recipe.seconds = 1.0;
    const auto sung = testkit::vibrato(testkit::noteToHz(57.35), 35.0, 5.5);
    const auto slide = testkit::glide(testkit::noteToHz(57.0), testkit::noteToHz(62.4), 0.4, 0.55);
    recipe.pitch = [=](double t)
    {
        if (t < 0.05 || (t > 0.35 && t < 0.4) || t > 0.95)
            return 0.0;
        return t < 0.35 ? sung(t) : slide(t);
    };
    return recipe;
}

inline std::vector<float> benchPhrase(double rate)
{
    return testkit::generateVoice(benchPhraseRecipe(rate));
}
