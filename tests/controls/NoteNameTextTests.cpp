/*
 * Checks the two directions between note numbers and names: writing a number as the nearest note
 * with the cents left over, and reading typed text back into a number or into nothing. Both count
 * C4 as 60 and a cent as a hundredth of a semitone. Extreme numbers and very long texts are tried
 * as well, since the text can be whatever a user types or pastes.
 */
#include "NoteNameText.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace
{

TEST(NoteNameText, WritesTheNearestNoteAndTheCentsLeftOver)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // The rest is measured from the nearest note and a half goes up: 60.5 becomes 61 with -0.5
    // left, written C#4 -50ct. At 60.004 the rest is 0.4 cents, which rounds to none and is left
    // out.
    const Case cases[] = {
        {60.0, "C4"},        {69.0, "A4"},        {60.25, "C4 +25ct"}, {59.75, "C4 -25ct"}, {69.25, "A4 +25ct"},
        {60.5, "C#4 -50ct"}, {61.5, "D4 -50ct"},  {70.9, "B4 -10ct"},  {60.004, "C4"},      {59.996, "C4"},
        {0.0, "C-1"},        {0.25, "C-1 +25ct"}, {11.0, "B-1"},       {127.0, "G9"},       {24.0, "C1"},
        {95.0, "B6"},        {-5.25, "-1 -25ct"}, {-12.0, "C-2"},      {40.0, "E2"},        {52.0, "E3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(noteNameText(c.value), juce::String(c.text)) << c.value;

    // Far outside every range, or no number: never a wrapped or undefined conversion.
    EXPECT_EQ(noteNameText(std::numeric_limits<double>::quiet_NaN()), juce::String("---"));
    EXPECT_EQ(noteNameText(std::numeric_limits<double>::infinity()), juce::String("---"));
    // The name stands for note 1000000: 83333 octaves of 12 make 999996, E adds 4, and octaves
    // count from -1. Larger values stop there.
    EXPECT_EQ(noteNameText(1.0e12), juce::String("E83332"));
    EXPECT_EQ(noteNameText(-1.0e12), juce::String("-83334"));
}

TEST(NoteNameText, ReadsNamesOctavesAndCentsOrNothing)
{
    struct Case
    {
        const char* typed;
        std::optional<float> value;
    };
    // Cents need a sign, so the 25 in "C4 25ct" is passed over like other trailing text. "C#-" has
    // a sign without digits and reads as octave 0: 12 + 1 = 13. The accented letter and the 4 are
    // separate literals because the hex escape would otherwise take the digit in.
    const Case cases[] = {
        {"C4", 60.0f},
        {"A4", 69.0f},
        {"c#4", 61.0f},
        {" G4 ", 67.0f},
        {"\tG4\r\n", 67.0f},
        {"C#4 +25ct", 61.25f},
        {"C4-25", 59.75f},
        {"C4+1000ct", 70.0f},
        {"C4 25ct", 60.0f},
        {"C4+", 60.0f},
        {"C4 -25", 59.75f},
        {"C-1", 0.0f},
        {"C-1 +25ct", 0.25f},
        {"C-1-25", -0.25f},
        {"C#-", 13.0f},
        {"B-1", 11.0f},
        {"G9", 127.0f},
        {"C4xyz", 60.0f},
        {"C0000000000000000000004", 60.0f},
        {"Db4", std::nullopt},
        {"H4", std::nullopt},
        {"C", std::nullopt},
        {"C 4", std::nullopt},
        {"4", std::nullopt},
        {"-5", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"C#b4", std::nullopt},
        {"\xc3\xa9"
         "4",
         std::nullopt},
    };
    for (const auto& c : cases)
    {
        const auto read = parseNoteName(juce::String::fromUTF8(c.typed));
        // Ends the test on a mismatch, so the value below is not taken from an empty result.
        ASSERT_EQ(read.has_value(), c.value.has_value()) << '"' << c.typed << '"';
        if (c.value.has_value())
        {
            EXPECT_FLOAT_EQ(*read, *c.value) << '"' << c.typed << '"';
        }
    }
}

TEST(NoteNameText, NumbersTooLongForAnOctaveOrCentsNameNoNote)
{
    const juce::String digits = juce::String::repeatedString("9", 40);
    // 2147483648 is one more than a 32-bit int holds, the closest miss beside the 40 digits.
    const juce::String cases[] = {
        "C" + digits, "C-" + digits, "C4+" + digits + "ct", "C4-" + digits, "C2147483648", "C4+2147483648",
    };
    for (const auto& typed : cases)
        EXPECT_FALSE(parseNoteName(typed).has_value()) << typed;

    // The largest numbers an int holds still read, far outside every range; the sliders clamp them.
    ASSERT_TRUE(parseNoteName("C2147483647").has_value());
    // Twelve notes for each of about 2.1e9 octaves make roughly 2.6e10, so the product needs a
    // type wider than int.
    EXPECT_GT(*parseNoteName("C2147483647"), 1.0e10f);
    ASSERT_TRUE(parseNoteName("C-2147483647").has_value());
    EXPECT_LT(*parseNoteName("C-2147483647"), -1.0e10f);
}

TEST(NoteNameText, AHugeTypedTextIsReadInOnePass)
{
    // A pasted megabyte of zeros behind a name is still C4; a reading that went back over the text
    // for every digit would not finish.
    const juce::String zeros = juce::String::repeatedString("0", 1 << 20);
    const auto read = parseNoteName("C" + zeros + "4");
    ASSERT_TRUE(read.has_value());
    EXPECT_FLOAT_EQ(*read, 60.0f);
    // With the zeros in front the text does not begin with a note letter, so it names no note.
    EXPECT_FALSE(parseNoteName(zeros + "C4").has_value());
}

} // namespace
