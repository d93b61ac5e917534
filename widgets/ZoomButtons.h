#pragma once
// The framed pair of zoom buttons beside a scroll bar: zoom in above, zoom out below.

#include "ZoomButton.h"

#include <memory>

namespace varnok_audio
{

template <typename T> class ZoomButtons : public juce::Component
{
public:
    static constexpr int buttonSize = 19;

    explicit ZoomButtons(const std::shared_ptr<VisibleRange<T>>& zoomedRange)
        : zoomInButton(zoomedRange, true), zoomOutButton(zoomedRange, false)
    {
        zoomInButton.setSize(buttonSize, buttonSize);
        zoomOutButton.setSize(buttonSize, buttonSize);
        setSize(23, 42);
        zoomInButton.setTopLeftPosition(2, 2);
        zoomOutButton.setTopLeftPosition(2, 21);
        addAndMakeVisible(zoomInButton);
        addAndMakeVisible(zoomOutButton);
    }

    ~ZoomButtons() override = default;

    // A 2-pixel frame in the track colour over the buttons' outer edges.
    void paintOverChildren(juce::Graphics& g) override
    {
        if (g.isClipEmpty())
            return;
        const float width = static_cast<float>(getWidth());
        const float height = static_cast<float>(getHeight());
        juce::Path frame;
        frame.addRoundedRectangle(0.0f, 0.0f, width, height, 3.0f);
        frame.addRoundedRectangle(2.0f, 2.0f, juce::jmax(0.0f, width - 4.0f), juce::jmax(0.0f, height - 4.0f), 3.0f);
        frame.setUsingNonZeroWinding(false);
        g.setColour(juce::Colour(0xff15242a));
        g.fillPath(frame);
    }

    ZoomButton<T> zoomInButton;
    ZoomButton<T> zoomOutButton;
};

} // namespace varnok_audio
