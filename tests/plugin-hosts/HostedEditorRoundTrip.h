#pragma once
// The page round trip of the product's editor as a plug-in host embeds it in an X window of its
// own: the editor's window awaited there, then driven through its pages and the about page, with
// a screenshot of each; and the editor's window awaited gone once the host closed it.

#include <gtest/gtest.h>

#include <functional>

namespace plugin_host_tests
{

// Lets the plug-in work for about the given time, as its host does between its own events.
using ServeHost = std::function<void(int milliseconds)>;

// The editor of the given logical size, just opened in the window.
testing::AssertionResult roundTripInHostWindow(unsigned long hostWindow, int editorWidth, int editorHeight,
                                               const ServeHost& serve);

testing::AssertionResult awaitNoEditorInHostWindow(unsigned long hostWindow, const ServeHost& serve);

} // namespace plugin_host_tests
