#include "SharedResources.h"

#include "VarnokResources.h"

#include <atomic>
#include <mutex>

namespace varnok_audio
{

namespace
{
// Plain globals with no destructor of their own: nothing of the resources is left for the end
// of the process, when the framework's leak counters are already gone.
std::mutex& holdersLock()
{
    static std::mutex lock;
    return lock;
}
int holders = 0;
std::atomic<SharedResources*> instance{nullptr};

// The holder of resources asked for while nothing held them; the framework's shutdown
// releases it.
struct UnheldUse : juce::DeletedAtShutdown
{
    SharedResources::Holder holder;
};
} // namespace

SharedResources::Holder::Holder()
{
    const std::lock_guard<std::mutex> locked(holdersLock());
    if (holders++ == 0)
        instance.store(new SharedResources());
}

SharedResources::Holder::Holder(const Holder&) : Holder() {}

SharedResources::Holder::~Holder()
{
    const std::lock_guard<std::mutex> locked(holdersLock());
    if (--holders == 0)
        delete instance.exchange(nullptr);
}

SharedResources& SharedResources::get()
{
    if (auto* held = instance.load())
        return *held;
    new UnheldUse();
    return *instance.load();
}

SharedResources::SharedResources()
    : regular(juce::Typeface::createSystemTypefaceFor(VarnokResources::BarlowRegular_ttf,
                                                      static_cast<size_t>(VarnokResources::BarlowRegular_ttfSize))),
      medium(juce::Typeface::createSystemTypefaceFor(VarnokResources::BarlowMedium_ttf,
                                                     static_cast<size_t>(VarnokResources::BarlowMedium_ttfSize))),
      bold(juce::Typeface::createSystemTypefaceFor(VarnokResources::BarlowBold_ttf,
                                                   static_cast<size_t>(VarnokResources::BarlowBold_ttfSize))),
      extraBold(juce::Typeface::createSystemTypefaceFor(VarnokResources::BarlowExtraBold_ttf,
                                                        static_cast<size_t>(VarnokResources::BarlowExtraBold_ttfSize))),
      // Decoded directly, not through the framework's image cache: the processor holds these
      // resources and may be built on a host thread, and the cache starts a timer that its own
      // shutdown then destroys off the message thread.
      meshTexture(juce::ImageFileFormat::loadFrom(VarnokResources::meshtexture_png,
                                                  static_cast<size_t>(VarnokResources::meshtexture_pngSize)))
{
}

} // namespace varnok_audio
