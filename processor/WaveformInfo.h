#pragma once

#include "BinarySerializable.h"

#include <cstdint>

// The lowest and highest input sample of one 50-frame block of the host timeline.
class WaveformInfo : public varnok_audio::BinarySerializable
{
public:
    WaveformInfo() = default;
    WaveformInfo(int32_t frameIndex, float lowest, float highest) : frame(frameIndex), min(lowest), max(highest) {}

    int getVersion() const override { return 0; }
    bool serializeBody(juce::OutputStream& output) override;
    int deserializeBody(juce::InputStream& input) override;

    // 2 ms units (seconds x 500) at which the block starts.
    int32_t frame = 0;
    float min = 0.0f;
    float max = 0.0f;
};
