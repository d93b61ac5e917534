#pragma once
// One upright piano key, painted from the state and highlight its owner writes into it; it
// repaints only when the owner asks.

#include "KeyBase.h"

namespace varnok_audio
{

class VerticalKey : public KeyBase
{
public:
    static constexpr juce::uint32 whiteKeyColour = 0xffffffff;
    static constexpr juce::uint32 blackKeyColour = 0xff040c0c;
    static constexpr juce::uint32 excludedKeyColour = 0xff4d626c;
    static constexpr juce::uint32 frameColour = 0xff23363e;
    static constexpr juce::uint32 highlightColour = 0xff00f0ff;

    static bool isBlackNote(int noteNumber);

    VerticalKey(int noteNumber, bool labelWithOctave);
    ~VerticalKey() override = default;

    // The key colour before any painting: state, then highlight.
    juce::Colour getKeyColour() const;

    void paint(juce::Graphics& g) override;

    // MIDI numbering, 60 = C4.
    const int note;
    // 0 is drawn in the key's own colour, any other value as excluded.
    int noteState = 0;
    // 0 to 1: how far the key colour is blended towards the accent.
    float highlight = 0.0f;
    // A C key's label carries the octave number.
    const bool showOctave;
};

} // namespace varnok_audio
