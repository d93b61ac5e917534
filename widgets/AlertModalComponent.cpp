/*
 * Builds the whole alert in its constructor: the text is laid out at a fixed width, the layout's
 * height decides the component's height, and the Close button is placed from the bottom of the
 * result. Painting then only fills the background and draws the stored layout. A click on Close
 * sends a change message.
 */
#include "AlertModalComponent.h"

#include "PaintRoutines.h"
#include "SharedResources.h"
#include "VarnokResources.h"

namespace varnok_audio
{

AlertModalComponent::AlertModalComponent(const juce::String& title, const juce::String& message)
{
    icon = std::make_unique<FontAwesomeIcon>(VarnokResources::exclamationcircle_svg,
                                             static_cast<size_t>(VarnokResources::exclamationcircle_svgSize));
    icon->setIconColour(juce::Colour(0xffff0000));
    icon->setBounds(margin, margin, 50, 50);
    addAndMakeVisible(*icon);

    auto& resources = SharedResources::get();
    const juce::Colour white(0xffffffff);
    juce::AttributedString text;
    text.setLineSpacing(0.0f);
    text.setJustification(juce::Justification::left);
    text.setWordWrap(juce::AttributedString::byWord);
    text.setReadingDirection(juce::AttributedString::natural);
    text.append(title + "\n", juce::Font(resources.bold).withHeight(16.0f), white);
    appendSmallLineBreak(text);
    text.append(message, juce::Font(resources.regular).withHeight(15.0f), white);
    textLayout.createLayout(text, static_cast<float>(textWidth));

    const int buttonHeight = closeButton.getHeight();
    // The 40 covers both margins and the 50 is the gap between text and button. With 60.5 of text
    // and a button 30 high, 180.5 is cut to 180.
    setSize(alertWidth, static_cast<int>(textLayout.getHeight() + 40.0f + 50.0f + static_cast<float>(buttonHeight)));

    // Needs the size set just above, because the button hangs from the bottom edge.
    const auto inner = getLocalBounds().reduced(margin);
    closeButton.setBounds(inner.withTop(inner.getBottom() - buttonHeight));
    closeButton.onClick = [this] { sendChangeMessage(); };
    addAndMakeVisible(closeButton);
}

AlertModalComponent::~AlertModalComponent()
{
    // The callback captures this, so it is dropped while the object is still whole.
    closeButton.onClick = nullptr;
}

void AlertModalComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff23363e));
    // At the full width of 390 this gives 280, the width the text was laid out for.
    textLayout.draw(g, juce::Rectangle<int>(textX, margin, juce::jmax(0, juce::jmax(0, getWidth() - 40) - 70),
                                            juce::jmax(0, getHeight() - 40))
                           .toFloat());
}

} // namespace varnok_audio
