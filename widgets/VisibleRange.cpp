/*
 * Instantiates the range template once for both element types, matching the header's extern
 * declarations.
 */
#include "VisibleRange.h"

namespace varnok_audio
{

template class VisibleRange<int>;
template class VisibleRange<float>;

} // namespace varnok_audio
