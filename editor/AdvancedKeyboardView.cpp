/*
 * Shows the allowed notes on a keyboard and lets clicks change them. A click writes to the options
 * and leaves the keys alone; the options' scale-change message then makes every key reread its
 * state. Highlights take a separate path, polled from the latest message at each frame.
 */
#include "AdvancedKeyboardView.h"

#include "GuiMessageServer.h"
#include "TunerOptions.h"

#include <cmath>

// The overlay refers to the keyboard, which is declared before it and so already exists here.
// Added second, the overlay lies on top.
AdvancedKeyboardView::AdvancedKeyboardView(std::shared_ptr<TunerOptions> options,
                                           std::shared_ptr<GuiMessageServer> messageServer)
    : tunerOptions(std::move(options)), guiMessageServer(std::move(messageServer)), overlay(tunerOptions, keyboard)
{
    overlay.setTooltip("general.detection_range");
    keyboard.onKeyMouseDown = [this](const juce::MouseEvent& event, int note) { toggleNote(event, note); };
    keyboard.setTooltip("general.keyboard.keyboard");
    addAndMakeVisible(keyboard);
    addAndMakeVisible(overlay);

    // Of the 55 extra pixels, 10 lie above the keys and 45 below.
    setSize(keyboard.getWidth(), keyboard.getHeight() + extraHeight);
    keyboard.setTopLeftPosition(0, keysTop);
    overlay.setBounds(getLocalBounds());
    overlay.updateEdgePositions();

    tunerOptions->addScaleChangeListener(this);
    // Messages tell of later changes only, so the initial states are read here.
    showNoteStates();
}

AdvancedKeyboardView::~AdvancedKeyboardView()
{
    tunerOptions->removeScaleChangeListener(this);
}

void AdvancedKeyboardView::toggleNote(const juce::MouseEvent& event, int note)
{
    // The keys are recoloured by the scale-change messages that follow.
    const bool ownOctaveOnly = event.mods.isShiftDown() || event.mods.isCommandDown();
    // State 0 becomes 1, and any other state becomes 0.
    const int state = tunerOptions->getNoteState(note);
    tunerOptions->setNoteState(note, state == 0 ? 1 : 0, ! ownOctaveOnly, true);
}

void AdvancedKeyboardView::showNoteStates()
{
    for (auto& key : keyboard.keys)
    {
        key->noteState = tunerOptions->getNoteState(key->note);
        key->repaint();
    }
}

void AdvancedKeyboardView::handleMessage(const juce::Message& message)
{
    if (dynamic_cast<const TunerOptions::ScaleChangeMessage*>(&message) != nullptr)
        showNoteStates();
}

bool AdvancedKeyboardView::advanceFrame()
{
    const auto& latest = guiMessageServer->getLatestMessage();
    for (auto& key : keyboard.keys)
    {
        float highlight = 0.0f;
        // Falls off linearly over one semitone: an output of 60.25 lights key 60 at 0.75 and key
        // 61 at 0.25, the rest at 0. Without an output all keys go dark.
        if (latest.outputNote.has_value())
            highlight = juce::jmax(0.0f, 1.0f - std::abs(*latest.outputNote - static_cast<float>(key->note)));
        // Spares keys whose light is unchanged a repaint at each frame.
        if (highlight != key->highlight)
        {
            key->highlight = highlight;
            key->repaint();
        }
    }
    return false;
}
