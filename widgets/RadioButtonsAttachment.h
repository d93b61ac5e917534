#pragma once
// What would bind a radio group to a plug-in parameter. No group of the product is bound, so it
// holds nothing; a group owns one only to have its teardown order settled.

namespace varnok_audio
{

class RadioButtonsAttachment
{
public:
    virtual ~RadioButtonsAttachment() = default;
};

} // namespace varnok_audio
