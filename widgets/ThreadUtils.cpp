#include "ThreadUtils.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace varnok_audio::ThreadUtils
{

namespace
{

// Every worker thread, joined when it has ended (at the next start) and at the latest when this
// object is destroyed, which a plug-in library does as it is unloaded.
class WorkerRegistry
{
public:
    static WorkerRegistry& get()
    {
        static WorkerRegistry registry;
        return registry;
    }

    ~WorkerRegistry()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            closed = true;
        }
        joinAll();
    }

    bool start(std::function<void()> work)
    {
        std::list<Worker> ended;
        bool started = false;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            for (auto it = workers.begin(); it != workers.end();)
            {
                auto next = std::next(it);
                if (it->ended)
                    ended.splice(ended.end(), workers, it);
                it = next;
            }
            if (! closed && static_cast<int>(workers.size()) < limit)
            {
                try
                {
                    workers.emplace_back();
                    const auto worker = std::prev(workers.end());
                    // The new thread marks itself ended under this lock, so not before it is stored.
                    worker->thread = std::thread(
                        [this, worker, toRun = std::move(work)]() mutable
                        {
                            try
                            {
                                toRun();
                            }
                            catch (...)
                            {
                            }
                            toRun = nullptr;
                            markEnded(worker);
                        });
                    started = true;
                }
                catch (const std::exception&)
                {
                    // Only the entry just added can lack a thread.
                    if (! workers.empty() && ! workers.back().thread.joinable())
                        workers.pop_back();
                }
            }
        }
        joinEach(ended);
        return started;
    }

    void joinAll()
    {
        std::list<Worker> all;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            all.splice(all.end(), workers);
        }
        // Spliced elements stay where they are, so running workers still mark the right one.
        joinEach(all);
    }

    void setLimit(int maximumWorkers)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        limit = maximumWorkers;
    }

    int getLimit()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return limit;
    }

private:
    struct Worker
    {
        std::thread thread;
        bool ended = false;
    };

    WorkerRegistry() = default;

    void markEnded(std::list<Worker>::iterator worker)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        worker->ended = true;
    }

    static void joinEach(std::list<Worker>& toJoin)
    {
        for (auto& worker : toJoin)
        {
            if (! worker.thread.joinable())
                continue;
            // A task that ends the process runs this on its own worker, which cannot join itself.
            if (worker.thread.get_id() == std::this_thread::get_id())
                worker.thread.detach();
            else
                worker.thread.join();
        }
    }

    std::mutex mutex;
    std::list<Worker> workers;
    int limit = 64;
    bool closed = false;
};

} // namespace

bool startWorker(std::function<void()> work)
{
    return WorkerRegistry::get().start(std::move(work));
}

bool postToMessageThread(std::function<void()> callback)
{
    return juce::MessageManager::callAsync(std::move(callback));
}

void keepUntilExit(std::shared_ptr<void> object)
{
    // Never destroyed: what they hold must not be released by a static destructor either, and a
    // worker may still get here while the registry's destructor joins it.
    static auto* keptMutex = new std::mutex();
    static auto* kept = new std::vector<std::shared_ptr<void>>();
    const std::lock_guard<std::mutex> lock(*keptMutex);
    kept->push_back(std::move(object));
}

void setWorkerLimit(int maximumWorkers)
{
    WorkerRegistry::get().setLimit(maximumWorkers);
}

int getWorkerLimit()
{
    return WorkerRegistry::get().getLimit();
}

void joinAllWorkers()
{
    WorkerRegistry::get().joinAll();
}

void reportTaskFailure(const char* what)
{
    const std::string line = std::string("Background task failed: ") + (what != nullptr ? what : "") + "\n";
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
}

} // namespace varnok_audio::ThreadUtils
