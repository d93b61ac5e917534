/*
 * Lays out the keys from left to right in one pass, with a running x that advances on white keys
 * only. Keys are stored in note order, which the lookup by index relies on. The owner's callback
 * is read at each press, so it can be set after construction.
 */
#include "VerticalKeyboard.h"

namespace varnok_audio
{

VerticalKeyboard::VerticalKeyboard(int octaves, int firstOctaveNumber)
    : numOctaves(octaves), firstOctave(firstOctaveNumber)
{
    const int lowestNote = 12 * (firstOctave + 1);
    // A negative octave count would turn into a huge size_t, so it is held at zero.
    keys.reserve(static_cast<size_t>(juce::jmax(0, numOctaves) * 12));
    int x = 0;
    for (int octave = 0; octave < numOctaves; ++octave)
    {
        for (int step = 0; step < 12; ++step)
        {
            const int note = lowestNote + 12 * octave + step;
            auto key = std::make_unique<VerticalKey>(note, numOctaves != 1);
            if (VerticalKey::isBlackNote(note))
            {
                // Here x is already the next white key's left edge: after the first C it is 47, so
                // the black key spans 29 to 60.
                key->setBounds(x - blackKeyOffset, 0, blackKeyWidth, blackKeyHeight);
                // In front of the white keys on both sides of it.
                addAndMakeVisible(*key, 1);
            }
            else
            {
                key->setBounds(x, 0, whiteKeyWidth, whiteKeyHeight);
                x += whiteKeyPitch;
                addAndMakeVisible(*key, 0);
            }
            key->onMouseDown = [this, note](const juce::MouseEvent& event)
            {
                if (onKeyMouseDown)
                    onKeyMouseDown(event, note);
            };
            keys.push_back(std::move(key));
        }
    }
    // The last key is a white B, the furthest right and full height: one octave measures 6 * 47 +
    // 42 = 324 by 135.
    if (! keys.empty())
        setSize(keys.back()->getRight(), keys.back()->getBottom());
}

VerticalKeyboard::~VerticalKeyboard() = default;

VerticalKey* VerticalKeyboard::getKeyForNote(int noteNumber) const
{
    const int index = noteNumber - 12 * (firstOctave + 1);
    if (index < 0 || index >= static_cast<int>(keys.size()))
        return nullptr;
    return keys[static_cast<size_t>(index)].get();
}

} // namespace varnok_audio
