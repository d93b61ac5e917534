#pragma once
// The program's pitch detector: a coarse period search on a decimated copy of the input, then
// sample-by-sample tracking of the found period at the full rate. The concrete detectors
// (LivePitchDetector, OfflinePitchDetector) own the state and differ in how they pick among
// coarse candidates.

#include "PitchDetector.h"
#include "ReferencePitch.h"

#include <memory>
#include <optional>

namespace varnok_audio
{

class BuiltinPitchDetector : public PitchDetector
{
public:
    // What the detector reads of the user's settings; every value is read again at each use.
    class Settings : public virtual ReferencePitch
    {
    public:
        // Highest accepted ratio of difference to energy.
        virtual float getPeriodicityThreshold() const = 0;
        // Lowest accepted mean energy, as a sample power.
        virtual float getSilenceThreshold() const = 0;
        // The detection range, in MIDI notes.
        virtual float getLowestDetectableNote() const = 0;
        virtual float getHighestDetectableNote() const = 0;
    };

    // The detector's state and analysis; defined in BuiltinPitchDetectorPimpl.h.
    class Pimpl;

    // The lowest note any detection range may hold, against the lowest reference frequency the
    // settings allow: the longest period a detector is built to follow, so that every note the
    // range offers is found.
    static constexpr float lowestRangeNote = 24.0f;
    static constexpr float lowestReferenceFrequency = 420.0f;

    std::optional<int> period(float sample) override;
    std::optional<float> refinedPeriod() const override;
    int getLatency() const override;
    void reset() override;
    int getMinDetectablePeriod() const override;
    int getMaxDetectablePeriod() const override;

    ~BuiltinPitchDetector() override;

    BuiltinPitchDetector(const BuiltinPitchDetector&) = delete;
    BuiltinPitchDetector& operator=(const BuiltinPitchDetector&) = delete;

    Pimpl& getPimpl() noexcept { return *core; }
    const Pimpl& getPimpl() const noexcept { return *core; }

protected:
    // The concrete detectors hand over their own state: reached on every sample, it is held
    // here rather than asked of the subclass each time.
    explicit BuiltinPitchDetector(std::unique_ptr<Pimpl> state) noexcept;

private:
    std::unique_ptr<Pimpl> core;
};

} // namespace varnok_audio
