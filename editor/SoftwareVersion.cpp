/*
 * Turns version text into three numbers that can be ordered. The constructor drops everything from
 * the first dash, splits the rest at dots and reads the first three pieces; a missing piece stays
 * 0 and a fourth is ignored. isNewerThan then compares from major down to patch.
 */
#include "SoftwareVersion.h"

#include <climits>

namespace
{
// Leading integer of a token: blanks, an optional sign, digits; 0 without digits.
int leadingInteger(const juce::String& token)
{
    auto p = token.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace(*p))
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }
    long long value = 0;
    while (juce::CharacterFunctions::isDigit(*p))
    {
        // Versions with more digits than an int holds saturate instead of wrapping.
        value = std::min<long long>(value * 10 + (*p - '0'), INT_MAX);
        ++p;
    }
    return static_cast<int>(negative ? -value : value);
}
} // namespace

SoftwareVersion::SoftwareVersion(const juce::String& versionText) : text(versionText)
{
    // "2.0-rc1" becomes "2.0" and so 2, 0, 0: a release candidate counts as equal to its release.
    const juce::String numbers = versionText.upToFirstOccurrenceOf("-", false, false);
    if (numbers.isEmpty())
        return;
    juce::StringArray tokens;
    tokens.addTokens(numbers, ".", "");
    if (tokens.size() > 0)
        major = leadingInteger(tokens[0]);
    if (tokens.size() > 1)
        minor = leadingInteger(tokens[1]);
    if (tokens.size() > 2)
        patch = leadingInteger(tokens[2]);
}

bool SoftwareVersion::isNewerThan(const SoftwareVersion& other) const noexcept
{
    if (major != other.major)
        return major > other.major;
    if (minor != other.minor)
        return minor > other.minor;
    return patch > other.patch;
}

const SoftwareVersion& currentVersion()
{
    // Built on the first call, which C++ makes thread-safe; the update worker calls this too.
    static const SoftwareVersion version("1.0.12");
    return version;
}

const juce::String& buildDate()
{
    static const juce::String date("07 Jul 2020");
    return date;
}
