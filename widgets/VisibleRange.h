#pragma once
// One scrollable, zoomable axis of a view: which part of the total bounds is on screen, how many
// pixels one unit of value takes (the zoom) and how long the view is in pixels (the size). Int
// ranges scroll whole pixels, float ranges carry seconds or semitones. Scroll bars, zoom buttons
// and views follow it through its change messages. Message thread only.

#include "Persistable.h"
#include "Property.h"
#include "ValueRange.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

namespace varnok_audio
{

template <typename T>
class VisibleRange : public juce::ChangeBroadcaster,
                     public Persistable,
                     public juce::Timer,
                     public juce::Value::Listener
{
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, float>, "ranges are whole pixels or float units");

public:
    // Int windows are worked on in 64 bits, so that a length or a move near the int limits cannot
    // overflow before the result is brought back inside the bounds.
    using Wide = std::conditional_t<std::is_same_v<T, int>, std::int64_t, float>;
    // What a float offset is added to a value in: an int value keeps every digit.
    using Real = std::conditional_t<std::is_same_v<T, int>, double, float>;

    // An animated change of the range, stepped by the range's timer.
    class SmoothTransition
    {
    public:
        virtual ~SmoothTransition() = default;
        virtual void step() = 0;

        int remainingSteps = 0;
    };

    // Adds the same zoom on every step while the anchor proportion of the window stays still.
    class ZoomTransition : public SmoothTransition
    {
    public:
        ZoomTransition(VisibleRange& zoomedRange, int steps, float zoomPerStep, float anchorProportion)
            : range(zoomedRange), zoomStep(zoomPerStep), anchor(anchorProportion)
        {
            this->remainingSteps = steps;
        }
        ~ZoomTransition() override = default;

        void step() override { range.setZoom(range.getZoom() + zoomStep, anchor); }

        VisibleRange& range;
        float zoomStep;
        float anchor;
    };

    static constexpr int tickMilliseconds = 16;
    static constexpr int smoothZoomSteps = 10;

    explicit VisibleRange(juce::Range<T> totalBounds) : visibleRange(0, 1), bounds(nullptr, finiteOrEmpty(totalBounds))
    {
        visibleRange.startValue.addListener(this);
        visibleRange.endValue.addListener(this);
        startTimer(tickMilliseconds);
    }

    ~VisibleRange() override
    {
        stopTimer();
        visibleRange.startValue.removeListener(this);
        visibleRange.endValue.removeListener(this);
    }

    juce::Range<T> getVisibleRange() const { return visibleRange.cached; }
    float getZoom() const { return zoom; }
    float getSize() const { return size; }
    juce::Range<T> getTotalBounds() const { return bounds.getValue(); }

    // Pixel 0 is the visible start, or the visible end on an inverted axis.
    float valueToPixel(T value) const
    {
        const auto fromStart = static_cast<Real>(value) - static_cast<Real>(getVisibleRange().getStart());
        const float offset = static_cast<float>(fromStart) * zoom;
        return isInverted() ? size - offset : offset;
    }

    T pixelToValue(float pixel) const
    {
        const float along = isInverted() ? size - pixel : pixel;
        return toValue(static_cast<Real>(getVisibleRange().getStart()) + static_cast<Real>(along / zoom));
    }

    // Moves the window to start at the value, keeping its length unless the bounds are shorter.
    virtual void setVisibleStart(T start)
    {
        if (! isFinite(start))
            return;
        const auto totalBounds = wide(getTotalBounds());
        // The same window as moving first and constraining after, without the overflow a move
        // far outside the bounds could make.
        const auto clampedStart = juce::jlimit(totalBounds.getStart(), totalBounds.getEnd(), static_cast<Wide>(start));
        commit(constrained(wide(getVisibleRange()).movedToStartAt(clampedStart)));
    }

    virtual bool isInverted() const { return false; }
    // Lowest and highest zoom, in pixels per unit; the lowest is above zero.
    virtual juce::Range<float> getZoomLimits() const = 0;
    virtual float getDefaultZoom() const = 0;
    // Pixels moved per unit of mouse-wheel delta.
    virtual T getWheelScrollAmount() const = 0;

    int getVersion() const override { return 0; }

    // The anchor (visible start, or visible end when inverted), then the zoom.
    bool serializeBody(juce::OutputStream& output) override
    {
        const T anchor = isInverted() ? getVisibleRange().getEnd() : getVisibleRange().getStart();
        bool written = false;
        if constexpr (std::is_same_v<T, int>)
            written = output.writeInt(anchor);
        else
            written = output.writeFloat(anchor);
        return written && output.writeFloat(zoom);
    }

    // A record from a saved project is outside input: one that is short, or holds a number that
    // is not finite, a zoom that is not positive or an anchor outside the bounds, leaves the
    // range as it was. A positive zoom beyond the limits is brought inside them.
    int deserializeBody(juce::InputStream& input) override
    {
        if (input.getNumBytesRemaining() < 8)
            return truncated;
        T anchor{};
        if constexpr (std::is_same_v<T, int>)
            anchor = input.readInt();
        else
            anchor = input.readFloat();
        const float storedZoom = input.readFloat();

        const auto totalBounds = getTotalBounds();
        if (! isFinite(anchor) || ! std::isfinite(storedZoom) || storedZoom <= 0.0f)
            return truncated;
        if (anchor < totalBounds.getStart() || anchor > totalBounds.getEnd())
            return truncated;

        // Saved once, when the window is in its place: a record of the half-way state could
        // otherwise be read by a range attached to the same key right after.
        applyZoom(storedZoom, 0.5f);
        const auto window = wide(getVisibleRange());
        const auto at = static_cast<Wide>(anchor);
        commit(constrained(isInverted() ? window.movedToEndAt(at) : window.movedToStartAt(at)));
        initialised = true;
        zoomChanged();
        return success;
    }

    // Runs one step of the transition in progress; a subclass that overrides it calls it.
    void timerCallback() override
    {
        if (! transition)
            return;
        if (transition->remainingSteps > 0)
        {
            transition->step();
            --transition->remainingSteps;
            if (transition->remainingSteps > 0)
                return;
        }
        transition.reset();
    }

    // Either end of the window changed: the record is saved and listeners are told.
    void valueChanged(juce::Value&) override
    {
        save();
        sendChangeMessage();
    }

    // Keeps the window inside the new bounds.
    void setTotalBounds(juce::Range<T> newBounds)
    {
        if (! isFinite(newBounds.getStart()) || ! isFinite(newBounds.getEnd()))
            return;
        if (! bounds.setValue(newBounds))
            return;
        sendChangeMessage();
        commit(constrained(wide(getVisibleRange())));
    }

    // The view's length in pixels. The first call sets the default zoom; later ones keep the zoom
    // and change the window's length, from its start (from its end on an inverted axis).
    void setSize(T viewLength)
    {
        if (! isFinite(viewLength) || viewLength < T{})
            return;
        if (! initialised)
        {
            setZoom(getDefaultZoom(), 0.5f);
            initialised = true;
        }
        size = static_cast<float>(viewLength);
        const auto window = wide(getVisibleRange());
        juce::Range<Wide> resizedWindow(window.getStart(),
                                        toWide(static_cast<Real>(window.getStart()) + static_cast<Real>(size / zoom)));
        if (isInverted())
            resizedWindow = resizedWindow.movedToEndAt(window.getEnd());
        commit(constrained(resizedWindow));
    }

    // Immediate zoom, clamped into the limits; anchor is the proportion of the window (0 at its
    // start, 1 at its end) that stays still.
    void setZoom(float newZoom, float anchor)
    {
        if (applyZoom(newZoom, anchor))
            zoomChanged();
    }

    // Zooms by the factor over ten ticks; ignored while a zoom is still running. A caller holding
    // pixel p passes p / size, or (size - p) / size on an inverted axis.
    void zoomSmoothly(float factor, float anchor)
    {
        if (transition || ! std::isfinite(factor) || ! std::isfinite(anchor))
            return;
        const float zoomPerStep = (factor * zoom - zoom) / static_cast<float>(smoothZoomSteps);
        transition.emplace(*this, smoothZoomSteps, zoomPerStep, anchor);
    }

    // Shows exactly [a, b] when the zoom it needs is within the limits (the maximum itself is
    // refused) and it lies inside the bounds; otherwise nothing changes.
    void zoomToRange(T a, T b)
    {
        if (! isFinite(a) || ! isFinite(b))
            return;
        const float needed = size / std::abs(static_cast<float>(b) - static_cast<float>(a));
        const auto limits = getZoomLimits();
        if (! std::isfinite(needed) || needed < limits.getStart() || needed >= limits.getEnd())
            return;
        const T lo = juce::jmin(a, b);
        const T hi = juce::jmax(a, b);
        const auto totalBounds = getTotalBounds();
        if (lo < totalBounds.getStart() || hi > totalBounds.getEnd())
            return;
        const bool zoomMoved = applyZoom(needed, 0.5f);
        setVisibleStart(lo);
        if (zoomMoved)
            zoomChanged();
    }

    // A result as a value: int ranges truncate towards zero and stop at the int limits.
    static T toValue(Real number)
    {
        if constexpr (std::is_same_v<T, int>)
        {
            if (std::isnan(number))
                return 0;
            return static_cast<int>(
                juce::jlimit<double>(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), number));
        }
        else
        {
            return number;
        }
    }

    // Length of a range as a float, without int overflow.
    static float lengthOf(juce::Range<T> range) { return static_cast<float>(wide(range).getLength()); }

    bool initialised = false;
    float zoom = 1.0f;
    ValueRange<T> visibleRange;
    Property<juce::Range<T>> bounds;
    float size = 0.0f;
    std::optional<ZoomTransition> transition;

protected:
    // The zoom and the window it gives, without telling anyone; true when the zoom changed.
    bool applyZoom(float newZoom, float anchor)
    {
        if (! std::isfinite(newZoom) || ! std::isfinite(anchor))
            return false;
        const auto limits = getZoomLimits();
        const float clamped = juce::jlimit(limits.getStart(), juce::jmax(limits.getStart(), limits.getEnd()), newZoom);
        if (! (clamped > 0.0f))
            return false;
        const float previousZoom = zoom;
        zoom = clamped;

        const auto window = wide(getVisibleRange());
        const float growth = size / zoom - static_cast<float>(window.getLength());
        const auto startMoved =
            window.withStart(toWide(static_cast<Real>(window.getStart()) - static_cast<Real>(anchor * growth)));
        const auto bothMoved = startMoved.withEnd(
            toWide(static_cast<Real>(startMoved.getEnd()) + static_cast<Real>((1.0f - anchor) * growth)));
        commit(constrained(bothMoved));
        return zoom != previousZoom;
    }

    // A window held by the bounds does not move when the zoom does, but the zoom is still news
    // for the zoom buttons and for the saved record.
    void zoomChanged()
    {
        save();
        sendChangeMessage();
    }

    // The new window becomes the cached one, then the start value and the end value are written.
    void commit(juce::Range<Wide> window)
    {
        const juce::Range<T> narrowed(static_cast<T>(window.getStart()), static_cast<T>(window.getEnd()));
        visibleRange.cached = narrowed;
        visibleRange.startValue = ValueRange<T>::toVar(narrowed.getStart());
        visibleRange.endValue = ValueRange<T>::toVar(narrowed.getEnd());
    }

    // The window moved inside the bounds with its length kept, or the bounds themselves when they
    // are not longer than it (a window that is no number ends there too).
    juce::Range<Wide> constrained(juce::Range<Wide> window) const
    {
        const auto totalBounds = wide(getTotalBounds());
        const Wide windowLength = window.getEnd() - window.getStart();
        if (! (windowLength < totalBounds.getLength()))
            return totalBounds;
        return window.movedToStartAt(
            juce::jlimit(totalBounds.getStart(), totalBounds.getEnd() - windowLength, window.getStart()));
    }

    static juce::Range<Wide> wide(juce::Range<T> range)
    {
        return {static_cast<Wide>(range.getStart()), static_cast<Wide>(range.getEnd())};
    }

    // Int results stop far beyond the int limits, so that a window longer than any int bounds
    // stays longer than them, and its length still fits in 64 bits.
    static Wide toWide(Real number)
    {
        if constexpr (std::is_same_v<T, int>)
        {
            if (std::isnan(number))
                return 0;
            constexpr double limit = 2305843009213693952.0; // 2^61
            return static_cast<Wide>(juce::jlimit(-limit, limit, number));
        }
        else
        {
            return number;
        }
    }

    static bool isFinite(T number)
    {
        if constexpr (std::is_same_v<T, int>)
            return true;
        else
            return std::isfinite(number);
    }

    static juce::Range<T> finiteOrEmpty(juce::Range<T> range)
    {
        return isFinite(range.getStart()) && isFinite(range.getEnd()) ? range : juce::Range<T>();
    }
};

extern template class VisibleRange<int>;
extern template class VisibleRange<float>;

} // namespace varnok_audio
