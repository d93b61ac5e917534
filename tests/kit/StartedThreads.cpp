#include "StartedThreads.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace testkit
{

namespace
{

std::set<long> threadsOfThisProcess()
{
    std::set<long> ids;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error))
        ids.insert(std::stol(entry.path().filename().string()));
    return ids;
}

} // namespace

StartedThreads::StartedThreads(const std::function<void()>& call)
{
    // A runtime may start a helper of its own with a process's first thread (the thread sanitizer
    // does); one thread started and joined first keeps such a helper out of the count.
    std::thread([] {}).join();
    const auto before = threadsOfThisProcess();
    call();
    for (const long id : threadsOfThisProcess())
        if (before.count(id) == 0)
            started.insert(id);
}

testing::AssertionResult StartedThreads::ended(const std::string& what, int timeoutMilliseconds) const
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    for (;;)
    {
        const auto now = threadsOfThisProcess();
        size_t running = 0;
        for (const long id : started)
            running += now.count(id);
        if (running == 0)
            return testing::AssertionSuccess();
        if (std::chrono::steady_clock::now() > end)
            return testing::AssertionFailure() << running << " of the " << started.size() << " threads of " << what
                                               << " still ran after " << timeoutMilliseconds << " ms";
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace testkit
