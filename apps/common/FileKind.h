#pragma once
// What a path names, for our programs' messages about files that are not regular files.

#include <string>
#include <sys/stat.h>

namespace app_files
{

// "a folder", "a character device", "a pipe (FIFO)" ... for a stat mode.
std::string describeFileKind(mode_t mode);

} // namespace app_files
