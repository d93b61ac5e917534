#pragma once
// A square "+" or "-" button that zooms a visible range smoothly about its centre, disabled once
// the range's zoom stands at the limit it would push against.

#include "SharedResources.h"
#include "SurfaceButton.h"
#include "VisibleRange.h"

#include <memory>
#include <utility>

namespace varnok_audio
{

template <typename T> class ZoomButton : public SurfaceButton, public juce::ChangeListener
{
public:
    // Enablement follows the range from its first change message on.
    ZoomButton(std::shared_ptr<VisibleRange<T>> zoomedRange, bool zoomsIn)
        : range(std::move(zoomedRange)), zoomIn(zoomsIn)
    {
        range->addChangeListener(this);
    }

    ~ZoomButton() override { range->removeChangeListener(this); }

    void paintContent(juce::Graphics& g) override
    {
        g.setFont(juce::Font(SharedResources::get().bold).withPointHeight(15.0f));
        g.setColour(juce::Colour(0xff141414));
        g.drawText(zoomIn ? "+" : "-", getLocalBounds(), juce::Justification::centred, true);
    }

    int getCornerSize() override { return 0; }

    // Out by 1 - 1/steps, in by its reciprocal, so that one click each way cancels. A click while
    // a zoom still runs is ignored by the range.
    void clicked() override
    {
        const float zoomOut = 1.0f - 1.0f / static_cast<float>(steps);
        const float factor = zoomIn ? 1.0f / zoomOut : zoomOut;
        if (factor != 1.0f)
            range->zoomSmoothly(factor, 0.5f);
    }

    void changeListenerCallback(juce::ChangeBroadcaster*) override
    {
        const auto limits = range->getZoomLimits();
        const float zoom = range->getZoom();
        setEnabled(zoomIn ? zoom < limits.getEnd() : zoom > limits.getStart());
    }

    std::shared_ptr<VisibleRange<T>> range;
    const int steps = 3;
    const bool zoomIn;
};

} // namespace varnok_audio
