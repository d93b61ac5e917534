#pragma once
// Opens a web page from the product in the desktop's browser. Only plain https addresses pass, and
// the opener gets the address as one argument with no shell in between, so an address from the
// network can never become a command.

#include <juce_core/juce_core.h>

#include <functional>

namespace varnok_audio
{

// Whoever opens an address; returns whether it was handed on. Injectable so tests open nothing.
using UrlLauncher = std::function<bool(const juce::String& address)>;

// "https://", a host of letters, digits, dots and dashes with an optional port, then a path of
// plain URL characters: no whitespace, control or non-ASCII characters, quotes, user names or
// anything a shell would read specially.
bool isPlainHttpsAddress(const juce::String& address);

// Starts the desktop's opener (xdg-open) on the address, detached; refuses what
// isPlainHttpsAddress refuses. False when refused or when the opener could not be started.
bool openInDesktopBrowser(const juce::String& address);

} // namespace varnok_audio
