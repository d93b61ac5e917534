#pragma once
// Loads a VST3 bundle the way a Linux host does: the module binary from the bundle's
// Contents/<machine>-linux folder, its ModuleEntry, then its plug-in factory. Releasing the
// factory, ModuleExit and unloading happen at destruction, in that order.

#include <pluginterfaces/base/ipluginbase.h>

#include <string>

class Vst3Module
{
public:
    explicit Vst3Module(const std::string& bundlePath);
    ~Vst3Module();
    Vst3Module(const Vst3Module&) = delete;
    Vst3Module& operator=(const Vst3Module&) = delete;

    // Empty while the module is loaded and its factory is available.
    const std::string& error() const { return failure; }
    Steinberg::IPluginFactory* factory() const { return pluginFactory; }

    // Where a Linux host looks for the binary of a bundle ("Name.vst3/Contents/x86_64-linux/Name.so").
    static std::string binaryPath(const std::string& bundlePath);

private:
    std::string failure;
    void* library = nullptr;
    bool entered = false;
    Steinberg::IPluginFactory* pluginFactory = nullptr;
};
