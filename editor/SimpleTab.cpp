/*
 * Runs the Simple page: a one-octave keyboard for the allowed notes on the left and a tuning knob
 * on the right. A key press changes the options, whose messages return through the root and scale
 * attachment to recolour the keys. The knob drives the retune speed through its attachment, and
 * the transition time follows while the page is showing. Separately, advanceFrame polls the latest
 * message and lights the keys near the output pitch.
 */
#include "SimpleTab.h"

#include "GuiMessageServer.h"
#include "ParameterIds.h"
#include "PropertyRanges.h"
#include "SharedResources.h"
#include "TunerOptions.h"

#include <cmath>

namespace
{
constexpr int segmentHeight = 270;
constexpr int knobExtraHeight = 12;
constexpr float stepNumberPoints = 40.0f;
constexpr float stepCaptionPoints = 20.0f;
} // namespace

// The attachment's constructor already calls updateKeyColours, so the options and the keyboard
// must be built before it.
SimpleTab::SimpleTab(std::shared_ptr<TunerOptions> options, std::shared_ptr<GuiMessageServer> messageServer)
    : tunerOptions(std::move(options)), guiMessageServer(std::move(messageServer)),
      keyboardSegment(std::make_shared<varnok_audio::SmallKeyboardSegment>()),
      rootScaleAttachment(tunerOptions, keyboardSegment, [this] { updateKeyColours(); })
{
    // Holds because paint fills the whole area with its two halves.
    setOpaque(true);
    keyboardSegment->setSize(keyboardSegment->keyboard.getWidth() + 2 * varnok_audio::SmallKeyboardSegment::margin,
                             segmentHeight);
    keyboardSegment->keyboard.onKeyMouseDown = [this](const juce::MouseEvent&, int note) { togglePitchClass(note); };
    addAndMakeVisible(*keyboardSegment);

    tuningAttachment = std::make_unique<varnok_audio::FlippedSliderAttachment>(tunerOptions->parameters,
                                                                               parameter_ids::retuneSpeed, tuningKnob);
    // Set after the attachment is made, so a value the attachment gives the knob while being built
    // does not reach tuningChanged.
    tuningKnob.onValueChange = [this] { tuningChanged(); };
    tuningKnob.setTextValueSuffix("ms");
    tuningKnob.setNumDecimalPlacesToDisplay(0);
    tuningKnob.startCaption = "Subtle";
    tuningKnob.endCaption = "Extreme";
    tuningKnob.setSize(tuningKnob.getWidth(), tuningKnob.getHeight() + knobExtraHeight);
    tuningKnob.setTooltip("simple.tuning");
    addAndMakeVisible(tuningKnob);
}

SimpleTab::~SimpleTab()
{
    tuningKnob.onValueChange = nullptr;
}

void SimpleTab::togglePitchClass(int pitchClass)
{
    // The keys are recoloured by the scale-change messages that follow, not here: while both
    // overrides are set they keep showing the forced scale.
    const int note = firstStoredNote + pitchClass;
    // Any state other than 0 counts as set and goes to 0; only 0 becomes 1.
    const int state = tunerOptions->getNoteState(note);
    tunerOptions->setNoteState(note, state == 0 ? 1 : 0, true, true);
}

void SimpleTab::tuningChanged()
{
    // Automation reaches the knob on every page; only the page a user sees moves the transition.
    if (! tuningKnob.isShowing())
        return;
    // Taken from the options, not from the flipped knob, and scaled by 1000 to match the range:
    // 0.05 becomes 50.
    const float retuneSpeedMs = tunerOptions->getRetuneSpeed() * 1000.0f;
    const float position = juce::jlimit(0.0f, 1.0f, retuneSpeedRange().convertTo0to1(retuneSpeedMs));
    // The same relative position is used in both ranges, so a retune speed at the middle of its
    // range puts the transition time at the middle of its own.
    tunerOptions->setParameterValue(parameter_ids::transitionTime, transitionTimeRange().convertFrom0to1(position));
}

void SimpleTab::updateKeyColours()
{
    for (auto& key : keyboardSegment->keyboard.keys)
    {
        key->noteState = tunerOptions->getNoteState(firstStoredNote + key->note);
        key->repaint();
    }
}

bool SimpleTab::advanceFrame()
{
    const auto& latest = guiMessageServer->getLatestMessage();
    for (auto& key : keyboardSegment->keyboard.keys)
    {
        // Not wrapped: a pitch above B lights B partly and never C.
        float highlight = 0.0f;
        // The light falls off linearly over one semitone. An output note of 61.25 leaves 1.25
        // after fmod, so key 1 gets 0.75, key 2 gets 0.25 and the rest 0. Without an output note
        // every key goes dark.
        if (latest.outputNote.has_value())
            highlight =
                juce::jmax(0.0f, 1.0f - std::abs(std::fmod(*latest.outputNote, 12.0f) - static_cast<float>(key->note)));
        // Repaints only the keys whose light changed, as this runs for every frame.
        if (highlight != key->highlight)
        {
            key->highlight = highlight;
            key->repaint();
        }
    }
    return false;
}

void SimpleTab::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    // Centres each control in its half, a little below the middle to leave room for the step
    // texts: 1000 by 600 gives x 250 and 750 at y 360.
    const int centreY = static_cast<int>(std::floor(0.6 * height));
    keyboardSegment->setCentrePosition(static_cast<int>(std::floor(0.25 * width)), centreY);
    tuningKnob.setCentrePosition(static_cast<int>(std::floor(0.75 * width)), centreY);
}

void SimpleTab::paint(juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    const int half = juce::jmax(width / 2, 0);
    g.setColour(juce::Colour(backgroundColour));
    g.fillRect(0, 0, half, height);
    g.setColour(juce::Colour(panelColour));
    // The right half takes the remainder, so an odd width leaves no gap: 971 splits into 485 and
    // 486.
    g.fillRect(half, 0, juce::jmax(width - half, 0), height);

    const auto numberFont = juce::Font(varnok_audio::SharedResources::get().bold).withPointHeight(stepNumberPoints);
    const auto captionFont = juce::Font(varnok_audio::SharedResources::get().bold).withPointHeight(stepCaptionPoints);
    // What is left above the keyboard after both text lines; less the 10-pixel gap between them,
    // it is split evenly above and below. With the keyboard at 200 and lines of 50 and 25, the
    // number starts at 57 and the caption at 117.
    const float top = static_cast<float>(keyboardSegment->getY()) - numberFont.getHeight() - captionFont.getHeight();
    const int numberY = static_cast<int>((top - 10.0f) / 2.0f);
    const int captionY = numberY + static_cast<int>(numberFont.getHeight()) + 10;

    g.setColour(juce::Colours::white);
    const auto drawStep = [&](const juce::String& text, const juce::Font& font, int x, int y, int w)
    {
        g.setFont(font);
        g.drawText(text, juce::Rectangle<int>(x, y, w, height), juce::Justification::centredTop, true);
    };
    drawStep("1.", numberFont, 0, numberY, half);
    drawStep("Set allowed notes", captionFont, 0, captionY, half);
    drawStep("2.", numberFont, half, numberY, width - half);
    drawStep("Adjust tuning strength", captionFont, half, captionY, width - half);
}
