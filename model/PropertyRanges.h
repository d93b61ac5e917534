#pragma once
// Ranges shared by a note's properties and the plug-in's parameters, so both use the same units,
// grids and skews. Each is built on first use, which keeps it safe to reach from other static
// initialisers; every call returns the same object.

#include <juce_core/juce_core.h>

// Semitones, −12 to 12 in steps of 0.1.
const juce::NormalisableRange<float>& formantShiftRange();

// Milliseconds, 0 to 150 in steps of 0.01.
const juce::NormalisableRange<float>& transitionTimeRange();
const juce::NormalisableRange<float>& retuneSpeedRange();

// Whole percent, 0 to 100.
const juce::NormalisableRange<float>& percentageRange();

// Cents, −500 to 500 in whole cents.
const juce::NormalisableRange<int>& vibratoAmplitudeRange();

// Hz, 0.1 to 30 in steps of 0.001.
const juce::NormalisableRange<float>& vibratoFrequencyRange();

// Seconds, 0 to 5 in steps of 0.01; every delay and fade of a vibrato.
const juce::NormalisableRange<float>& vibratoDelayRange();
