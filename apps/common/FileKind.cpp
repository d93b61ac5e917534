/*
 * Matches a mode's file-type bits against each kind in turn; permission bits play no part.
 */
#include "FileKind.h"

namespace app_files
{

std::string describeFileKind(mode_t mode)
{
    if (S_ISREG(mode))
        return "a regular file";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISFIFO(mode))
        return "a pipe (FIFO)";
    if (S_ISSOCK(mode))
        return "a socket";
    // Reached by a symbolic link's own mode, as lstat gives it.
    return "not a regular file";
}

} // namespace app_files
