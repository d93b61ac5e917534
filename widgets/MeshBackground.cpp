/*
 * Tints the whole texture once, channel by channel, so that painting only has to tile the result.
 */
#include "MeshBackground.h"

namespace varnok_audio
{

namespace
{
juce::uint8 dodge(juce::uint8 texel, juce::uint8 background)
{
    // Also keeps the division below from dividing by zero.
    if (texel == 255)
        return 255;
    // Brighter texels lift the background more: with a background of 64, texel 0 gives 64 and
    // texel 128 gives 129. The cap matters even at texel 0, where a background of 255 yields 256.
    return static_cast<juce::uint8>(juce::jmin(255, (256 * background) / (255 - texel)));
}
} // namespace

juce::Image tintMeshTexture(const juce::Image& shared, juce::Colour background)
{
    if (shared.isNull())
        return {};
    juce::Image texture = shared;
    texture.duplicateIfShared(); // the shared texture itself stays untouched
    for (int y = 0; y < texture.getHeight(); ++y)
        for (int x = 0; x < texture.getWidth(); ++x)
        {
            const auto t = texture.getPixelAt(x, y);
            texture.setPixelAt(x, y,
                               juce::Colour(dodge(t.getRed(), background.getRed()),
                                            dodge(t.getGreen(), background.getGreen()),
                                            dodge(t.getBlue(), background.getBlue()), static_cast<juce::uint8>(255)));
        }
    return texture;
}

} // namespace varnok_audio
