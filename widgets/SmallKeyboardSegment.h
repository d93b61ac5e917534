#pragma once
// The Simple tab's key panel: the root and scale boxes above a one-octave keyboard (notes 0 to
// 11) on a rounded dark background.

#include "RootScaleSelection.h"
#include "VerticalKeyboard.h"

namespace varnok_audio
{

class SmallKeyboardSegment : public RootScaleSelection
{
public:
    static constexpr juce::uint32 backgroundColour = 0xff23363e;
    static constexpr int margin = 30;

    SmallKeyboardSegment();
    ~SmallKeyboardSegment() override = default;

    void paint(juce::Graphics& g) override;
    void resized() override;

    VerticalKeyboard keyboard{1, -1};
};

} // namespace varnok_audio
