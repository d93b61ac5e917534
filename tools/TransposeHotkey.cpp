/*
 * Turns a key press into a signed step count and fills one half of a two-part action with it,
 * target note or formant shift, leaving the other half null. Any key that is not an up key counts
 * as down, so createAction relies on matches having accepted the key first.
 */
#include "TransposeHotkey.h"

TransposeHotkey::TransposeHotkey(std::shared_ptr<const varnok_audio::AutoTuner::Settings> scale)
    : settings(std::move(scale))
{
}

bool TransposeHotkey::matches(const juce::KeyPress& key) const
{
    // The key code leaves out the modifiers, so shifted keys match too.
    const int code = key.getKeyCode();
    return code == juce::KeyPress::upKey || code == juce::KeyPress::downKey || code == juce::KeyPress::pageUpKey ||
           code == juce::KeyPress::pageDownKey;
}

std::unique_ptr<TransposeHotkeyAction>
TransposeHotkey::createAction(const juce::KeyPress& key, std::shared_ptr<GraphData>& graph, bool formantEditing)
{
    const int code = key.getKeyCode();
    const bool octave = code == juce::KeyPress::pageUpKey || code == juce::KeyPress::pageDownKey;
    const bool up = code == juce::KeyPress::upKey || code == juce::KeyPress::pageUpKey;
    // Page down gives 12 * -1 = -12, cursor up 1 * 1 = 1.
    const int steps = (octave ? 12 : 1) * (up ? 1 : -1);
    const bool inScale = ! octave && ! key.getModifiers().isShiftDown();

    if (formantEditing)
    {
        auto originals = SlopeResettingAction<extractFormantShift>::collectOriginals(graph->objects);
        return std::make_unique<TransposeHotkeyAction>(
            nullptr, std::make_unique<DragAction<extractFormantShift>>(originals, static_cast<float>(steps)));
    }
    auto originals = SlopeResettingAction<extractTargetNote>::collectOriginals(graph->objects);
    return std::make_unique<TransposeHotkeyAction>(
        std::make_unique<TransposeAction<extractTargetNote>>(originals, settings, steps, inScale), nullptr);
}
