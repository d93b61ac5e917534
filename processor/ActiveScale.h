#pragma once
// The key and scale that the allowed-note states were last filled from. Saved with the options;
// it stops being active when a note state is changed against it.

#include "BinarySerializable.h"

#include <atomic>

class ActiveScale : public varnok_audio::BinarySerializable
{
public:
    std::atomic<bool> active{false};
    // Position in scaleDefinitions; meaningful only while active.
    std::atomic<int> scaleIndex{0};
    // Pitch class of the key, 0 to 11; meaningful only while active.
    std::atomic<int> root{0};

    int getVersion() const override { return 0; }
    bool serializeBody(juce::OutputStream& output) override;
    int deserializeBody(juce::InputStream& input) override;

    // Whether the pair names a scale of the table and a pitch class.
    static bool isValid(int scaleIndex, int root) noexcept;
};
