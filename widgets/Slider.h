#pragma once
// The toolkit's horizontal value bar: light up to the value, dark after it, the value written
// across the middle. The whole bar is also the value box: a click opens it for typing, a drag
// moves the value relative to where it was.

#include "Attachable.h"
#include "HoverAnimation.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace varnok_audio
{

class Slider : public HoverAnimation<juce::Slider>,
               public Attachable<juce::Slider, juce::AudioProcessorValueTreeState::SliderAttachment>
{
public:
    class Lnf : public juce::LookAndFeel_V4
    {
    public:
        explicit Lnf(Slider& owner);

        void fillTextEditorBackground(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
        void drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
        void drawLabel(juce::Graphics& g, juce::Label& label) override;
        juce::Font getLabelFont(juce::Label& label) override;
        juce::Slider::SliderLayout getSliderLayout(juce::Slider& laidOut) override;

    private:
        Slider& slider;
    };

    Slider();
    ~Slider() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // The text drawn in the value box; by default the formatted value the framework keeps there.
    virtual juce::String getValueBoxText(juce::Label& valueBox);

private:
    Lnf lnf;
};

} // namespace varnok_audio
