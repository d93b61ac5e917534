#pragma once
// The editor's second page, every live tuning setting at once: across the top the "Transition",
// "Tightness" and "Correction" knobs and the correction meter; in the middle the root and scale
// boxes with the detection-range presets, the scale transposition and the two formant controls;
// along the bottom the six-octave keyboard of allowed notes with the detection range over it, in
// a viewport that scrolls it sideways. Every control is bound to the options.

#include "AdvancedKeyboardView.h"
#include "AnimationBase.h"
#include "ComponentRow.h"
#include "CorrectionMeter.h"
#include "FlippedSliderAttachment.h"
#include "Knob.h"
#include "LabeledComponent.h"
#include "PitchDetectionRangeComboBox.h"
#include "RootScaleAttachment.h"
#include "RootScaleSelection.h"
#include "Slider.h"
#include "Viewport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class GuiMessageServer;
class TunerOptions;

class AdvancedTab : public varnok_audio::AnimationBase<juce::Component>, public juce::Value::Listener
{
public:
    static constexpr juce::uint32 backgroundColour = 0xff131d21;
    static constexpr juce::uint32 panelColour = 0xff23363e;
    // The knobs share the page's width up to this much.
    static constexpr int knobAreaMaxWidth = 620;

    AdvancedTab(std::shared_ptr<TunerOptions> options, std::shared_ptr<GuiMessageServer> messageServer);
    ~AdvancedTab() override;

    // Takes the latest pitch status into the meter; never asks for a repaint of the page.
    bool advanceFrame() override;
    void resized() override;
    void paint(juce::Graphics& g) override;
    void valueChanged(juce::Value& value) override;

    // Scrolls the keyboard so that the middle of the detection range is in the middle of the view.
    void scrollToDetectionRange();

    const std::shared_ptr<TunerOptions> tunerOptions;
    const std::shared_ptr<GuiMessageServer> guiMessageServer;
    CorrectionMeter correctionMeter;
    varnok_audio::Knob transitionKnob{"Transition"};
    varnok_audio::Knob tightnessKnob{"Tightness"};
    varnok_audio::Knob correctionKnob{"Correction"};

private:
    std::unique_ptr<varnok_audio::FlippedSliderAttachment> transitionAttachment;
    std::unique_ptr<varnok_audio::FlippedSliderAttachment> tightnessAttachment;

public:
    const std::shared_ptr<AdvancedKeyboardView> keyboardView;
    varnok_audio::Viewport keyboardViewport;
    const std::shared_ptr<varnok_audio::RootScaleSelection> rootScaleSelection;
    RootScaleAttachment rootScaleAttachment;
    const std::shared_ptr<PitchDetectionRangeComboBox> rangeBox;
    std::unique_ptr<varnok_audio::ComponentRow> selectionRow;
    std::shared_ptr<varnok_audio::Slider> transposeSlider;
    std::unique_ptr<varnok_audio::LabeledComponent> transposeControl;
    std::shared_ptr<varnok_audio::Slider> shiftSlider;
    std::unique_ptr<varnok_audio::ComponentRow> formantsRow;

private:
    void showPresetOfRange();
    void applyPreset(int id);
    void presetChosen();

    // The viewport first scrolls to the detection range once it has a width to show it in.
    bool scrolledToRange = false;
};
