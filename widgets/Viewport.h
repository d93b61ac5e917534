#pragma once
// Shows one content component that may be larger than itself, scrolled along either axis or both
// with overlay scroll bars and the mouse wheel. Each axis is a range of whole content pixels at
// zoom 1, so its window is exactly the part of the content on screen.

#include "ScrollBar.h"
#include "VisibleRange.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace varnok_audio
{

class Viewport : public juce::Component, public juce::ChangeListener
{
public:
    // Bounds [0, content length], size the viewport's length; never saved.
    class ScrollRange : public VisibleRange<int>
    {
    public:
        static constexpr int wheelScrollAmount = 200;

        ScrollRange(int contentLength, int viewLength);
        ~ScrollRange() override = default;

        void update(int contentLength, int viewLength);

        juce::Range<float> getZoomLimits() const override { return {1.0f, 1.0f}; }
        float getDefaultZoom() const override { return 1.0f; }
        int getWheelScrollAmount() const override { return wheelScrollAmount; }
    };

    // A null content is taken as an empty one. The bars lie over the content, inset from the edges, and stay even when
    // there is nothing to scroll.
    Viewport(std::shared_ptr<juce::Component> contentToShow, bool scrollsHorizontally, bool scrollsVertically,
             int barInset);
    ~Viewport() override;

    // Taken here, never passed to the parent, so an enclosing view does not scroll as well.
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void resized() override;
    void childBoundsChanged(juce::Component* child) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    // Not used by the viewport; owners keep the margin of what they put in the content here.
    int contentMargin = 10;
    const int scrollBarInset;
    const std::shared_ptr<juce::Component> content;
    std::shared_ptr<ScrollRange> horizontalRange;
    std::shared_ptr<ScrollRange> verticalRange;
    // Declared after the ranges, so they go first.
    std::unique_ptr<ScrollBar<int, juce::Component>> horizontalBar;
    std::unique_ptr<ScrollBar<int, juce::Component>> verticalBar;

private:
    void placeContent();
    void updateRanges();
};

} // namespace varnok_audio
