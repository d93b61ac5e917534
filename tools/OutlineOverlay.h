#pragma once
// A rectangle's outline in one colour over the workspace, drawn by a tool on the render thread:
// four corners in pixels joined into a closed thick line. The vertex array lives in a GL handle
// of the graph view and the point lists are kept, so a frame allocates nothing once they have
// grown.

#include "GLVertexArrayObject.h"
#include "OpenGLHandle.h"
#include "Vec2.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <vector>

class GraphView;

class OutlineOverlay
{
public:
    struct OpenGLState
    {
        explicit OpenGLState(GraphView& view);

        std::unique_ptr<varnok_audio::GLVertexArrayObject<varnok_audio::Vec2>> outlineArray;
    };

    explicit OutlineOverlay(GraphView& view);
    ~OutlineOverlay();

    // Render thread. Corners in the workspace's pixels, y counted as the note axis counts it;
    // the screen is the axes' sizes; thickness in pixels across the line.
    void draw(GraphView& view, juce::Point<float> corner, juce::Point<float> oppositeCorner, juce::Point<float> screen,
              juce::Colour colour, float thickness);

private:
    std::vector<varnok_audio::Vec2> corners;
    std::vector<varnok_audio::Vec2> vertices;
    varnok_audio::OpenGLHandle<OpenGLState> glState;
};
