#pragma once

#include <juce_core/juce_core.h>

// The per-user data folder of the maker's plug-ins, created (with its parents) when missing; a
// failed creation is left to the callers' own file operations.
juce::File getApplicationDataFolder();
