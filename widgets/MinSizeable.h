#pragma once
// The minimum size a widget asks of the layouts; a virtual base, so a widget has one.

namespace varnok_audio
{

struct MinSizeable
{
    int minWidth = 0;
    int minHeight = 0;
};

} // namespace varnok_audio
