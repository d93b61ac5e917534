#pragma once
// The graph view's vertical axis, in semitones (note numbers, 69 = A4). Inverted, so that higher
// notes are drawn higher; its saved record keeps the top note.

#include "VisibleRange.h"

class NoteRange : public varnok_audio::VisibleRange<float>
{
public:
    // The notes the view can show: from B0 to C7.
    static constexpr float lowestNote = 23.0f;
    static constexpr float highestNote = 96.0f;
    // Pixels per semitone.
    static constexpr float minZoom = 10.0f;
    static constexpr float maxZoom = 50.0f;
    static constexpr float defaultZoom = 30.0f;
    // Pixels per wheel unit, also the step of scrolling at the view's border.
    static constexpr float wheelScrollAmount = 100.0f;

    NoteRange() : VisibleRange<float>({lowestNote, highestNote}) {}

    bool isInverted() const override { return true; }
    juce::Range<float> getZoomLimits() const override { return {minZoom, maxZoom}; }
    float getDefaultZoom() const override { return defaultZoom; }
    float getWheelScrollAmount() const override { return wheelScrollAmount; }
};
