/*
 * Supplies a pitch detector with settings that a test can change directly. Each getter returns its
 * field as it stands at the time of the call, so a change shows at the next read, and a detector
 * that keeps an earlier value will not notice it.
 */
#pragma once
// Pitch-detector settings with plain, settable fields; the defaults are the parameter set's.

#include "OfflinePitchDetector.h"

namespace testkit
{

struct FakeDetectorSettings : public varnok_audio::OfflinePitchDetector::Settings
{
    // Values are passed on without range checks or clamping, so a test can also supply extreme
    // ones.
    float referenceFrequency = 440.0f;
    float periodicityThreshold = 0.17f;
    float silenceThreshold = 1e-7f;
    float spectralThreshold = 0.6f;
    float lowestDetectableNote = 36.0f;
    float highestDetectableNote = 84.0f;

    float getReferenceFrequency() const override { return referenceFrequency; }
    float getPeriodicityThreshold() const override { return periodicityThreshold; }
    float getSilenceThreshold() const override { return silenceThreshold; }
    float getSpectralThreshold() const override { return spectralThreshold; }
    float getLowestDetectableNote() const override { return lowestDetectableNote; }
    float getHighestDetectableNote() const override { return highestDetectableNote; }
};

} // namespace testkit
