#include "Slider.h"

#include "SharedResources.h"

namespace varnok_audio
{

namespace
{
constexpr float cornerSize = 3.0f;
}

Slider::Lnf::Lnf(Slider& owner) : slider(owner) {}

void Slider::Lnf::fillTextEditorBackground(juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour(juce::Colour(0xff8ea1ab));
    g.fillRoundedRectangle(juce::Rectangle<int>(width, height).toFloat(), cornerSize);
}

void Slider::Lnf::drawTextEditorOutline(juce::Graphics&, int, int, juce::TextEditor&) {}

void Slider::Lnf::drawLabel(juce::Graphics& g, juce::Label& label)
{
    // Drawn while typing too; the editor lies on top then.
    g.setFont(getLabelFont(label));
    g.setColour(juce::Colour(0xff141414));
    g.drawText(slider.getValueBoxText(label), label.getLocalBounds().toFloat(), juce::Justification::centred, true);
}

juce::Font Slider::Lnf::getLabelFont(juce::Label&)
{
    return juce::Font(SharedResources::get().bold).withPointHeight(15.0f);
}

juce::Slider::SliderLayout Slider::Lnf::getSliderLayout(juce::Slider& laidOut)
{
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = laidOut.getLocalBounds();
    layout.textBoxBounds = laidOut.getLocalBounds();
    return layout;
}

Slider::Slider() : lnf(*this)
{
    lnf.setColour(juce::Label::textWhenEditingColourId, juce::Colour(0xff141414));
    setSliderStyle(juce::Slider::LinearHorizontal);
    setTextBoxStyle(juce::Slider::TextBoxLeft, false, 0, 0);
    // Absolute dragging unless a modifier is held, then velocity-sensitive.
    setVelocityModeParameters(1.0, 0, 0.0, true, juce::ModifierKeys::allKeyboardModifiers);
    setSliderSnapsToMousePosition(false);
    // The value box covers the bar; its presses and drags must reach the slider's own handling.
    addMouseListener(this, true);
    setLookAndFeel(&lnf);
    setSize(130, 30);
}

Slider::~Slider()
{
    setLookAndFeel(nullptr);
}

void Slider::paint(juce::Graphics& g)
{
    const auto p = static_cast<float>(valueToProportionOfLength(getValue()));
    const bool enabled = isEnabled();
    const int width = getWidth();
    const int height = getHeight();
    const auto bar = getLocalBounds().toFloat();

    // Two pieces of one rounded bar; the light one is painted last and wins a shared column.
    if (p < 1.0f)
    {
        juce::Graphics::ScopedSaveState saved(g);
        const int x0 = static_cast<int>(static_cast<float>(width) * p);
        g.reduceClipRegion(x0, 0, juce::jmax(0, width - x0), height);
        g.setColour(juce::Colour(enabled ? 0xff8ea1ab : 0xff53707d));
        g.fillRoundedRectangle(bar, cornerSize);
    }
    if (p > 0.0f)
    {
        juce::Graphics::ScopedSaveState saved(g);
        const int w1 = static_cast<int>(static_cast<float>(width) - p * static_cast<float>(width));
        g.reduceClipRegion(0, 0, juce::jmax(0, width - w1), height);
        g.setColour(enabled ? juce::Colour(0xffe3e3e3)
                                  .interpolatedWith(juce::Colour(0xff00f0ff), static_cast<float>(hoverFrame) * 0.125f)
                            : juce::Colour(0xff8ea1ab));
        g.fillRoundedRectangle(bar, cornerSize);
    }
}

void Slider::resized()
{
    juce::Slider::resized();
    // A drag across the whole bar covers the whole range.
    if (getWidth() > 0)
        setMouseDragSensitivity(getWidth());
}

juce::String Slider::getValueBoxText(juce::Label& valueBox)
{
    return valueBox.getText();
}

} // namespace varnok_audio
