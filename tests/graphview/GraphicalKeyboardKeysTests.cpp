/*
 * Checks the geometry that GraphicalKeyboard::makeKey gives a key, where y is the lower edge in
 * semitones. One test compares chosen notes with written-out extents. The other walks the range
 * from lowest to highest note and checks that neighbouring white keys meet.
 */
#include "GraphicalKeyboard.h"
#include "VerticalKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

TEST(GraphicalKeyboardKeys, ExtentsFollowThePianoByPitchClass)
{
    struct Case
    {
        int note;
        float lower;
        float upper;
        float width;
    };
    // White keys meet at the centre of the black key between them, or halfway where there is none:
    // C4 ends at 61.0, on C#4's centre, and E4 at 64.5. Notes 24 and 95 are the ends of the range.
    const Case cases[] = {
        {60, 59.5f, 61.0f, 1.0f},  {61, 60.5f, 61.5f, 0.66f}, {62, 61.0f, 63.0f, 1.0f},  {63, 62.5f, 63.5f, 0.66f},
        {64, 63.0f, 64.5f, 1.0f},  {65, 64.5f, 66.0f, 1.0f},  {66, 65.5f, 66.5f, 0.66f}, {67, 66.0f, 68.0f, 1.0f},
        {68, 67.5f, 68.5f, 0.66f}, {69, 68.0f, 70.0f, 1.0f},  {70, 69.5f, 70.5f, 0.66f}, {71, 70.0f, 71.5f, 1.0f},
        {24, 23.5f, 25.0f, 1.0f},  {95, 94.0f, 95.5f, 1.0f},
    };
    for (const auto& c : cases)
    {
        const auto key = GraphicalKeyboard::makeKey(c.note);
        EXPECT_EQ(key.note, c.note);
        EXPECT_EQ(key.x, 0.0f) << c.note;
        EXPECT_EQ(key.y, c.lower) << c.note;
        // Halves are exact in float, so the edges need no tolerance.
        EXPECT_EQ(key.y + key.height, c.upper) << c.note;
        EXPECT_EQ(key.width, c.width) << c.note;
        EXPECT_EQ(varnok_audio::VerticalKey::isBlackNote(c.note), c.width < 1.0f) << c.note;
    }
}

// The white keys fill 23.5 to 95.5 without a gap or an overlap, so every click on the keyboard's
// full width between those notes finds a key; each black key covers its own row exactly.
TEST(GraphicalKeyboardKeys, WhiteKeysTileTheRangeAndBlackKeysCoverTheirRows)
{
    std::vector<GraphicalKeyboard::Key> white;
    int black = 0;
    for (int note = GraphicalKeyboard::lowestNote; note <= GraphicalKeyboard::highestNote; ++note)
    {
        const auto key = GraphicalKeyboard::makeKey(note);
        if (varnok_audio::VerticalKey::isBlackNote(note))
        {
            ++black;
            EXPECT_EQ(key.y, static_cast<float>(note) - 0.5f) << note;
            EXPECT_EQ(key.height, 1.0f) << note;
        }
        else
            white.push_back(key);
    }
    EXPECT_EQ(black, 30);
    // Six octaves of seven white keys. Fatal, because front() and back() below need a non-empty
    // vector.
    ASSERT_EQ(white.size(), 42u);
    EXPECT_EQ(white.front().y, 23.5f);
    EXPECT_EQ(white.back().y + white.back().height, 95.5f);
    for (size_t i = 1; i < white.size(); ++i)
        EXPECT_EQ(white[i].y, white[i - 1].y + white[i - 1].height) << "below note " << white[i].note;
}

} // namespace
