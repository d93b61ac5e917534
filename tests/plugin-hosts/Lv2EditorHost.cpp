/*
 * Loads a plug-in's UI library and drives the UI as a host would. The constructor asks lilv for
 * the UI's files, finds the matching descriptor in the library and instantiates it with the
 * running plug-in's instance; a step that fails leaves its reason in failure and ends the
 * construction. After that, run makes the idle calls and close cleans the UI up. The Lv2Host must
 * outlive the open UI, which holds its instance and URID map.
 */
#include "Lv2EditorHost.h"

#include "OpenGLDriver.h"

#include <lv2/instance-access/instance-access.h>

#include <dlfcn.h>

#include <cstring>
#include <thread>

namespace
{
// Gives an empty path for a null node or a URI that does not parse. The parsed string is lilv's
// allocation, so it is copied and then released with lilv_free.
std::string pathOf(const LilvNode* fileUri)
{
    if (fileUri == nullptr)
        return {};
    char* parsed = lilv_file_uri_parse(lilv_node_as_uri(fileUri), nullptr);
    std::string path(parsed != nullptr ? parsed : "");
    lilv_free(parsed);
    return path;
}
} // namespace

Lv2EditorHost::Lv2EditorHost(Lv2Host& host, unsigned long parentWindow)
{
    const auto* plugin = host.lilvPlugin();
    if (plugin == nullptr || host.instanceHandle() == nullptr)
    {
        failure = "the plug-in is not running";
        return;
    }
    LilvUIs* uis = lilv_plugin_get_uis(plugin);
    const LilvUI* ui = uis != nullptr && lilv_uis_size(uis) > 0 ? lilv_uis_get(uis, lilv_uis_begin(uis)) : nullptr;
    if (ui == nullptr)
    {
        lilv_uis_free(uis);
        failure = "the plug-in lists no UI";
        return;
    }
    // The UI and its URI nodes belong to the list, so what is needed is copied into strings before
    // the list is freed.
    const std::string uiUri = lilv_node_as_uri(lilv_ui_get_uri(ui));
    const auto binary = pathOf(lilv_ui_get_binary_uri(ui));
    const auto bundle = pathOf(lilv_ui_get_bundle_uri(ui));
    lilv_uis_free(uis);

    library = dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        failure = "cannot load " + binary;
        return;
    }
    const auto entry = reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library, "lv2ui_descriptor"));
    // The library may list several UIs: indices are asked for from 0 until one has the URI lilv
    // gave, or a null descriptor ends the list.
    for (uint32_t index = 0; entry != nullptr && descriptor == nullptr; ++index)
    {
        const auto* listed = entry(index);
        if (listed == nullptr)
            break;
        if (uiUri == listed->URI)
            descriptor = listed;
    }
    if (descriptor == nullptr)
    {
        failure = binary + " has no descriptor of " + uiUri;
        return;
    }

    const LV2_Feature mapFeature{LV2_URID__map, host.uridMap()};
    const LV2_Feature parentFeature{LV2_UI__parent, reinterpret_cast<void*>(parentWindow)};
    const LV2_Feature instanceFeature{LV2_INSTANCE_ACCESS_URI, host.instanceHandle()};
    const LV2_Feature idleFeature{LV2_UI__idleInterface, nullptr};
    // The array ends with a null pointer, by which the UI knows where the features stop.
    const LV2_Feature* features[] = {&mapFeature, &parentFeature, &instanceFeature, &idleFeature, nullptr};
    // Parameter changes reach the plug-in through its instance; nothing is written to ports.
    const LV2UI_Write_Function write = [](LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {};
    LV2UI_Widget widget = nullptr;
    const auto pluginUri = std::string(lilv_node_as_uri(lilv_plugin_get_uri(plugin)));
    handle = descriptor->instantiate(descriptor, pluginUri.c_str(), bundle.c_str(), write, this, &widget, features);
    if (handle == nullptr)
    {
        failure = "the UI did not instantiate";
        return;
    }
    if (descriptor->extension_data != nullptr)
        idle = static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
    if (idle == nullptr)
        failure = "the UI has no idle interface";
}

// The UI is closed before its library is unloaded, since the cleanup code it runs lives in that
// library.
Lv2EditorHost::~Lv2EditorHost()
{
    close();
    if (library != nullptr)
        dlclose(library);
}

// Does nothing when no UI is open, so the destructor can call it again after an explicit close.
void Lv2EditorHost::close()
{
    if (handle == nullptr)
        return;
    // The UI loaded the GL driver, and the plug-in closes the display that holds it with its last
    // instance: kept, the driver's memory is still known to the leak checker at exit.
    varnok_audio::keepOpenGLDriverLoaded();
    descriptor->cleanup(handle);
    handle = nullptr;
}

void Lv2EditorHost::run(std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    // The time is checked after each round, so even a duration of zero makes one idle call and
    // sleeps 5 ms. With the UI closed, the loop only lets the time pass.
    do
    {
        if (handle != nullptr && idle != nullptr)
            idle->idle(handle);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < end);
}
