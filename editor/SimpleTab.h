#pragma once
// The editor's first page, the two settings a casual user needs side by side: the allowed notes
// (root and scale boxes over a one-octave keyboard whose keys switch pitch classes on and off in
// every octave) and the tuning strength (one knob that sets the retune speed and, to the same
// place in its range, the transition time). The keys light up under the corrected output's pitch.
// All it shows lives in the options; it keeps no tuning state of its own.

#include "AnimationBase.h"
#include "FlippedSliderAttachment.h"
#include "Knob.h"
#include "RootScaleAttachment.h"
#include "SmallKeyboardSegment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class GuiMessageServer;
class TunerOptions;

class SimpleTab : public varnok_audio::AnimationBase<juce::Component>
{
public:
    static constexpr juce::uint32 backgroundColour = 0xff15242a;
    static constexpr juce::uint32 panelColour = 0xff23363e;
    // The stored note that stands for pitch class 0.
    static constexpr int firstStoredNote = 24;

    SimpleTab(std::shared_ptr<TunerOptions> options, std::shared_ptr<GuiMessageServer> messageServer);
    ~SimpleTab() override;

    // Lights the keys under the latest output pitch; never asks for a repaint of the page.
    bool advanceFrame() override;
    void resized() override;
    void paint(juce::Graphics& g) override;

    const std::shared_ptr<TunerOptions> tunerOptions;
    const std::shared_ptr<GuiMessageServer> guiMessageServer;
    const std::shared_ptr<varnok_audio::SmallKeyboardSegment> keyboardSegment;
    varnok_audio::Knob tuningKnob{"Tuning"};

private:
    void updateKeyColours();
    void togglePitchClass(int pitchClass);
    void tuningChanged();

    std::unique_ptr<varnok_audio::FlippedSliderAttachment> tuningAttachment;

public:
    RootScaleAttachment rootScaleAttachment;
};
