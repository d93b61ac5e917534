#pragma once
// The overview strip under the note area: the recorded input's per-block minimum and maximum over
// the whole scrolling range of the time axis, one short bar per 4-pixel column, the bars inside
// the visible window in a brighter colour. The bars are rebuilt only when the records, the time
// bounds, the size or the context change; the highlight is worked out at every frame, so
// scrolling and zooming cost no rebuild.

#include "GLVertexArrayObject.h"
#include "OpenGLChildComponent.h"
#include "OpenGLHandle.h"
#include "TimeRange.h"
#include "WaveformData.h"
#include "WaveformShaderProgram.h"

#include <memory>
#include <vector>

class GraphView;

class WaveformRenderer : public varnok_audio::OpenGLChildComponent, public juce::ChangeListener
{
public:
    struct OpenGLState
    {
        OpenGLState();
        ~OpenGLState();

        std::unique_ptr<varnok_audio::WaveformShaderProgram> program;
        std::unique_ptr<varnok_audio::GLVertexArrayObject<varnok_audio::Vec2>> vertexArray;
    };

    static constexpr int columnWidth = 4;
    static constexpr float barThickness = 3.0f;
    static constexpr float barOffset = 1.5f;
    static constexpr int framesPerSecond = 500;
    static constexpr int framesPerBlock = 50;
    // Logical pixels, so that a short window stays visible in a long recording.
    static constexpr float minHighlightWidth = 30.0f;
    static constexpr juce::uint32 backgroundColour = 0xff15242a;
    static constexpr juce::uint32 colour = 0x808ea1ab;
    static constexpr juce::uint32 highlightColour = 0xffe3e3e3;

    WaveformRenderer(GraphView& view, std::shared_ptr<TimeRange> timeRange, std::shared_ptr<WaveformData> waveformData);
    ~WaveformRenderer() override;

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void resized() override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    // The bars' triangles, in the strip's logical pixels (y downwards), for a strip width x height
    // covering the time bounds; appended to triangles.
    static void buildGeometry(std::vector<varnok_audio::Vec2>& triangles, const std::vector<WaveformInfo>& records,
                              juce::Range<float> timeBounds, int width, int height);

    // The window x range, in device pixels, whose bars are highlighted: the visible window's place
    // in the strip, widened to the minimum width and kept inside the strip. layerX is the strip's
    // x position in the view, in logical pixels.
    static juce::Range<float> highlightRange(float renderingScale, int layerX, int width, juce::Range<float> timeBounds,
                                             juce::Range<float> visibleWindow);

    GraphView& graphView;
    std::shared_ptr<TimeRange> timeRange;
    std::shared_ptr<WaveformData> waveformData;
    bool dirty = true;

private:
    varnok_audio::OpenGLHandle<OpenGLState> glState;
    std::vector<varnok_audio::Vec2> triangles;
};
