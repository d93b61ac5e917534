#pragma once
// The windows another program shows on the test display, found through the harness's own X
// connection by the process id that JUCE writes into each top-level window (_NET_WM_PID), and
// those an editor embedded in a host's window shows.

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

namespace plugin_host_tests
{

// The largest viewable top-level window of the process, in screen pixels; nothing while the
// process shows none (or no harness display is open).
std::optional<juce::Rectangle<int>> shownWindowOf(int processId);

// The viewable windows inside that window (the framework's OpenGL views draw in such child
// windows), in screen pixels.
std::vector<juce::Rectangle<int>> shownChildWindowsOf(int processId);

// The viewable windows inside the child windows of an X window: a host's window holds the
// plug-in editor's window, and that one the editor's OpenGL views.
std::vector<juce::Rectangle<int>> shownGrandchildWindowsOf(unsigned long window);

} // namespace plugin_host_tests
