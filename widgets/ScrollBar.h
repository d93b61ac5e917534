#pragma once
// A scroll bar over one visible range: a thumb that shows where the window lies in the bounds,
// dragged to scroll, jumping to a pressed place, with ends that are dragged to zoom. Geometry and
// mouse handling live here for any component base; paint is the toolkit's look, which a bar drawn
// by other means replaces.

#include "HoverAnimation.h"
#include "ScrollBarLook.h"
#include "VisibleRange.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace varnok_audio
{

template <typename T, typename Base = juce::Component>
class ScrollBar : public HoverAnimation<Base>, public juce::ChangeListener
{
public:
    static constexpr int thickness = 23;
    static constexpr float minimumThumbLength = 30.0f;
    static constexpr float handleLength = 10.0f;

    // The owner sets the length; the thickness is the bar's own.
    ScrollBar(std::shared_ptr<VisibleRange<T>> shownRange, bool runsVertically)
        : range(std::move(shownRange)), vertical(runsVertically)
    {
        range->addChangeListener(this);
        if (vertical)
            this->setSize(thickness, 1);
        else
            this->setSize(1, thickness);
    }

    ~ScrollBar() override { range->removeChangeListener(this); }

    void paint(juce::Graphics& g) override
    {
        ScrollBarLook::paint(g, this->getLocalBounds().toFloat(), thumb, vertical, this->hoverFrame);
    }

    void mouseDown(const juce::MouseEvent& event) override
    {
        // A press always starts afresh, even if the release of an earlier one never came.
        endDrag();
        mouseDrag(event);
    }

    // The first call after a press decides what the drag does; the bar's whole length stands for
    // the whole bounds.
    void mouseDrag(const juce::MouseEvent& event) override
    {
        const float barLength = getBarLength();
        if (! (barLength > 0.0f))
            return;
        const auto position = event.getPosition();
        float fraction = static_cast<float>(vertical ? position.y : position.x) / barLength;
        if (range->isInverted())
            fraction = 1.0f - fraction;

        const auto totalBounds = range->getTotalBounds();
        const float total = VisibleRange<T>::lengthOf(totalBounds);

        if (! dragStartFraction)
        {
            pressAt(position.toFloat(), fraction, total);
            return;
        }

        using Real = typename VisibleRange<T>::Real;
        const auto offset = static_cast<Real>((fraction - *dragStartFraction) * total);
        if (resizeEdges)
        {
            const auto [movingEdge, fixedEdge] = *resizeEdges;
            const auto moving = static_cast<Real>(movingEdge);
            const auto fixed = static_cast<Real>(fixedEdge);
            const Real newEdge = moving + offset;
            // An edge dragged across the other one would turn the window over.
            if ((moving > fixed && newEdge <= fixed) || (moving <= fixed && newEdge > fixed))
                return;
            range->zoomToRange(VisibleRange<T>::toValue(newEdge), fixedEdge);
        }
        else
        {
            range->setVisibleStart(VisibleRange<T>::toValue(static_cast<Real>(*dragStartVisibleStart) + offset));
        }
    }

    void mouseUp(const juce::MouseEvent&) override { endDrag(); }
    void mouseExit(const juce::MouseEvent&) override { endDrag(); }

    void mouseMove(const juce::MouseEvent& event) override
    {
        const auto position = event.getPosition().toFloat();
        if (startHandle.contains(position) || endHandle.contains(position))
            this->setMouseCursor(vertical ? juce::MouseCursor::UpDownResizeCursor
                                          : juce::MouseCursor::LeftRightResizeCursor);
        else
            this->setMouseCursor(juce::MouseCursor::NormalCursor);
    }

    void resized() override { updateThumb(); }
    void changeListenerCallback(juce::ChangeBroadcaster*) override { updateThumb(); }

    // The thumb's place and length from the range; never shorter than the minimum, so that a
    // small window stays easy to grab.
    void updateThumb()
    {
        const float barLength = getBarLength();
        const auto window = range->getVisibleRange();
        const auto totalBounds = range->getTotalBounds();
        const float visibleLength = VisibleRange<T>::lengthOf(window);
        const float total = VisibleRange<T>::lengthOf(totalBounds);

        // With empty bounds the quotient is no number and the comparison keeps the minimum.
        float thumbLength = minimumThumbLength;
        if (const float proportional = visibleLength / total * barLength; proportional > minimumThumbLength)
            thumbLength = std::min(proportional, std::max(barLength, minimumThumbLength));

        const float room = total - visibleLength;
        float position = 0.0f;
        if (room > 0.0f)
            position = static_cast<float>(static_cast<typename VisibleRange<T>::Wide>(window.getStart()) -
                                          static_cast<typename VisibleRange<T>::Wide>(totalBounds.getStart())) /
                       room;
        if (range->isInverted())
            position = 1.0f - position;

        const float centre = (barLength - thumbLength) * position + thumbLength / 2.0f;
        const float from = centre - thumbLength / 2.0f;
        const float to = centre + thumbLength / 2.0f;
        const auto width = static_cast<float>(this->getWidth());
        const auto height = static_cast<float>(this->getHeight());
        if (vertical)
        {
            thumb = {0.0f, from, width, to - from};
            startHandle = {0.0f, from, width, handleLength};
            endHandle = {0.0f, to - handleLength, width, handleLength};
        }
        else
        {
            thumb = {from, 0.0f, to - from, height};
            startHandle = {from, 0.0f, handleLength, height};
            endHandle = {to - handleLength, 0.0f, handleLength, height};
        }
        this->requestRepaint();
    }

    std::shared_ptr<VisibleRange<T>> range;
    const bool vertical;
    juce::Rectangle<float> thumb;
    juce::Rectangle<float> startHandle;
    juce::Rectangle<float> endHandle;
    std::optional<float> dragStartFraction;
    std::optional<T> dragStartVisibleStart;
    // (moving edge, fixed edge) of the window, while a handle is dragged.
    std::optional<std::pair<T, T>> resizeEdges;

private:
    float getBarLength() const { return static_cast<float>(vertical ? this->getHeight() : this->getWidth()); }

    void endDrag()
    {
        dragStartFraction.reset();
        dragStartVisibleStart.reset();
    }

    void pressAt(juce::Point<float> position, float fraction, float total)
    {
        // The handles are judged as they were before a jump moves the window.
        const auto startShowing = range->isInverted() ? endHandle : startHandle;
        const auto endShowing = range->isInverted() ? startHandle : endHandle;

        dragStartFraction = fraction;
        if (! thumb.contains(position))
        {
            // Centres the window on the pressed place; the range keeps it inside the bounds.
            using Wide = typename VisibleRange<T>::Wide;
            using Real = typename VisibleRange<T>::Real;
            const auto totalBounds = range->getTotalBounds();
            const auto window = range->getVisibleRange();
            const T pressedValue = VisibleRange<T>::toValue(static_cast<Real>(fraction * total) +
                                                            static_cast<Real>(totalBounds.getStart()));
            Wide halfWindow{};
            if constexpr (std::is_same_v<T, int>)
                halfWindow = (static_cast<Wide>(window.getEnd()) - static_cast<Wide>(window.getStart())) / 2;
            else
                halfWindow = window.getLength() / 2.0f;
            const Wide newStart = static_cast<Wide>(pressedValue) - halfWindow;
            range->setVisibleStart(static_cast<T>(std::max<Wide>(newStart, std::numeric_limits<T>::lowest())));
        }
        dragStartVisibleStart = range->getVisibleRange().getStart();

        const auto window = range->getVisibleRange();
        if (startShowing.contains(position))
            resizeEdges = std::make_pair(window.getStart(), window.getEnd());
        else if (endShowing.contains(position))
            resizeEdges = std::make_pair(window.getEnd(), window.getStart());
        else
            resizeEdges.reset();
    }
};

extern template class ScrollBar<int, juce::Component>;
extern template class ScrollBar<float, juce::Component>;

} // namespace varnok_audio
