/*
 * Saves a record as frame, min, max, four bytes each; reading must keep that order.
 */
#include "WaveformInfo.h"

bool WaveformInfo::serializeBody(juce::OutputStream& output)
{
    return output.writeInt(frame) && output.writeFloat(min) && output.writeFloat(max);
}

int WaveformInfo::deserializeBody(juce::InputStream& input)
{
    // At the stream's end readInt would return 0, which looks like data.
    if (input.getNumBytesRemaining() < 4)
        return truncated;
    frame = input.readInt();
    if (input.getNumBytesRemaining() < 4)
        return truncated;
    min = input.readFloat();
    if (input.getNumBytesRemaining() < 4)
        return truncated;
    max = input.readFloat();
    return success;
}
