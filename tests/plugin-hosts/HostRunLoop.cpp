/*
 * Plays the host's side of a Linux VST3 editor: it keeps the descriptors and timers the view
 * registers and calls their handlers from a polling loop, and it opens the X window that can hold
 * the view. Registration only stores entries; no handler is called until run() is entered, and
 * then on the thread that called it.
 */
#include "HostRunLoop.h"

#include <algorithm>
#include <cstring>
#include <poll.h>

using namespace Steinberg;

namespace vst3_host
{

namespace
{
bool sameIid(const TUID a, const TUID b)
{
    return std::memcmp(a, b, sizeof(TUID)) == 0;
}
} // namespace

tresult PLUGIN_API HostRunLoop::queryInterface(const TUID iid, void** object)
{
    // The two bases lie at different addresses, so each interface needs its own cast. FUnknown is
    // reachable through both, and the IPlugFrame one is always given.
    if (sameIid(iid, FUnknown_iid) || sameIid(iid, IPlugFrame_iid))
        *object = static_cast<IPlugFrame*>(this);
    else if (sameIid(iid, Linux::IRunLoop_iid))
        *object = static_cast<Linux::IRunLoop*>(this);
    else
    {
        *object = nullptr;
        return kNoInterface;
    }
    return kResultOk;
}

tresult PLUGIN_API HostRunLoop::resizeView(IPlugView* view, ViewRect* newSize)
{
    // The request is granted at once by passing the size back to the view; the host window itself
    // is not resized.
    return view != nullptr && newSize != nullptr ? view->onSize(newSize) : kInvalidArgument;
}

tresult PLUGIN_API HostRunLoop::registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    if (handler == nullptr)
        return kInvalidArgument;
    watches.push_back({handler, fd});
    return kResultOk;
}

tresult PLUGIN_API HostRunLoop::unregisterEventHandler(Linux::IEventHandler* handler)
{
    // Removes every descriptor of this handler; an unknown handler is no error.
    watches.erase(std::remove_if(watches.begin(), watches.end(), [&](const Watch& w) { return w.handler == handler; }),
                  watches.end());
    return kResultOk;
}

tresult PLUGIN_API HostRunLoop::registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    if (handler == nullptr)
        return kInvalidArgument;
    // At least 1 ms, since an interval of zero would be due on every pass. The first call comes
    // one interval from now.
    const auto interval = std::chrono::milliseconds(std::max<Linux::TimerInterval>(1, milliseconds));
    timers.push_back({handler, interval, std::chrono::steady_clock::now() + interval});
    return kResultOk;
}

tresult PLUGIN_API HostRunLoop::unregisterTimer(Linux::ITimerHandler* handler)
{
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.handler == handler; }),
                 timers.end());
    return kResultOk;
}

void HostRunLoop::run(std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end)
    {
        // Rebuilt on each pass, so registrations made by handlers count from the next one. The 5
        // ms limit on the wait keeps timers running while descriptors are idle.
        std::vector<pollfd> fds;
        for (const auto& watch : watches)
            fds.push_back({watch.fd, POLLIN, 0});
        ::poll(fds.data(), fds.size(), 5);
        // Handlers may register or unregister others: work on copies.
        const auto watched = watches;
        for (std::size_t i = 0; i < fds.size() && i < watched.size(); ++i)
            if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
                watched[i].handler->onFDIsSet(watched[i].fd);
        const auto now = std::chrono::steady_clock::now();
        std::vector<Linux::ITimerHandler*> due;
        for (auto& timer : timers)
            if (timer.due <= now)
            {
                // Counted from now, so missed ticks are not made up: a 10 ms timer served 35 ms
                // late fires once.
                timer.due = now + timer.interval;
                due.push_back(timer.handler);
            }
        // Called only after the scan, as a handler may change the timers. One removed by an
        // earlier handler in this pass is skipped.
        for (auto* handler : due)
            if (std::any_of(timers.begin(), timers.end(), [&](const Timer& t) { return t.handler == handler; }))
                handler->onTimer();
    }
}

HostWindow::HostWindow()
{
    display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1200, 900, 0, 0, 0);
    XMapWindow(display, window);
    // Waits until the server has handled the requests, so the window exists before its id is given
    // to another connection.
    XSync(display, False);
}

HostWindow::~HostWindow()
{
    if (display == nullptr)
        return;
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

} // namespace vst3_host
