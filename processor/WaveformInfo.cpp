#include "WaveformInfo.h"

bool WaveformInfo::serializeBody(juce::OutputStream& output)
{
    return output.writeInt(frame) && output.writeFloat(min) && output.writeFloat(max);
}

int WaveformInfo::deserializeBody(juce::InputStream& input)
{
    if (input.getNumBytesRemaining() < 4)
        return 1;
    frame = input.readInt();
    if (input.getNumBytesRemaining() < 4)
        return 1;
    min = input.readFloat();
    if (input.getNumBytesRemaining() < 4)
        return 1;
    max = input.readFloat();
    return 0;
}
