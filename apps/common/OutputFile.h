#pragma once
// Writes a program's output file. A regular file (or a new one) is written through a temporary
// file beside it and moved over it only when complete, so a failure never leaves a partial file;
// a symbolic link keeps pointing where it did. A character device or a pipe (/dev/null, a FIFO)
// is written in place, never replaced; a socket, a block device or a folder is refused.

#include <juce_core/juce_core.h>

#include <functional>
#include <string>

namespace app_files
{

// False with the reason in error when writeOutputFile would refuse the target as it is now (a
// folder, a socket, a block device, a link to nothing): for programs to refuse before working.
bool isWritableOutputTarget(const juce::File& target, std::string& error);

// False with the reason in error (it names the path) when nothing or not all could be written.
bool writeOutputFile(const juce::File& target, const std::function<bool(juce::OutputStream&)>& write,
                     std::string& error);

} // namespace app_files
