/*
 * Writes and reads the body of a scale message field by field. Both directions follow the same
 * order, so serializeBody and deserializeBody must change together.
 */
#include "ScaleMessage.h"

namespace varnok_audio
{

bool ScaleMessage::serializeBody(juce::OutputStream& output)
{
    bool ok = output.writeInt(referenceFrequency) && output.writeBool(scaleIndex.has_value());
    if (scaleIndex.has_value())
        ok = ok && output.writeInt(*scaleIndex);
    else
        for (bool enabled : pitchClassEnabled)
            ok = ok && output.writeBool(enabled);
    // Only the low 16 bits are kept: a root of 65536 would arrive as 0.
    return ok && output.writeShort(static_cast<short>(root));
}

int ScaleMessage::deserializeBody(juce::InputStream& input)
{
    if (input.getTotalLength() < 0)
        return truncated;
    const auto has = [&input](int64_t bytes) { return input.getNumBytesRemaining() >= bytes; };

    if (! has(4))
        return truncated;
    // Fields are overwritten as they are read, so a message is usable only after success; a
    // truncated body leaves it half updated.
    referenceFrequency = input.readInt();

    if (! has(1))
        return truncated;
    if (input.readBool())
    {
        if (! has(4))
            return truncated;
        scaleIndex = input.readInt();
    }
    else
    {
        // Clears an index left by an earlier read, which would otherwise hide the pitch classes.
        scaleIndex.reset();
        if (! has(static_cast<int64_t>(pitchClassEnabled.size())))
            return truncated;
        for (bool& enabled : pitchClassEnabled)
            enabled = input.readBool();
    }

    if (! has(2))
        return truncated;
    root = input.readShort();
    return success;
}

} // namespace varnok_audio
