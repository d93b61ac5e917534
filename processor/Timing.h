#pragma once
// The host's tempo and time signature, written by the block processing and broadcast to
// listeners (the beat grid) on the message thread.

#include "RealtimeSafeChangeBroadcaster.h"

#include <atomic>

class Timing : public varnok_audio::RealtimeSafeChangeBroadcaster
{
public:
    // Beats per minute.
    std::atomic<double> bpm{120.0};
    std::atomic<int> timeSigNumerator{4};
    std::atomic<int> timeSigDenominator{4};

    // Audio thread: stores and signals only on a change; the values are stored before the
    // signal, so a listener that acts on the broadcast sees all three.
    void update(double newBpm, int numerator, int denominator) noexcept
    {
        // A NaN tempo counts as a change.
        if (newBpm != bpm.load() || numerator != timeSigNumerator.load() || denominator != timeSigDenominator.load())
        {
            bpm.store(newBpm);
            timeSigNumerator.store(numerator);
            timeSigDenominator.store(denominator);
            signalChange();
        }
    }
};
