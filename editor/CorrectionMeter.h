#pragma once
// The Advanced page's correction meter: the name of the note the voice is pulled to, and below it
// a bar that grows from the middle by how far the output is moved from the input (half a semitone
// fills one half). Without a complete reading it shows "-" and an empty bar.

#include <juce_gui_basics/juce_gui_basics.h>

class CorrectionMeter : public juce::Component, public juce::SettableTooltipClient
{
public:
    static constexpr int defaultWidth = 160;
    static constexpr int defaultHeight = 140;
    static constexpr int barHeight = 10;
    static constexpr juce::uint32 trackColour = 0xff4e6772;
    static constexpr juce::uint32 barColour = 0xff00f0ff;

    CorrectionMeter();
    ~CorrectionMeter() override;

    void paint(juce::Graphics& g) override;

    // Length in pixels of the accent bar, negative to the left of the gap; 0 without a reading.
    int getBarLength() const;

    bool hasReading = false;
    int targetNote = 0;
    // Output pitch minus input pitch, semitones.
    float correction = 0.0f;
};
