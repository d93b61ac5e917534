#pragma once
// Sends the input, output and target notes of every sample to the editor's displays.

#include "GuiMessageClient.h"
#include "Tuner.h"

#include <memory>

template <typename WrappedTuner> class PitchReportingTuner : public WrappedTuner
{
public:
    template <typename... Args>
    explicit PitchReportingTuner(std::shared_ptr<GuiMessageClient> guiClientToUse, Args&&... args)
        : WrappedTuner(std::forward<Args>(args)...), guiClient(std::move(guiClientToUse))
    {
    }

protected:
    varnok_audio::TunerParams getTunerParams(std::optional<float> inputNote, std::optional<float> targetNote,
                                             std::optional<long long> position) override
    {
        varnok_audio::TunerParams params = WrappedTuner::getTunerParams(inputNote, targetNote, position);
        report(inputNote, params.outputNote, targetNote);
        return params;
    }

    // A full queue loses the record and nothing else.
    void report(std::optional<float> inputNote, std::optional<float> outputNote,
                std::optional<float> targetNote) noexcept
    {
        if (guiClient)
            guiClient->tryReport(inputNote, outputNote, targetNote);
    }

    std::shared_ptr<GuiMessageClient> guiClient;
};
