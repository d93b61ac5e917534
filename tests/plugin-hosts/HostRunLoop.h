#pragma once
// The window a Linux VST3 host gives a plug-in's editor, with the run loop and frame it hands the
// view: the editor's file descriptors and timers are served on the thread that calls run(), which
// the plug-in's framework then takes as its message thread, as in a real host.

#include <pluginterfaces/gui/iplugview.h>

#include <X11/Xlib.h>

#include <chrono>
#include <vector>

namespace vst3_host
{

class HostRunLoop : public Steinberg::IPlugFrame, public Steinberg::Linux::IRunLoop
{
public:
    HostRunLoop() = default;
    virtual ~HostRunLoop() = default;
    HostRunLoop(const HostRunLoop&) = delete;
    HostRunLoop& operator=(const HostRunLoop&) = delete;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** object) override;
    // Owned by the host: counting is left out.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;
    Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                       Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                                Steinberg::Linux::TimerInterval milliseconds) override;
    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;

    // Serves descriptors and timers for the given time.
    void run(std::chrono::milliseconds duration);

private:
    struct Watch
    {
        Steinberg::Linux::IEventHandler* handler;
        int fd;
    };
    struct Timer
    {
        Steinberg::Linux::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        std::chrono::steady_clock::time_point due;
    };
    std::vector<Watch> watches;
    std::vector<Timer> timers;
};

// A top-level X window to parent an editor, mapped on the display of DISPLAY.
class HostWindow
{
public:
    HostWindow();
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;
    bool isOpen() const { return display != nullptr; }
    Window id() const { return window; }

private:
    Display* display = nullptr;
    Window window = 0;
};

} // namespace vst3_host
