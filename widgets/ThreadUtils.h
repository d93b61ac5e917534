#pragma once
// Runs a piece of work for an owner object on a worker thread and posts a completion back to the
// message thread, both only while the owner still exists.
//
// What a caller may rely on:
// - While the task runs, the worker holds the owner, so it cannot be destroyed mid-task. That
//   reference is handed back to the message thread and released there, so an owner that is a
//   component is never destroyed on a worker; the task, the completion and a result are released
//   on the message thread as well.
// - The completion runs on the message thread only if someone besides the worker still holds the
//   owner when it is delivered; otherwise it is skipped. Completions arrive in posting order.
// - A task that throws is caught and reported on standard output. Work without a result is over
//   all the same, so its completion still runs; work with a result has none to give and skips it.
// - runAsync returns false, and runs nothing, when the owner is already gone or no worker could be
//   started; the caller then undoes whatever it did in advance.
// - Workers are registered process-wide and joined, at the latest, when the library holding the
//   registry is unloaded, so no worker runs code of an unloaded plug-in.

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace varnok_audio::ThreadUtils
{

// Starts the work on a registered worker thread; false when none could be started.
bool startWorker(std::function<void()> work);

// Posts to the message thread; false when there is no message loop to deliver it.
bool postToMessageThread(std::function<void()> callback);

// Keeps an object alive until the process ends: for a job that can no longer reach the message
// thread, where alone its owner may be released.
void keepUntilExit(std::shared_ptr<void> object);

// At most this many workers run at once; further starts fail.
void setWorkerLimit(int maximumWorkers);
int getWorkerLimit();

// Waits until every worker started so far has ended (for shutdown and tests; never from a task).
void joinAllWorkers();

// One plain line on standard output.
void reportTaskFailure(const char* what);

namespace detail
{

template <typename V> struct NotDeduced
{
    using type = V;
};

template <typename T, typename R> struct CompletionOf
{
    using type = std::function<void(std::shared_ptr<T>, R)>;
};

template <typename T> struct CompletionOf<T, void>
{
    using type = std::function<void(std::shared_ptr<T>)>;
};

template <typename T, typename R> struct Job
{
    using Task = std::function<R(std::shared_ptr<T>)>;
    using Completion = typename CompletionOf<T, R>::type;
    using Stored = std::conditional_t<std::is_void_v<R>, bool, R>;

    std::weak_ptr<T> owner;
    Task task;
    Completion completion;
    std::shared_ptr<T> keepAlive;
    std::optional<Stored> result;
    bool taskRan = false;
    bool taskReturned = false;
};

template <typename T, typename R> void runTask(Job<T, R>& job)
{
    job.taskRan = true;
    try
    {
        if constexpr (std::is_void_v<R>)
            job.task(job.keepAlive);
        else
            job.result.emplace(job.task(job.keepAlive));
        job.taskReturned = true;
    }
    catch (const std::exception& failure)
    {
        reportTaskFailure(failure.what());
    }
    catch (...)
    {
        reportTaskFailure("unknown exception");
    }
}

// On the message thread. The worker's reference goes first, so the completion runs only when the
// owner has other holders; the job is emptied here so that nothing of it is released elsewhere.
template <typename T, typename R> void deliver(Job<T, R>& job)
{
    job.keepAlive.reset();
    job.task = nullptr;
    auto completion = std::move(job.completion);
    job.completion = nullptr;
    const bool hasCompletion = std::is_void_v<R> ? job.taskRan : job.taskReturned;
    if (hasCompletion && completion)
    {
        if (auto owner = job.owner.lock())
        {
            try
            {
                if constexpr (std::is_void_v<R>)
                    completion(owner);
                else
                    completion(owner, std::move(*job.result));
            }
            catch (const std::exception& failure)
            {
                reportTaskFailure(failure.what());
            }
            catch (...)
            {
                reportTaskFailure("unknown exception");
            }
        }
    }
    job.result.reset();
}

template <typename T, typename R> void handBack(std::shared_ptr<Job<T, R>> job)
{
    auto unposted = job;
    bool posted = false;
    try
    {
        posted = postToMessageThread([delivered = std::move(job)] { deliver(*delivered); });
    }
    catch (...)
    {
    }
    if (! posted)
        keepUntilExit(std::move(unposted));
    // Otherwise whichever copy goes last only frees an emptied job.
}

template <typename T, typename R>
bool start(std::weak_ptr<T> owner, typename Job<T, R>::Task task, typename Job<T, R>::Completion completion)
{
    if (owner.expired())
        return false;
    auto job = std::make_shared<Job<T, R>>();
    job->owner = std::move(owner);
    job->task = std::move(task);
    job->completion = std::move(completion);
    return startWorker(
        [job = std::move(job)]() mutable
        {
            job->keepAlive = job->owner.lock();
            if (job->keepAlive != nullptr)
                runTask(*job);
            handBack(std::move(job));
        });
}

} // namespace detail

// Work without a result.
template <typename T>
bool runAsync(std::weak_ptr<T> owner, typename detail::NotDeduced<std::function<void(std::shared_ptr<T>)>>::type task,
              typename detail::NotDeduced<std::function<void(std::shared_ptr<T>)>>::type completion)
{
    return detail::start<T, void>(std::move(owner), std::move(task), std::move(completion));
}

// Work with a result, which is moved to the completion (runAsync<Owner, Result>(...)).
template <typename T, typename R>
bool runAsync(std::weak_ptr<T> owner, typename detail::NotDeduced<std::function<R(std::shared_ptr<T>)>>::type task,
              typename detail::NotDeduced<std::function<void(std::shared_ptr<T>, R)>>::type completion)
{
    static_assert(! std::is_void_v<R>, "work without a result takes the one-parameter form");
    return detail::start<T, R>(std::move(owner), std::move(task), std::move(completion));
}

} // namespace varnok_audio::ThreadUtils
