#pragma once
// Taking a shown component out of its parent, OpenGL views inside it included. The framework's
// X11 OpenGL context must close while its component is still on its window: closed only once the
// component has left the window (as a removal alone does it), it neither unmaps its own child
// window, which then stays over whatever is shown there, nor leaves the window's repaint list,
// which calls into the freed context at the next expose.

#include <juce_gui_basics/juce_gui_basics.h>

namespace varnok_audio
{

// Hides the child, which closes every context inside it, then removes it from its parent. It stays
// hidden; addAndMakeVisible shows it again.
void hideAndRemoveFromParent(juce::Component& child);

} // namespace varnok_audio
