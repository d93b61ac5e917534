/*
 * Compares note names with expected text for ordinary notes, negative notes and both ends of int.
 */
#include "NoteNames.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

struct Case
{
    int note;
    const char* text;
};

TEST(NoteNames, WriteSharpPitchClassThenOctaveWithMiddleCAsC4)
{
    const Case cases[] = {
        {60, "C4"},  {69, "A4"}, {61, "C#4"}, {24, "C1"},   {95, "B6"},  {0, "C-1"},
        {11, "B-1"}, {12, "C0"}, {127, "G9"}, {-12, "C-2"}, {70, "A#4"}, {-24, "C-3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getNoteName(c.note), juce::String(c.text)) << "note " << c.note;
}

// The remainder of a negative note keeps its sign, so there is no pitch class to name.
TEST(NoteNames, NegativeNotesBetweenOctavesShowTheOctaveAlone)
{
    // Division rounds towards zero: -13 / 12 is -1, and one less gives octave -2.
    const Case cases[] = {{-1, "-1"}, {-13, "-2"}, {-11, "-1"}, {-25, "-3"}};
    for (const auto& c : cases)
        EXPECT_EQ(getNoteName(c.note), juce::String(c.text)) << "note " << c.note;
}

TEST(NoteNames, ExtremeNotesStayFinite)
{
    // 2147483647 is 12 * 178956970 + 7: remainder 7 is G, and the octave is the quotient less one.
    EXPECT_EQ(getNoteName(std::numeric_limits<int>::max()), "G178956969");
    EXPECT_EQ(getNoteName(std::numeric_limits<int>::min()), "-178956971");
}

} // namespace
