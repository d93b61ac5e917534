#pragma once
// Marks a widget whose state is an on/off juce::Value.

namespace varnok_audio
{

class Toggleable
{
public:
    virtual ~Toggleable() = default;
};

} // namespace varnok_audio
