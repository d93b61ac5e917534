#pragma once
// A panel that tiles the shared mesh texture, tinted with its background colour. The tiles are
// anchored at the enclosing editor's origin, so neighbouring panels show one continuous texture.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "PaintRoutines.h"
#include "SharedResources.h"

namespace varnok_audio
{

// Colour-dodge of the background by each texel; exposed for the tests of the tint.
juce::Image tintMeshTexture(const juce::Image& shared, juce::Colour background);

template <typename B> class MeshBackground : public B
{
public:
    explicit MeshBackground(juce::Colour background)
        : texture(tintMeshTexture(SharedResources::get().meshTexture, background))
    {
    }
    ~MeshBackground() override = default;

    void paint(juce::Graphics& g) override { drawTiledImage(g, texture, getTextureOffset()); }

    // Position of this panel in the nearest enclosing editor; (0, 0) without one.
    virtual juce::Point<int> getTextureOffset() const
    {
        for (auto* parent = this->getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
            if (dynamic_cast<const juce::AudioProcessorEditor*>(parent) != nullptr)
                return parent->getLocalPoint(this, juce::Point<int>());
        return {};
    }

    juce::Image texture;
};

} // namespace varnok_audio
