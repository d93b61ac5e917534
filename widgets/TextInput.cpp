/*
 * Restyles a text editor through a look-and-feel that leaves the background empty and draws the
 * outline as a line along the bottom edge. The line's colour follows the field's hover and toggle
 * counters.
 */
#include "TextInput.h"

#include "SharedResources.h"

namespace varnok_audio
{

TextInput::Lnf::Lnf(TextInput& field) : owner(field)
{
    setColour(juce::CaretComponent::caretColourId, juce::Colour(0xff00f0ff));
}

void TextInput::Lnf::fillTextEditorBackground(juce::Graphics&, int, int, juce::TextEditor&) {}

void TextInput::Lnf::drawTextEditorOutline(juce::Graphics& g, int, int, juce::TextEditor&)
{
    juce::Colour colour(0xff53707d);
    // The accent is blended in last, so at toggleFrame 4 it fully covers the hover shade, and at 2
    // it makes up half.
    if (owner.isEnabled())
        colour = juce::Colour(0xff8ea1ab)
                     .interpolatedWith(juce::Colour(0xffe3e3e3), static_cast<float>(owner.hoverFrame) * 0.125f)
                     .interpolatedWith(juce::Colour(0xff00f0ff), static_cast<float>(owner.toggleFrame) * 0.25f);
    const int width = owner.getWidth();
    const int height = owner.getHeight();
    // A field lower than 2 pixels gets a thinner line instead of one starting above its top.
    const int thickness = juce::jmin(height, 2);
    g.setColour(colour);
    g.fillRect(0, height - thickness, width, thickness);
}

TextInput::TextInput() : juce::TextEditor(juce::String(), 0), lnf(*this)
{
    // Set while empty, so everything typed later uses it.
    setFont(juce::Font(SharedResources::get().regular).withPointHeight(15.0f));
    setLookAndFeel(&lnf);
    setSize(50, 30);
}

TextInput::~TextInput()
{
    // The member lnf is destroyed before the editor base class, which must not be left pointing at
    // it.
    setLookAndFeel(nullptr);
}

bool TextInput::isToggleActive()
{
    return hasKeyboardFocus(true) && ! isReadOnly() && isEnabled();
}

} // namespace varnok_audio
