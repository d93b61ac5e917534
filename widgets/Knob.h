#pragma once
// The toolkit's rotary control: a track arc with a value arc over it, a disc with a pointer, a
// value box below showing the knob's name and value, and optional captions under the arc's ends.

#include "Attachable.h"
#include "HoverAnimation.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace varnok_audio
{

class Knob : public HoverAnimation<juce::Slider>,
             public Attachable<juce::Slider, juce::AudioProcessorValueTreeState::SliderAttachment>
{
public:
    class Lnf : public juce::LookAndFeel_V4
    {
    public:
        explicit Lnf(const juce::String& name);

        void fillTextEditorBackground(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
        void drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
        void drawLabel(juce::Graphics& g, juce::Label& label) override;
        juce::Font getLabelFont(juce::Label& label) override;
        void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                              float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
        juce::Slider::SliderLayout getSliderLayout(juce::Slider& slider) override;

    private:
        // Copied at construction: renaming the knob later does not change the value box.
        const juce::String knobName;
        const juce::Font font;
    };

    explicit Knob(const juce::String& name);
    ~Knob() override;

    void paint(juce::Graphics& g) override;

private:
    Lnf lnf;

public:
    // Set by the owner right after construction; the knob does not repaint on assignment.
    juce::String startCaption;
    juce::String endCaption;
};

} // namespace varnok_audio
