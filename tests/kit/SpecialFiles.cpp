/*
 * Creates a FIFO, a socket file or a null device in a folder, tells what type a path has, and
 * drains a FIFO in the background. The functions that create a path throw std::runtime_error when
 * that fails, as when the name is already taken. FifoReader starts its thread in the constructor,
 * which may return before the FIFO is open; bytes() then blocks until that thread has its answer,
 * and the destructor waits for it too.
 */
#include "SpecialFiles.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace testkit
{

std::string makeFifo(const std::string& folder, const std::string& name)
{
    const auto path = folder + "/" + name;
    if (::mkfifo(path.c_str(), 0600) != 0)
        throw std::runtime_error("mkfifo " + path + ": " + std::strerror(errno));
    return path;
}

std::string makeSocket(const std::string& folder, const std::string& name)
{
    const auto path = folder + "/" + name;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating zero, so a path of exactly its size is refused as
    // well.
    if (path.size() >= sizeof(address.sun_path))
        throw std::runtime_error("socket path too long: " + path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    // Saved before close, which may overwrite errno.
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (! bound)
        throw std::runtime_error("bind " + path + ": " + std::strerror(error));
    return path;
}

std::string nullDevice(const std::string& folder)
{
    if (::geteuid() != 0)
        return "/dev/null";
    const auto path = folder + "/null";
    if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        throw std::runtime_error("mknod " + path + ": " + std::strerror(errno));
    return path;
}

mode_t fileTypeOf(const std::string& path)
{
    struct stat info
    {
    };
    // lstat does not follow a symbolic link, so a link reports S_IFLNK whatever it points to.
    return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

FifoReader::FifoReader(std::string fifoPath, int timeoutMs) : path(std::move(fifoPath))
{
    // The lambda reads path through this, so the object must stay in place until the thread is
    // done.
    result = std::async(std::launch::async,
                        [this, timeoutMs]() -> std::optional<std::string>
                        {
                            // Non-blocking open, then wait for a writer with poll.
                            const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                            if (fd < 0)
                                return std::nullopt;
                            const auto deadline =
                                std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
                            std::string collected;
                            bool writerSeen = false;
                            char buffer[65536];
                            // Each poll lasts at most 50 ms, so the deadline is noticed soon after
                            // it passes. It bounds the whole transfer: bytes from a writer that
                            // has not closed by then are dropped.
                            while (std::chrono::steady_clock::now() < deadline)
                            {
                                pollfd wait{fd, POLLIN, 0};
                                if (::poll(&wait, 1, 50) <= 0)
                                    continue;
                                const auto got = ::read(fd, buffer, sizeof(buffer));
                                if (got > 0)
                                {
                                    // Only data counts as a sign of a writer; one that opens and
                                    // closes without writing looks like none, and the reader waits
                                    // on.
                                    writerSeen = true;
                                    collected.append(buffer, static_cast<std::size_t>(got));
                                }
                                else if (got == 0 && writerSeen)
                                {
                                    ::close(fd);
                                    return collected;
                                }
                                else if (got == 0)
                                    // No writer yet: poll reports the hang-up of none at once.
                                    ::usleep(10000);
                            }
                            ::close(fd);
                            return std::nullopt;
                        });
}

FifoReader::~FifoReader()
{
    // get() in bytes() leaves the future invalid, and then there is nothing left to wait for.
    if (result.valid())
        result.wait();
}

std::optional<std::string> FifoReader::bytes()
{
    // To be called once, since get() gives the result up.
    return result.get();
}

} // namespace testkit
