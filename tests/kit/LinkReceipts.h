#pragma once
// How many status messages a ReWire link's network thread has taken off its connection, queued,
// dropped by a full queue or unreadable alike. The thread stamps each one with the link's clock
// and reads that clock for nothing else, so the reads of the clock made off the test's own thread
// count the messages. A test awaits with it what it cannot see: a message that a full queue drops,
// or one that nobody has polled yet.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

class LinkReceipts
{
public:
    // The clock for the link: reads `time`, counting each read made off the thread that built
    // this. The count is taken before the time, so a receipt counted after a test looked at the
    // count was stamped with a time the test had already set.
    std::function<int64_t()> clock(std::function<int64_t()> time) const
    {
        return [time = std::move(time), reads = reads, testThread = testThread]
        {
            if (std::this_thread::get_id() != testThread)
                reads->fetch_add(1);
            return time();
        };
    }

    int64_t count() const { return reads->load(); }

private:
    std::shared_ptr<std::atomic<int64_t>> reads = std::make_shared<std::atomic<int64_t>>(0);
    std::thread::id testThread = std::this_thread::get_id();
};
