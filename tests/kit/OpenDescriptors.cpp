#include "OpenDescriptors.h"

#include <filesystem>
#include <system_error>

namespace testkit
{

int openDescriptorsOn(const std::string& path)
{
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error))
    {
        // A descriptor closed meanwhile reads as no path.
        std::error_code unreadable;
        if (std::filesystem::read_symlink(entry.path(), unreadable).string() == path)
            ++count;
    }
    return count;
}

} // namespace testkit
