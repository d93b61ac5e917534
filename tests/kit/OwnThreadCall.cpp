/*
 * Runs a call on a separate thread and polls a flag until it returns or time runs out, so a call
 * that hangs fails the test instead of blocking it.
 */
#include "OwnThreadCall.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace testkit
{

testing::AssertionResult returnsOnItsOwnThread(std::function<void()> call, const std::string& what,
                                               int timeoutMilliseconds)
{
    // Shared ownership keeps the flag alive for a thread that outlasts this function. Whatever the
    // call captures by reference must live that long too.
    auto returned = std::make_shared<std::atomic<bool>>(false);
    std::thread caller(
        [returned, call = std::move(call)]
        {
            call();
            returned->store(true);
        });
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    while (! returned->load() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (returned->load())
    {
        caller.join();
        return testing::AssertionSuccess();
    }
    // Destroying a joinable std::thread would end the program, and joining could wait forever.
    caller.detach();
    return testing::AssertionFailure() << what << " had not returned after " << timeoutMilliseconds << " ms";
}

} // namespace testkit
