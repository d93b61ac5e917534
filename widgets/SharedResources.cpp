#include "SharedResources.h"

#include "VarnokResources.h"

namespace varnok_audio
{

SharedResources& SharedResources::get()
{
    // Function-local static: thread-safe one-time creation.
    static SharedResources resources;
    return resources;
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
      meshTexture(
          juce::ImageCache::getFromMemory(VarnokResources::meshtexture_png, VarnokResources::meshtexture_pngSize))
{
}

} // namespace varnok_audio
