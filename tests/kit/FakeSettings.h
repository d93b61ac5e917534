/*
 * Holds tuner and corrector settings in public fields that a test writes directly, while code
 * under test reads them through the two base interfaces. Getters look at the fields on each call,
 * so a change made between two reads shows at the next one without any notification. The defaults
 * ask for no shift and no transposition.
 */
#pragma once
// Settings with plain, settable fields, for driving tuners and correctors in tests.

#include "BasicPitchCurveCorrector.h"
#include "ScaleTransposingTunerSettings.h"

#include <array>

namespace testkit
{

struct FakeTunerSettings : public ScaleTransposingTunerSettings, public varnok_audio::BasicPitchCurveCorrector::Settings
{
    float referenceFrequency = 440.0f;
    float pitchShift = 0.0f;
    float formantShift = 0.0f;
    float formantCorrection = 1.0f;
    int lowestLegalNote = 0;
    int highestLegalNote = 119;
    std::array<int, 128> noteStates{}; // all legal
    float pitchTolerance = 0.0f;
    float timeTolerance = 0.0f;
    int scaleTranspose = 0;
    float transitionTime = 0.0f;
    float retuneSpeed = 0.0f;
    float correctionAmount = 1.0f;

    float getReferenceFrequency() const override { return referenceFrequency; }
    float getPitchShift() const override { return pitchShift; }
    float getFormantShift() const override { return formantShift; }
    float getFormantCorrection() const override { return formantCorrection; }
    int getLowestLegalNote() const override { return lowestLegalNote; }
    int getHighestLegalNote() const override { return highestLegalNote; }
    // A note outside 0 to 127 throws std::out_of_range; a negative one turns into a huge index and
    // throws too.
    int getNoteState(int note) const override { return noteStates.at(static_cast<std::size_t>(note)); }
    float getPitchTolerance() const override { return pitchTolerance; }
    float getTimeTolerance() const override { return timeTolerance; }
    int getScaleTranspose(float) const override { return scaleTranspose; }
    float getTransitionTime() const override { return transitionTime; }
    float getRetuneSpeed() const override { return retuneSpeed; }
    float getCorrectionAmount() const override { return correctionAmount; }

    // Leaves only the pitch classes of a major scale on root legal; the rest excluded.
    void useMajorScale(int root)
    {
        static constexpr int steps[] = {0, 2, 4, 5, 7, 9, 11};
        // Rewrites all 128 entries, so states set earlier are lost; the lowest and highest legal
        // notes stay as they were.
        for (int n = 0; n < 128; ++n)
        {
            noteStates[static_cast<std::size_t>(n)] = 1;
            // A multiple of 12 leaves remainder 0 even when negative, so notes below the root are
            // matched too: root 2, note 1, step 11 gives -12, legal.
            for (int s : steps)
                if ((n - root - s) % 12 == 0)
                    noteStates[static_cast<std::size_t>(n)] = 0;
        }
    }
};

} // namespace testkit
