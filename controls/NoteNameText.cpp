#include "NoteNameText.h"

#include "NoteNames.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace
{
// Far beyond any note, and small enough that the sums below stay exact.
constexpr std::int64_t largestNumber = std::numeric_limits<std::int32_t>::max();

// Beyond every range by far, and where a float still holds the notes apart.
constexpr float largestWrittenNote = 1.0e6f;

// Halves away from zero.
int roundToWhole(float value)
{
    return static_cast<int>(std::round(value));
}

bool isDigit(char character)
{
    return character >= '0' && character <= '9';
}

// An optional sign and the decimal digits behind it, from position; no digits read as 0. Nothing
// when the number does not fit in an int. Leading zeros cost nothing, however many.
std::optional<std::int64_t> leadingWholeNumber(const std::string& text, std::size_t position)
{
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-'))
        negative = text[position++] == '-';
    std::int64_t number = 0;
    for (; position < text.size() && isDigit(text[position]); ++position)
    {
        number = number * 10 + (text[position] - '0');
        if (number > largestNumber)
            return std::nullopt;
    }
    return negative ? -number : number;
}

// The blank and the control characters 9 to 13 at either end.
std::string trimmed(const juce::String& typed)
{
    const std::string text = typed.toStdString();
    const char* blanks = " \t\n\v\f\r";
    const auto begin = text.find_first_not_of(blanks);
    if (begin == std::string::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(blanks) - begin + 1);
}
} // namespace

juce::String noteNameText(double value)
{
    if (! std::isfinite(value))
        return noNoteText;
    const float note = juce::jlimit(-largestWrittenNote, largestWrittenNote, static_cast<float>(value));
    const int nearest = roundToWhole(note);
    const int cents = roundToWhole((note - static_cast<float>(nearest)) * 100.0f);
    juce::String text = getNoteName(nearest);
    if (cents != 0)
        text << " " << (cents > 0 ? "+" : "") << cents << "ct";
    return text;
}

std::optional<float> parseNoteName(const juce::String& typed)
{
    const std::string text = trimmed(typed);
    const auto octaveAt = text.find_first_of("0123456789-");
    if (octaveAt == std::string::npos)
        return std::nullopt;

    const juce::String name(text.substr(0, octaveAt));
    int pitchClass = -1;
    for (int i = 0; i < noteNames.size() && pitchClass < 0; ++i)
        if (name.equalsIgnoreCase(noteNames[i]))
            pitchClass = i;
    if (pitchClass < 0)
        return std::nullopt;

    const auto octave = leadingWholeNumber(text, octaveAt);
    if (! octave.has_value())
        return std::nullopt;
    float value = static_cast<float>(12 * *octave + pitchClass + 12);

    // Searched from behind the octave's first character, so a negative octave's sign is not read
    // as the cents' sign.
    const auto centsAt = text.find_first_of("+-", octaveAt + 1);
    if (centsAt != std::string::npos)
    {
        const auto cents = leadingWholeNumber(text, centsAt);
        if (! cents.has_value())
            return std::nullopt;
        value += static_cast<float>(*cents) / 100.0f;
    }
    return value;
}
