/*
 * Sorts an output path by what is found there, then either replaces the file whole through a
 * temporary or sends the bytes into a device or pipe. classify makes the choice for both public
 * functions: isWritableOutputTarget only asks whether it refuses, while writeOutputFile classifies
 * afresh and acts on the answer. The caller's write callback is handed a stream, and its returning
 * false counts as a failure on either route. The error string is set only on failure.
 */
#include "OutputFile.h"

#include "FileKind.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace app_files
{

namespace
{
// Reads errno, so it must run before any call that can change it; a failed write builds its text
// first and closes the descriptor after.
std::string systemError(const std::string& path)
{
    return "cannot write " + path + ": " + std::strerror(errno);
}

// A reader of a pipe that goes away must give an error, not end the program.
class ScopedIgnoredBrokenPipe
{
public:
    // Signal actions belong to the whole process, so SIGPIPE is ignored for every thread while
    // this object lives. A write to a pipe without a reader then fails with EPIPE.
    ScopedIgnoredBrokenPipe()
    {
        struct sigaction ignore
        {
        };
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGPIPE, &ignore, &previous);
    }
    ~ScopedIgnoredBrokenPipe() { ::sigaction(SIGPIPE, &previous, nullptr); }
    // A copy would put the previous action back a second time.
    ScopedIgnoredBrokenPipe(const ScopedIgnoredBrokenPipe&) = delete;
    ScopedIgnoredBrokenPipe& operator=(const ScopedIgnoredBrokenPipe&) = delete;

private:
    struct sigaction previous
    {
    };
};

// A device or a pipe takes the bytes as they come and cannot be seeked back in, which some
// writers do: the whole output is made in memory first, then written out in order.
bool writeInPlace(const std::string& path, const std::function<bool(juce::OutputStream&)>& write, std::string& error)
{
    juce::MemoryBlock content;
    {
        // The inner scope ends the stream before content is used: the stream grows the block ahead
        // of need and trims it to the bytes written when it is destroyed.
        juce::MemoryOutputStream stream(content, false);
        if (! write(stream))
        {
            error = "writing " + path + " failed";
            return false;
        }
    }

    const ScopedIgnoredBrokenPipe brokenPipe;
    // No O_CREAT and no O_TRUNC: only what is there is opened, and a device is not truncated.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    // For a FIFO the open above waits until a reader has it open.
    if (fd < 0)
    {
        error = systemError(path);
        return false;
    }
    struct stat info
    {
    };
    // The path may name something else than when it was classified, so the opened descriptor is
    // judged again; a regular file now in its place is not written over.
    if (::fstat(fd, &info) != 0 || ! (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)))
    {
        ::close(fd);
        error = path + " changed while it was opened; nothing was written";
        return false;
    }
    const auto* bytes = static_cast<const char*>(content.getData());
    std::size_t done = 0;
    while (done < content.getSize())
    {
        // A write may take only part: of 100000 bytes a pipe may accept 65536, and the next turn
        // offers the remaining 34464.
        const auto written = ::write(fd, bytes + done, content.getSize() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
        {
            error = systemError(path);
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    if (::close(fd) != 0)
    {
        error = systemError(path);
        return false;
    }
    return true;
}

// The temporary deletes itself when it goes out of scope, so each early return leaves the target
// as it was.
bool replaceWhole(const juce::File& target, const std::function<bool(juce::OutputStream&)>& write, std::string& error)
{
    const auto path = target.getFullPathName().toStdString();
    juce::TemporaryFile temp(target);
    {
        std::unique_ptr<juce::FileOutputStream> stream(temp.getFile().createOutputStream());
        if (stream == nullptr || ! stream->openedOk())
        {
            error = "cannot write " + path;
            return false;
        }
        if (! write(*stream))
        {
            error = "writing " + path + " failed";
            return false;
        }
        // Flushed here so that an error in the last buffered bytes shows in the status; the
        // destructor could not report it. The scope then closes the file before it is moved.
        stream->flush();
        if (stream->getStatus().failed())
        {
            error = "cannot write " + path + ": " + stream->getStatus().getErrorMessage().toStdString();
            return false;
        }
    }
    if (! temp.overwriteTargetFileWithTemporary())
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// linkToRegular is kept apart from regular because replacing the path itself would put a file
// where the link was.
enum class Target
{
    absent,
    regular,
    linkToRegular,
    inPlace,
    refused
};

Target classify(const std::string& path, std::string& error)
{
    struct stat link
    {
    };
    // lstat looks at the link itself, so a link to nothing is found here and refused by the stat
    // below, not taken for an absent file.
    if (::lstat(path.c_str(), &link) != 0)
    {
        if (errno == ENOENT)
            return Target::absent;
        error = systemError(path);
        return Target::refused;
    }
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0)
    {
        error = path + " is a symbolic link to nothing: " + std::strerror(errno);
        return Target::refused;
    }
    // stat has followed links, so a link to a device or pipe is written in place too.
    if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))
        return Target::inPlace;
    if (! S_ISREG(info.st_mode))
    {
        error = path + " is " + describeFileKind(info.st_mode) + ", not a regular file; it is left as it is";
        return Target::refused;
    }
    return S_ISLNK(link.st_mode) ? Target::linkToRegular : Target::regular;
}
} // namespace

bool isWritableOutputTarget(const juce::File& target, std::string& error)
{
    return classify(target.getFullPathName().toStdString(), error) != Target::refused;
}

bool writeOutputFile(const juce::File& target, const std::function<bool(juce::OutputStream&)>& write,
                     std::string& error)
{
    const auto path = target.getFullPathName().toStdString();
    switch (classify(path, error))
    {
    case Target::refused:
        return false;
    case Target::inPlace:
        return writeInPlace(path, write, error);
    case Target::absent:
    case Target::regular:
        return replaceWhole(target, write, error);
    case Target::linkToRegular:
        break;
    }

    // The file a link names is replaced, and the link stays.
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (real == nullptr)
    {
        error = systemError(path);
        return false;
    }
    // With the resolved file as target, the temporary is made beside that file and not beside the
    // link.
    return replaceWhole(juce::File(juce::String::fromUTF8(real.get())), write, error);
}

} // namespace app_files
