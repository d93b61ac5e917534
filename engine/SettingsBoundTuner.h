#pragma once
// An automatic tuner that knows the type S its settings were built as: its target-note choice and
// tuning parameters read them as S, so that a final S's reads inline, each still a fresh read.

#include "AutoTunerSteps.h"

#include <memory>
#include <optional>
#include <utility>

namespace varnok_audio
{

template <typename WrappedTuner, typename S> class SettingsBoundTuner : public WrappedTuner
{
public:
    // The settings go on to the wrapped tuner as its own.
    template <typename... Args>
    explicit SettingsBoundTuner(const std::shared_ptr<S>& settingsToUse, Args&&... args)
        : WrappedTuner(settingsToUse, std::forward<Args>(args)...), bound(settingsToUse.get())
    {
    }

protected:
    std::optional<float> getTargetNote(std::optional<float> inputNote) override
    {
        return this->targetNoteWith(*bound, inputNote);
    }

    TunerParams getTunerParams(std::optional<float> inputNote, std::optional<float> targetNote,
                               std::optional<long long>) override
    {
        return this->tunerParamsWith(*bound, inputNote, targetNote);
    }

    // The closest legal note, searched again only when its inputs change.
    std::optional<int> closestLegalNote(float note) { return this->closestLegalNoteWith(*bound, note); }

private:
    // The wrapped tuner's own settings; it keeps them alive.
    const S* bound;
};

} // namespace varnok_audio
