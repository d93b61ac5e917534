/*
 * Turns a bundle path into the path of its shared object, opens that and calls the module's C
 * entry points by name. The constructor stops at the first failure with a message in failure, and
 * the members set by then tell the destructor what to undo.
 */
#include "Vst3Module.h"

#include <dlfcn.h>
#include <sys/utsname.h>

namespace
{
using ModuleEntryFunction = bool (*)(void*);
using ModuleExitFunction = bool (*)();
using GetFactoryFunction = Steinberg::IPluginFactory* (*)();

template <typename Function> Function lookUp(void* library, const char* name)
{
    return reinterpret_cast<Function>(dlsym(library, name));
}
} // namespace

std::string Vst3Module::binaryPath(const std::string& bundlePath)
{
    std::string bundle = bundlePath;
    // A trailing slash would leave the name empty: "/tmp/Name.vst3/" must still give "Name".
    while (bundle.size() > 1 && bundle.back() == '/')
        bundle.pop_back();
    const auto slash = bundle.find_last_of('/');
    std::string name = bundle.substr(slash == std::string::npos ? 0 : slash + 1);
    if (const auto dot = name.rfind(".vst3"); dot != std::string::npos && dot + 5 == name.size())
        name.erase(dot);
    utsname machine{};
    uname(&machine);
    return bundle + "/Contents/" + machine.machine + "-linux/" + name + ".so";
}

Vst3Module::Vst3Module(const std::string& bundlePath)
{
    const auto binary = binaryPath(bundlePath);
    library = dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        // Read once into a variable, since dlerror clears its message when called.
        const char* reason = dlerror();
        failure = "cannot load " + binary + ": " + (reason != nullptr ? reason : "unknown reason");
        return;
    }
    const auto entry = lookUp<ModuleEntryFunction>(library, "ModuleEntry");
    const auto getFactory = lookUp<GetFactoryFunction>(library, "GetPluginFactory");
    // ModuleExit is required before entry runs, so the destructor can call it without a null
    // check.
    if (entry == nullptr || getFactory == nullptr || lookUp<ModuleExitFunction>(library, "ModuleExit") == nullptr)
    {
        failure = "the module lacks ModuleEntry, ModuleExit or GetPluginFactory";
        return;
    }
    if (! entry(library))
    {
        failure = "ModuleEntry failed";
        return;
    }
    // Set before the factory is fetched, so a missing factory still gets its ModuleExit.
    entered = true;
    pluginFactory = getFactory();
    if (pluginFactory == nullptr)
        failure = "GetPluginFactory returned no factory";
}

Vst3Module::~Vst3Module()
{
    // The factory's code lives in the library, so it must go before dlclose.
    if (pluginFactory != nullptr)
        pluginFactory->release();
    if (entered)
        lookUp<ModuleExitFunction>(library, "ModuleExit")();
    if (library != nullptr)
        dlclose(library);
}
