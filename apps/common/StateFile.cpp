/*
 * Reads a regular file into memory, judging it both before and after the open. readStateFile
 * checks the path with stat, opens it, checks the descriptor with fstat and takes the size to read
 * from that second look. ScopedDescriptor closes the descriptor on each return after the open. The
 * caller's block is emptied first and filled only in the last step, so no failure leaves part of a
 * file in it.
 */
#include "StateFile.h"

#include "FileKind.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app_files
{

namespace
{
class ScopedDescriptor
{
public:
    explicit ScopedDescriptor(int fd) : descriptor(fd) {}
    ~ScopedDescriptor()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    // Two owners would close the same descriptor twice.
    ScopedDescriptor(const ScopedDescriptor&) = delete;
    ScopedDescriptor& operator=(const ScopedDescriptor&) = delete;
    int get() const { return descriptor; }

private:
    int descriptor;
};

std::string notRegular(const std::string& path, mode_t mode)
{
    return path + " is " + describeFileKind(mode) + ", not a regular file: a state is read from a saved file";
}
} // namespace

bool readStateFile(const juce::File& file, juce::int64 largestBytes, juce::MemoryBlock& block, std::string& error)
{
    block.reset();
    const auto path = file.getFullPathName().toStdString();
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0)
    {
        error = "cannot read the state file " + path + ": " + std::strerror(errno);
        return false;
    }
    if (! S_ISREG(info.st_mode))
    {
        error = notRegular(path, info.st_mode);
        return false;
    }

    // Not blocking: should the path have become a FIFO since, opening it must not wait for a
    // writer. What was opened is judged again.
    const ScopedDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0)
    {
        error = "cannot read the state file " + path + ": " + std::strerror(errno);
        return false;
    }
    if (! S_ISREG(info.st_mode))
    {
        error = notRegular(path, info.st_mode);
        return false;
    }
    const juce::int64 size = info.st_size;
    // Checked before the allocation below; a file of exactly largestBytes is accepted.
    if (size > largestBytes)
    {
        error = "the state file " + path + " holds " + std::to_string(size) + " bytes, more than the largest state (" +
                std::to_string(largestBytes) + " bytes)";
        return false;
    }

    juce::MemoryBlock bytes(static_cast<std::size_t>(size));
    auto* data = static_cast<char*>(bytes.getData());
    std::size_t done = 0;
    const auto wanted = static_cast<std::size_t>(size);
    while (done < wanted)
    {
        // A read may give less than asked: with 10 bytes wanted and 4 received, the next one asks
        // for 6 at offset 4.
        const auto got = ::read(fd.get(), data + done, wanted - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            error = "cannot read the state file " + path + ": " + std::strerror(errno);
            return false;
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    char extra = 0;
    // A file that shrank leaves done short of wanted, and one that grew yields a byte here. An
    // empty file skips the loop and succeeds with an empty block.
    if (done != wanted || ::read(fd.get(), &extra, 1) != 0)
    {
        error = "the state file " + path + " changed while it was read";
        return false;
    }
    block = std::move(bytes);
    return true;
}

} // namespace app_files
