#pragma once
// Sends the lowest and highest input sample of every 50-frame block (100 ms) of the host
// timeline to the waveform overview.

#include "Rounding.h"
#include "WaveformDataClient.h"

#include <cmath>
#include <memory>
#include <optional>

// Frame (2 ms) of a timeline position; computed in 64 bits so long sessions never wrap, and
// saturated, so a host's odd rate cannot make the conversion undefined.
inline int64_t frameOfPosition(long long position, float sampleRate) noexcept
{
    return varnok_audio::truncatedToInteger<int64_t>(
        std::floor(static_cast<double>(position) / static_cast<double>(sampleRate) * 500.0));
}

template <typename WrappedTuner> class WaveformReportingTuner : public WrappedTuner
{
public:
    static constexpr int framesPerBlock = 50;

    template <typename... Args>
    explicit WaveformReportingTuner(std::shared_ptr<WaveformDataClient> waveformClientToUse, Args&&... args)
        : WrappedTuner(std::forward<Args>(args)...), waveformClient(std::move(waveformClientToUse))
    {
    }

protected:
    void processHook(float sample, std::optional<long long> position) override
    {
        WrappedTuner::processHook(sample, position);
        if (! position)
            return;
        const int64_t frame = frameOfPosition(*position, this->sampleRate);
        if (! (blockFrame && *blockFrame == frame))
        {
            if (frame % framesPerBlock == 0)
            {
                if (blockFrame && waveformClient && blockMin)
                    waveformClient->tryEnqueue(WaveformInfo(static_cast<int32_t>(*blockFrame), *blockMin, *blockMax));
                blockFrame = frame;
                blockMin.reset();
                blockMax.reset();
            }
            else if (! blockFrame)
            {
                return;
            }
        }
        if (! blockMin)
        {
            blockMin = sample;
            blockMax = sample;
        }
        else
        {
            if (sample < *blockMin)
                blockMin = sample;
            if (sample > *blockMax)
                blockMax = sample;
        }
    }

    void resetHook() override
    {
        WrappedTuner::resetHook();
        blockFrame.reset();
    }

    std::shared_ptr<WaveformDataClient> waveformClient;
    std::optional<int64_t> blockFrame;
    std::optional<float> blockMin;
    std::optional<float> blockMax;
};
