/*
 * Keeps each range as a function-local static, which C++ initialises once even when threads race
 * on the first call. With these non-symmetric ranges, a skew below 1 gives the low values more of
 * the normalised travel and a skew above 1 gives them less.
 */
#include "PropertyRanges.h"

// Arguments: start, end, interval, skew, symmetric skew. The skews are single-precision values.

const juce::NormalisableRange<float>& formantShiftRange()
{
    static const juce::NormalisableRange<float> range(-12.0f, 12.0f, 0.1f, 1.0f, false);
    return range;
}

const juce::NormalisableRange<float>& transitionTimeRange()
{
    static const juce::NormalisableRange<float> range(0.0f, 150.0f, 0.01f, 1.0404322f, false);
    return range;
}

const juce::NormalisableRange<float>& retuneSpeedRange()
{
    // The normalised midpoint lands at 150 × 0.5^(1/0.559121), about 43 ms.
    static const juce::NormalisableRange<float> range(0.0f, 150.0f, 0.01f, 0.559121f, false);
    return range;
}

const juce::NormalisableRange<float>& percentageRange()
{
    static const juce::NormalisableRange<float> range(0.0f, 100.0f, 1.0f, 1.0f, false);
    return range;
}

const juce::NormalisableRange<int>& vibratoAmplitudeRange()
{
    static const juce::NormalisableRange<int> range(-500, 500, 1, 1, false);
    return range;
}

const juce::NormalisableRange<float>& vibratoFrequencyRange()
{
    // The normalised midpoint is 0.1 + 29.9 × 0.5², about 7.6 Hz.
    static const juce::NormalisableRange<float> range(0.1f, 30.0f, 0.001f, 0.5f, false);
    return range;
}

const juce::NormalisableRange<float>& vibratoDelayRange()
{
    static const juce::NormalisableRange<float> range(0.0f, 5.0f, 0.01f, 0.3f, false);
    return range;
}
