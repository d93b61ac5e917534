#pragma once
// Paths that are not regular files, made in a folder for a test: a FIFO, a bound socket and a
// character device like /dev/null, and a reader that drains a FIFO while a program writes to it.
// Only root may make a device node; otherwise nullDevice() is /dev/null itself, which only root
// could replace, so a program that wrongly replaced it would fail rather than do harm.

#include <cstddef>
#include <future>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace testkit
{

std::string makeFifo(const std::string& folder, const std::string& name);
// A UNIX socket bound at the path and closed again: the socket file stays.
std::string makeSocket(const std::string& folder, const std::string& name);
// A device node with /dev/null's numbers in the folder as root, else "/dev/null".
std::string nullDevice(const std::string& folder);

// The file type bits of what the path names now (S_IFIFO ...), 0 when it is missing.
mode_t fileTypeOf(const std::string& path);

// Opens the FIFO for reading in the background and collects everything written until the writer
// closes it. A reader that never gets a writer gives up after timeoutMs and returns nothing.
class FifoReader
{
public:
    FifoReader(std::string fifoPath, int timeoutMs);
    ~FifoReader();
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    std::optional<std::string> bytes();

private:
    std::string path;
    std::future<std::optional<std::string>> result;
};

} // namespace testkit
