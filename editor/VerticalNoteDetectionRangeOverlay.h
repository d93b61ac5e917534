#pragma once
// Lies over the Advanced page's keyboard: darkens the keys outside the pitch-detection range up to
// the middle of each edge key, and lets the user drag either edge sideways from key to key. It
// takes the mouse only over the darkened parts and 8 px inside each edge, so the keys in the range
// stay clickable. It moves when the range values report a change, from here or from anywhere else.

#include "VerticalKeyboard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class TunerOptions;

class VerticalNoteDetectionRangeOverlay : public juce::Component,
                                          public juce::SettableTooltipClient,
                                          public juce::Value::Listener
{
public:
    static constexpr juce::uint32 shadeColour = 0xaa000000;
    // How far from an edge a press still takes it, in pixels either side.
    static constexpr int grabDistance = 8;

    // The keyboard belongs to the owner and outlives the overlay; it shares the overlay's parent.
    VerticalNoteDetectionRangeOverlay(std::shared_ptr<TunerOptions> options, varnok_audio::VerticalKeyboard& keyboard);
    ~VerticalNoteDetectionRangeOverlay() override;

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    bool hitTest(int x, int y) override;
    void paint(juce::Graphics& g) override;
    // Puts the edges at the centres of the range's edge keys and repaints.
    void updateEdgePositions();
    void valueChanged(juce::Value& value) override;

    int getLowEdgeX() const noexcept { return lowEdgeX; }
    int getHighEdgeX() const noexcept { return highEdgeX; }
    // In this overlay's coordinates; a note without a key counts as the nearest key's.
    int keyCentreX(int note) const;

private:
    const std::shared_ptr<TunerOptions> options;
    varnok_audio::VerticalKeyboard* const keyboard;
    int lowEdgeX = 0;
    int highEdgeX = 0;
    bool draggingLow = false;
    bool dragging = false;
};
