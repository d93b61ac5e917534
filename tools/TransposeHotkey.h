#pragma once
// Cursor up and down move the selected notes by one note of the scale (by one semitone with
// shift); page up and down by an octave. In formant editing they move the formant shift by
// semitones instead, whatever the scale.

#include "AutoTuner.h"
#include "ChainedAction.h"
#include "DragAction.h"
#include "Hotkey.h"
#include "TransposeAction.h"

using TransposeHotkeyAction =
    ChainedAction<GraphData, TransposeAction<extractTargetNote>, DragAction<extractFormantShift>>;

class TransposeHotkey : public Hotkey<TransposeHotkeyAction>
{
public:
    explicit TransposeHotkey(std::shared_ptr<const varnok_audio::AutoTuner::Settings> scale);

    bool matches(const juce::KeyPress& key) const override;
    // Never null; without a voiced selection it has no effect.
    std::unique_ptr<TransposeHotkeyAction> createAction(const juce::KeyPress& key, std::shared_ptr<GraphData>& graph,
                                                        bool formantEditing) override;

private:
    std::shared_ptr<const varnok_audio::AutoTuner::Settings> settings;
};
