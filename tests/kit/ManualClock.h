#pragma once
// A millisecond clock that moves only when a test moves it; safe to read from any thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class ManualClock
{
public:
    // A plausible present, so that differences from the "never" value 0 are large.
    static constexpr int64_t start = 1'700'000'000'000;

    void set(int64_t ms) { now->store(ms); }
    void advance(int64_t ms) { now->fetch_add(ms); }
    int64_t get() const { return now->load(); }

    // A callable that reads this clock; it keeps the time alive on its own.
    std::function<int64_t()> function() const
    {
        return [time = now] { return time->load(); };
    }

private:
    std::shared_ptr<std::atomic<int64_t>> now = std::make_shared<std::atomic<int64_t>>(start);
};
