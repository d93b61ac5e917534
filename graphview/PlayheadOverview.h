#pragma once
// The playhead's place in the whole recording: a thin bar in the strip under the note area, which
// spans the time axis' whole bounds, so the position shows even outside the visible window.

#include "GLVertexArrayObject.h"
#include "OpenGLChildComponent.h"
#include "OpenGLHandle.h"
#include "Playhead.h"
#include "TimeRange.h"
#include "Vec2.h"

#include <memory>

class GraphView;

class PlayheadOverview : public varnok_audio::OpenGLChildComponent
{
public:
    // Pixels.
    static constexpr float barWidth = 3.0f;
    static inline const juce::Colour barColour{0xff00f0ff};

    struct OpenGLState
    {
        explicit OpenGLState(GraphView& view);
        ~OpenGLState();

        std::unique_ptr<varnok_audio::GLVertexArrayObject<varnok_audio::Vec2>> quadArray;
    };

    PlayheadOverview(GraphView& view, Playhead& playhead, std::shared_ptr<TimeRange> timeRange);
    ~PlayheadOverview() override;

    // Draws wherever the playhead is when the view draws a frame; it asks for none itself.
    void renderOpenGL() override;

    GraphView& view;
    Playhead& playhead;
    std::shared_ptr<TimeRange> timeRange;

private:
    std::vector<varnok_audio::Vec2> vertices;
    varnok_audio::OpenGLHandle<OpenGLState> glState;
};
