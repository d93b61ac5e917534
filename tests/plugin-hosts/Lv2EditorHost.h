#pragma once
// The plug-in's X11 UI opened the way a Linux LV2 host opens it: inside the host's own X window
// (ui:parent), with the plug-in's instance (instance-access) and the host's URID map, and given
// its idle calls by the host, on whose thread the plug-in's framework then handles its events.

#include "Lv2Host.h"

#include <lv2/ui/ui.h>

#include <chrono>
#include <string>

class Lv2EditorHost
{
public:
    // The first UI the plug-in lists, opened in the window; an empty error() when it opened.
    Lv2EditorHost(Lv2Host& host, unsigned long parentWindow);
    ~Lv2EditorHost();
    Lv2EditorHost(const Lv2EditorHost&) = delete;
    Lv2EditorHost& operator=(const Lv2EditorHost&) = delete;

    const std::string& error() const { return failure; }

    // Gives the UI its idle calls for the given time, every few milliseconds as hosts do.
    void run(std::chrono::milliseconds duration);
    // Closes the UI as a host does when its window goes; the plug-in keeps running.
    void close();

private:
    std::string failure;
    void* library = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    const LV2UI_Idle_Interface* idle = nullptr;
    LV2UI_Handle handle = nullptr;
};
