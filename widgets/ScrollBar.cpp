/*
 * Compiles the int and float scroll bars that the header declares extern.
 */
#include "ScrollBar.h"

namespace varnok_audio
{

template class ScrollBar<int, juce::Component>;
template class ScrollBar<float, juce::Component>;

} // namespace varnok_audio
