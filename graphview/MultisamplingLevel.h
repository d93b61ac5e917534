#pragma once
// How many samples per pixel the display offers for the view's pixel format. The framework asks
// for exactly one level and, when the display has no such format, silently falls back to none at
// all; asking for the best offered level keeps the edges smooth where fewer samples are offered.

namespace varnok_audio
{

// The largest of wanted, wanted/2, ... 2 that the display offers for a double-buffered RGBA8
// format with a 16-bit depth buffer; 0 when it offers none. Message thread.
int findBestMultisamplingLevel(int wanted);

} // namespace varnok_audio
