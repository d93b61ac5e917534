#include "ActiveScale.h"

#include "ScaleDefinition.h"

bool ActiveScale::serializeBody(juce::OutputStream& output)
{
    const bool isActive = active.load();
    if (! output.writeBool(isActive))
        return false;
    if (! isActive)
        return true;
    // The root goes out as its low 16 bits.
    return output.writeInt(scaleIndex.load()) && output.writeShort(static_cast<short>(root.load()));
}

int ActiveScale::deserializeBody(juce::InputStream& input)
{
    if (input.getTotalLength() < 0 || input.getNumBytesRemaining() < 1)
        return truncated;
    const bool isActive = input.readBool();
    active.store(isActive);
    if (! isActive)
        return success;

    // A truncated body keeps what was read before the missing field.
    if (input.getNumBytesRemaining() < 4)
        return truncated;
    scaleIndex.store(input.readInt());
    if (input.getNumBytesRemaining() < 2)
        return truncated;
    root.store(static_cast<int>(input.readShort()));

    // A scale or key outside the tables would be looked up by the editor: refuse the record.
    if (! isValid(scaleIndex.load(), root.load()))
    {
        active.store(false);
        return truncated;
    }
    return success;
}

bool ActiveScale::isValid(int scaleIndex, int root) noexcept
{
    return scaleIndex >= 0 && scaleIndex < static_cast<int>(scaleDefinitions.size()) && root >= 0 && root < 12;
}
