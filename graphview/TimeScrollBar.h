#pragma once
// The horizontal scroll bar of the time axis, drawn inside the graph view: the toolkit's scroll
// bar geometry and mouse handling over the strip under the note area, whose whole width stands
// for the time axis' bounds. The thumb is an outline, so the waveform shows through it; hovering
// fills it faintly and turns the outline to the accent colour.

#include "GLVertexArrayObject.h"
#include "OpenGLChildComponent.h"
#include "OpenGLHandle.h"
#include "ScrollBar.h"
#include "TimeRange.h"
#include "Vec2.h"

#include <memory>
#include <vector>

class GraphView;

class TimeScrollBar : public varnok_audio::ScrollBar<float, varnok_audio::OpenGLChildComponent>
{
public:
    // Pixels.
    static constexpr float minimumDrawnThumbWidth = 30.0f;
    static constexpr float outlineThickness = 4.0f;
    static inline const juce::Colour outlineColour{0xffe3e3e3};
    static inline const juce::Colour hoveredOutlineColour{0xff00f0ff};
    static inline const juce::Colour insideColour{0x00e3e3e3};
    static inline const juce::Colour hoveredInsideColour{0x33e3e3e3};

    struct OpenGLState
    {
        explicit OpenGLState(GraphView& view);
        ~OpenGLState();

        std::unique_ptr<varnok_audio::GLVertexArrayObject<varnok_audio::Vec2>> quadArray;
    };

    TimeScrollBar(GraphView& view, std::shared_ptr<TimeRange> timeRange);
    ~TimeScrollBar() override;

    // Drawn only by the view's frames.
    void paint(juce::Graphics&) override {}
    void renderOpenGL() override;

    // The drawn thumb as fractions of the width (left, right): the window's place in the bounds,
    // widened about its centre to the minimum width and kept inside the strip.
    static juce::Range<float> drawnThumb(juce::Range<float> bounds, juce::Range<float> window, float width);

    GraphView& view;

private:
    std::vector<varnok_audio::Vec2> vertices;
    varnok_audio::OpenGLHandle<OpenGLState> glState;
};
