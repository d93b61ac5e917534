#pragma once
// A row of upright piano keys. It only builds and places the keys and forwards presses with the
// key's note; owners write the keys' states and highlights and decide what a press does.

#include "VerticalKey.h"

#include <functional>
#include <memory>
#include <vector>

namespace varnok_audio
{

class VerticalKeyboard : public juce::Component, public juce::SettableTooltipClient
{
public:
    static constexpr int whiteKeyWidth = 42;
    static constexpr int whiteKeyHeight = 135;
    // From one white key's left edge to the next: a 5 px gap.
    static constexpr int whiteKeyPitch = 47;
    static constexpr int blackKeyWidth = 31;
    static constexpr int blackKeyHeight = 95;
    // How far a black key starts left of the next white key, centring it over the gap.
    static constexpr int blackKeyOffset = 18;

    // Notes 12 * (firstOctaveNumber + 1) upwards, twelve per octave.
    VerticalKeyboard(int octaves, int firstOctaveNumber);
    ~VerticalKeyboard() override;

    // The key of a note, or null when the keyboard has none.
    VerticalKey* getKeyForNote(int noteNumber) const;

    std::function<void(const juce::MouseEvent&, int)> onKeyMouseDown;
    const int numOctaves;
    const int firstOctave;
    // From the lowest note upwards.
    std::vector<std::unique_ptr<VerticalKey>> keys;
};

} // namespace varnok_audio
