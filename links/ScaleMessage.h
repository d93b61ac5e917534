#pragma once
// What a scale sender sends: a reference frequency and either a key and scale of the scale table
// or twelve allowed pitch classes. A version-0 record; the body is the int32 reference, a flag,
// then the int32 scale index (flag 1) or twelve bools C first (flag 0), then the int16 root.

#include "BinarySerializable.h"

#include <array>
#include <cstdint>
#include <optional>

namespace varnok_audio
{

class ScaleMessage : public BinarySerializable
{
public:
    // The longest record of this layout: the envelope, then the body without a scale index
    // (reference, flag, twelve pitch classes, root).
    static constexpr int largestRecordBytes = 8 + 4 + 1 + 12 + 2;

    int getVersion() const override { return 0; }
    bool serializeBody(juce::OutputStream& output) override;
    int deserializeBody(juce::InputStream& input) override;

    // Whole Hz.
    int32_t referenceFrequency = 440;
    // Position in the scale table; empty when the pitch classes are sent instead.
    std::optional<int32_t> scaleIndex;
    // 0 = C ... 11 = B; 16 bits on the wire.
    int32_t root = 0;
    // C, C#, D, ... B; used only when scaleIndex is empty.
    std::array<bool, 12> pitchClassEnabled{};
};

} // namespace varnok_audio
