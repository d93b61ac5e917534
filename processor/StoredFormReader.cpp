#include "StoredFormReader.h"

namespace varnok_audio
{
namespace
{

// The framework writes values nested in arrays and trees by recursion; saved data never nests
// this deep, and a corrupt body must not run the stack out.
constexpr int maximumNesting = 64;

// Markers of the framework's var stream form.
enum VarMarker
{
    intMarker = 1,
    boolTrueMarker = 2,
    boolFalseMarker = 3,
    doubleMarker = 4,
    stringMarker = 5,
    int64Marker = 6,
    arrayMarker = 7,
    binaryMarker = 8,
};

bool hasBytes(juce::InputStream& input, juce::int64 count)
{
    return count >= 0 && input.getNumBytesRemaining() >= count;
}

// The framework reads fixed-size payloads whatever size the var claims.
bool skipFixed(juce::InputStream& input, int size)
{
    if (! hasBytes(input, size))
        return false;
    input.skipNextBytes(size);
    return true;
}

// Mirrors InputStream::readCompressedInt, failing where that would read past the end or
// misread corrupt data.
std::optional<int> checkCompressedInt(juce::InputStream& input)
{
    if (! hasBytes(input, 1))
        return std::nullopt;
    const auto sizeByte = static_cast<juce::uint8>(input.readByte());
    if (sizeByte == 0)
        return 0;
    const int numBytes = sizeByte & 0x7f;
    if (numBytes > 4 || ! hasBytes(input, numBytes))
        return std::nullopt;
    char bytes[4] = {};
    input.read(bytes, numBytes);
    const auto magnitude = static_cast<int>(juce::ByteOrder::littleEndianInt(bytes));
    // The framework would negate this one too, which no int can hold.
    if (magnitude < 0)
        return std::nullopt;
    return (sizeByte & 0x80) != 0 ? -magnitude : magnitude;
}

// Walks one var the way var::readFromStream reads it, consuming the same bytes.
bool checkVar(juce::InputStream& input, int nesting)
{
    if (nesting > maximumNesting)
        return false;
    const auto numBytes = checkCompressedInt(input);
    if (! numBytes)
        return false;
    if (*numBytes <= 0)
        return true;
    if (! hasBytes(input, *numBytes))
        return false;

    switch (input.readByte())
    {
    case intMarker:
        return skipFixed(input, 4);
    case int64Marker:
    case doubleMarker:
        return skipFixed(input, 8);
    case boolTrueMarker:
    case boolFalseMarker:
        return true;
    case arrayMarker:
    {
        const auto count = checkCompressedInt(input);
        // Every element takes at least one byte.
        if (! count || ! hasBytes(input, *count))
            return false;
        for (int i = 0; i < *count; ++i)
            if (! checkVar(input, nesting + 1))
                return false;
        return true;
    }
    case stringMarker:
    case binaryMarker:
    default:
        input.skipNextBytes(*numBytes - 1);
        return true;
    }
}

bool checkValueTree(juce::InputStream& input, int nesting)
{
    if (nesting > maximumNesting || input.readString().isEmpty())
        return false;

    const auto numProperties = checkCompressedInt(input);
    // A property takes at least a name byte, its terminator and a var byte.
    if (! numProperties || *numProperties < 0 || ! hasBytes(input, *numProperties))
        return false;
    for (int i = 0; i < *numProperties; ++i)
        if (input.readString().isEmpty() || ! checkVar(input, nesting + 1))
            return false;

    const auto numChildren = checkCompressedInt(input);
    if (! numChildren || *numChildren < 0 || ! hasBytes(input, *numChildren))
        return false;
    for (int i = 0; i < *numChildren; ++i)
        if (! checkValueTree(input, nesting + 1))
            return false;
    return true;
}

template <typename Check, typename Read>
auto readChecked(juce::InputStream& input, Check check, Read read) -> std::optional<decltype(read(input))>
{
    if (input.getTotalLength() < 0)
        return std::nullopt;
    const auto start = input.getPosition();
    const bool readable = check(input, 0);
    if (! input.setPosition(start) || ! readable)
        return std::nullopt;
    return read(input);
}

} // namespace

std::optional<juce::var> readStoredVar(juce::InputStream& input)
{
    return readChecked(input, checkVar, [](juce::InputStream& in) { return juce::var::readFromStream(in); });
}

std::optional<juce::ValueTree> readStoredValueTree(juce::InputStream& input)
{
    return readChecked(input, checkValueTree,
                       [](juce::InputStream& in) { return juce::ValueTree::readFromStream(in); });
}

} // namespace varnok_audio
