#pragma once
// Reads a saved state file whole, within a bound: a path that is not a regular file (a device, a
// pipe, a socket) is refused without being read, so /dev/zero or a FIFO neither fills the memory
// nor waits, and a file larger than the bound is refused before anything is allocated for it.

#include <juce_core/juce_core.h>

#include <string>

namespace app_files
{

// False with the reason in error (it names the path); block then stays empty.
bool readStateFile(const juce::File& file, juce::int64 largestBytes, juce::MemoryBlock& block, std::string& error);

} // namespace app_files
