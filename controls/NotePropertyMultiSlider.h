#pragma once
// The slider over one end point of a slope on every selected note: a target note, written as a
// note name with cents ("C4 +25ct"), or a formant shift in semitones ("1.5st"). A drag moves every
// end point by whole semitones, keeping its cents; with shift, ctrl, alt or command held it moves
// by fractions (the bar then runs in the toolkit's slow velocity mode too).

#include "MultiSlider.h"
#include "NoteNameText.h"
#include "Slope.h"

#include <cmath>
#include <memory>

template <Extractor<Slope::NoteProperty> extractor>
class NotePropertyMultiSlider : public MultiSlider<float, Slope::NoteProperty, extractor>
{
public:
    using Base = MultiSlider<float, Slope::NoteProperty, extractor>;

    // Tenths of a semitone on the bar.
    static constexpr int noteDecimals = 1;

    // showNoteNames: note names and cents; else semitones with the suffix "st".
    NotePropertyMultiSlider(const std::shared_ptr<GraphData>& graph, bool showNoteNames)
        : Base(graph, "", noteDecimals, false)
    {
        if (showNoteNames)
        {
            this->textFromValueFunction = [](double value) { return noteNameText(value); };
            this->valueFromTextFunction = [](const juce::String& text)
            { return static_cast<double>(parseNoteName(text).value_or(fallbackNoteValue)); };
        }
        else
        {
            this->setTextValueSuffix("st");
        }
        Base::updateValue();
    }

    // Fine mode is taken from every mouse event of the gesture, so a key let go while the mouse
    // was over another component does not keep it on.
    void mouseDown(const juce::MouseEvent& event) override
    {
        fineMode = isFineModeKey(event.mods);
        Base::mouseDown(event);
    }

    void mouseDrag(const juce::MouseEvent& event) override
    {
        fineMode = isFineModeKey(event.mods);
        Base::mouseDrag(event);
    }

    void modifierKeysChanged(const juce::ModifierKeys& modifiers) override
    {
        Base::modifierKeysChanged(modifiers);
        fineMode = isFineModeKey(modifiers);
    }

    bool isFineMode() const noexcept { return fineMode; }

    static bool isFineModeKey(const juce::ModifierKeys& modifiers)
    {
        return modifiers.testFlags(juce::ModifierKeys::allKeyboardModifiers);
    }

protected:
    // Whole semitones (halves away from zero) unless fine mode is on.
    float getDragDelta() override
    {
        const float delta = Base::getDragDelta();
        return fineMode ? delta : std::round(delta);
    }

private:
    bool fineMode = false;
};
