#pragma once
// The graph view's horizontal axis, in seconds. Its bounds always cover the note graph's objects
// with a margin, and while a playhead is followed every tick eases the window towards it.
// Message thread only.

#include "GraphData.h"
#include "Playhead.h"
#include "VisibleRange.h"

#include <memory>
#include <optional>

class TimeRange : public varnok_audio::VisibleRange<float>, public GraphData::Listener
{
public:
    // Pixels per second.
    static constexpr float minZoom = 30.0f;
    static constexpr float maxZoom = 2000.0f;
    static constexpr float defaultZoom = 500.0f;
    // Pixels per wheel unit, also the step of scrolling at the view's border.
    static constexpr float wheelScrollAmount = 125.0f;
    // Seconds: the shortest bounds, and the room kept before and after the content.
    static constexpr float minBoundsLength = 30.0f;
    static constexpr float contentMargin = 15.0f;
    // Share of the distance to the centred playhead closed on each tick.
    static constexpr float followRate = 0.25f;

    // Covers the objects the graph already holds at once.
    explicit TimeRange(std::shared_ptr<GraphData> graph);
    ~TimeRange() override;

    TimeRange(const TimeRange&) = delete;
    TimeRange& operator=(const TimeRange&) = delete;

    // Every scroll ends the following of the playhead.
    void setVisibleStart(float start) override;
    juce::Range<float> getZoomLimits() const override { return {minZoom, maxZoom}; }
    float getDefaultZoom() const override { return defaultZoom; }
    float getWheelScrollAmount() const override { return wheelScrollAmount; }
    // A step of the running zoom, then a step towards the followed playhead.
    void timerCallback() override;

    void objectAdded(const std::shared_ptr<GraphObject>& object) override;
    // The list is looked at again; the removed object itself is not.
    void objectRemoved(const std::shared_ptr<GraphObject>& object) override;
    void objectChanged(const std::shared_ptr<GraphObject>& object) override;
    void objectsCleared() override;

    void updateContentRange();
    // Turns the content span into bounds; bounds equal to the current ones notify nobody.
    void applyContentRange();

    std::shared_ptr<GraphData> graphData;
    // Seconds from the first object's start to the last object's last frame; empty without
    // objects.
    std::optional<juce::Range<float>> contentRange;
    // Not owned: the playhead outlives the view that sets it. Null while not following.
    Playhead* followedPlayhead = nullptr;

private:
    void widenBy(const GraphObject& object);
};
