/*
 * Draws a rotary slider through a look-and-feel owned by the knob itself. The framework asks that
 * look for the layout, then for the dial and the value box, and both of these take their highlight
 * from the knob's hoverFrame. Knob::paint lets the slider draw first and adds the captions on top.
 */
#include "Knob.h"

#include "SharedResources.h"

namespace varnok_audio
{

namespace
{
const juce::Colour accent(0xff00f0ff);
const juce::Colour text(0xffe3e3e3);
const juce::Colour faded(0xff53707d);

// The look is installed on knobs only; anything else it is asked to draw shows no highlight.
float hoverAmountOf(const juce::Component* component)
{
    if (auto* knob = dynamic_cast<const Knob*>(component))
        return static_cast<float>(knob->hoverFrame) / static_cast<float>(Knob::hoverFrames);
    return 0.0f;
}
} // namespace

Knob::Lnf::Lnf(const juce::String& name)
    : knobName(name), font(juce::Font(SharedResources::get().bold).withPointHeight(15.0f))
{
    setColour(juce::Label::textWhenEditingColourId, juce::Colours::white);
}

void Knob::Lnf::fillTextEditorBackground(juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    // A 2-pixel ring around a dark field.
    g.setColour(juce::Colour(0xff23363e));
    // The outer radius of 6 less the 2 pixel inset gives the inner radius of 4, so the ring keeps
    // its width around the corners.
    g.fillRoundedRectangle(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), 6.0f);
    g.setColour(juce::Colour(0xff15242a));
    g.fillRoundedRectangle(2.0f, 2.0f, static_cast<float>(juce::jmax(0, width - 4)),
                           static_cast<float>(juce::jmax(0, height - 4)), 4.0f);
}

// Left empty because the ring from fillTextEditorBackground already serves as the outline.
void Knob::Lnf::drawTextEditorOutline(juce::Graphics&, int, int, juce::TextEditor&) {}

void Knob::Lnf::drawLabel(juce::Graphics& g, juce::Label& label)
{
    const juce::Rectangle<int> area(9, 9, juce::jmax(0, label.getWidth() - 18), juce::jmax(0, label.getHeight() - 18));
    g.setFont(font);
    g.setColour(juce::Colours::white);
    g.drawText(knobName, area, juce::Justification::centredLeft, true);
    // The value box is a child of the slider, so the hover state has to be read from the label's
    // parent.
    g.setColour(text.interpolatedWith(accent, hoverAmountOf(label.getParentComponent())));
    g.drawText(label.getText(), area, juce::Justification::centredRight, true);
}

juce::Font Knob::Lnf::getLabelFont(juce::Label&)
{
    // The label also takes its editor's font from here, so typed text matches the drawn value.
    return font;
}

void Knob::Lnf::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int, float sliderPos,
                                 float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const float hover = hoverAmountOf(&slider);
    const int half = width / 2;
    const auto centreX = static_cast<float>(x + half);
    const auto centreY = static_cast<float>(y + half);
    // Half of the 4 pixel stroke lies outside the radius, which leaves 2 pixels free at the edge.
    // A width of 130 gives radius 61 and an outer edge at 63 of 65.
    const auto radius = static_cast<float>(half - 4);
    const juce::PathStrokeType arcStroke(4.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    juce::Path track;
    track.addCentredArc(centreX, centreY, radius, radius, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
    g.setColour(juce::Colour(0xff4e6772).withMultipliedBrightness(0.7f));
    g.strokePath(track, arcStroke);

    // Angles count clockwise from twelve o'clock. With the knob's 1.35 pi to 2.65 pi, a position
    // of 0.5 gives 2 pi, straight up.
    const float valueAngle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    juce::Path valueArc;
    valueArc.addCentredArc(centreX, centreY, radius, radius, 0.0f, rotaryStartAngle, valueAngle, true);
    g.setColour(text.interpolatedWith(accent, hover));
    g.strokePath(valueArc, arcStroke);

    // The disc's edge lies 25 pixels inside the arc's centre line.
    const int discSize = juce::jmax(0, width - 58);
    // Equals the arc's centre for widths from 58 up: 130 gives a disc of 72, and 29 + 36 = 65 =
    // 130 / 2.
    const auto discCentreX = static_cast<float>(x + 29 + discSize / 2);
    const auto discCentreY = static_cast<float>(y + 29 + discSize / 2);
    g.setColour(juce::Colour(0xff8ea1ab).interpolatedWith(text, hover));
    g.fillEllipse(static_cast<float>(x + 29), static_cast<float>(y + 29), static_cast<float>(discSize),
                  static_cast<float>(discSize));

    juce::Path pointer;
    // Drawn pointing straight up, 10 to 20 pixels below the disc's top, then turned about the
    // disc's centre. The value angle needs no offset because it also starts at the top.
    pointer.startNewSubPath(discCentreX, static_cast<float>(y + 39));
    pointer.lineTo(discCentreX, static_cast<float>(y + 49));
    pointer.applyTransform(juce::AffineTransform::rotation(valueAngle, discCentreX, discCentreY));
    g.setColour(juce::Colour(0xff15242a));
    g.strokePath(pointer, juce::PathStrokeType(3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
}

juce::Slider::SliderLayout Knob::Lnf::getSliderLayout(juce::Slider& slider)
{
    const int width = slider.getWidth();
    const int height = slider.getHeight();
    const int boxHeight = juce::jmin(height, 30);
    juce::Slider::SliderLayout layout;
    // At 150 by 140 the dial gets 130 by 100 and the box starts at 110, which leaves a 10 pixel
    // gap. The dial is drawn from its width alone, so a lower knob does not shrink it.
    layout.sliderBounds = {10, 0, juce::jmax(0, width - 20), juce::jmax(0, height - boxHeight - 20) + 10};
    layout.textBoxBounds = {0, height - boxHeight, width, boxHeight};
    return layout;
}

Knob::Knob(const juce::String& name) : juce::Slider(name), lnf(name)
{
    setSliderStyle(juce::Slider::RotaryVerticalDrag);
    // The look's layout decides the real boxes.
    setTextBoxStyle(juce::Slider::TextBoxBelow, false, 0, 0);
    // 234 degrees clockwise through twelve o'clock, symmetric about the top.
    setRotaryParameters(1.35f * juce::MathConstants<float>::pi, 2.65f * juce::MathConstants<float>::pi, true);
    setLookAndFeel(&lnf);
    setSize(150, 140);
}

Knob::~Knob()
{
    // The look is a member and dies before the slider base does, so it must be detached first.
    setLookAndFeel(nullptr);
}

void Knob::paint(juce::Graphics& g)
{
    juce::Slider::paint(g);

    // The position along the travel, not the raw value, so a skewed range fades the captions in
    // step with the pointer. At 0.25 the start caption is blended 0.75 of the way to the bright
    // colour and the end caption 0.25.
    const auto p = static_cast<float>(valueToProportionOfLength(getValue()));
    const juce::Rectangle<int> captionArea(0, 72, getWidth(), juce::jmax(0, getHeight() - 72));
    g.setFont(juce::Font(SharedResources::get().medium).withPointHeight(10.0f));
    // Each caption is brighter the nearer the value is to its end.
    if (startCaption.isNotEmpty())
    {
        g.setColour(faded.interpolatedWith(text, 1.0f - p));
        g.drawText(startCaption, captionArea, juce::Justification::left, true);
    }
    if (endCaption.isNotEmpty())
    {
        g.setColour(faded.interpolatedWith(text, p));
        g.drawText(endCaption, captionArea, juce::Justification::right, true);
    }
}

} // namespace varnok_audio
