#pragma once
// The audio thread's handle on the waveform queue of the graph tuner chain.

#include "WaveformData.h"

#include <memory>

struct WaveformDataClient
{
    explicit WaveformDataClient(std::shared_ptr<WaveformData> waveformDataToUse)
        : waveformData(std::move(waveformDataToUse))
    {
    }

    // Audio thread: one try, no wait, no allocation; a report that finds the queue full is lost.
    bool tryEnqueue(const WaveformInfo& info) noexcept { return waveformData->queue.try_enqueue(info); }

    std::shared_ptr<WaveformData> waveformData;
};
