#pragma once
// Anything that can send a scale message to the other end of a scale link.

namespace varnok_audio
{

class ScaleMessage;

class ScaleMessageSender
{
public:
    virtual ~ScaleMessageSender() = default;
    virtual void sendScaleMessage(const ScaleMessage& message) = 0;
};

} // namespace varnok_audio
