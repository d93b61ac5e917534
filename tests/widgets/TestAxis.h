#pragma once
// A visible range with the zoom limits, default zoom and direction a test chooses, and a way to
// put its window anywhere inside the bounds without going through the zoom.

#include "VisibleRange.h"

namespace widgets_test
{

template <typename T> struct TestAxis : varnok_audio::VisibleRange<T>
{
    struct Settings
    {
        juce::Range<T> bounds;
        float minZoom = 1.0f;
        float maxZoom = 1000.0f;
        float defaultZoom = 1.0f;
        bool inverted = false;
    };

    explicit TestAxis(const Settings& chosen) : varnok_audio::VisibleRange<T>(chosen.bounds), settings(chosen) {}

    juce::Range<float> getZoomLimits() const override { return {settings.minZoom, settings.maxZoom}; }
    float getDefaultZoom() const override { return settings.defaultZoom; }
    T getWheelScrollAmount() const override { return T(1); }
    bool isInverted() const override { return settings.inverted; }

    // The window as given (kept inside the bounds), committed as every operation commits.
    void show(T start, T end)
    {
        this->commit(this->constrained({static_cast<typename varnok_audio::VisibleRange<T>::Wide>(start),
                                        static_cast<typename varnok_audio::VisibleRange<T>::Wide>(end)}));
    }

    const Settings settings;
};

} // namespace widgets_test
