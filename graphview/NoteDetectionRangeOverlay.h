#pragma once
// Darkens the note rows outside the pitch detector's detection range, across the keyboard and the
// grid, and lets the user drag either edge of the range up or down. The range belongs to the
// tuner options and is shared with the Advanced tab. Message thread, except renderOpenGL.

#include "BorderScrollingComponent.h"
#include "GLIndexedVertexArrayObject.h"
#include "NoteRange.h"
#include "OpenGLChildComponent.h"
#include "OpenGLHandle.h"
#include "TunerOptions.h"

#include <cstdint>
#include <memory>
#include <vector>

class GraphView;

class NoteDetectionRangeOverlay : public varnok_audio::OpenGLChildComponent,
                                  public BorderScrollingComponent,
                                  public juce::Value::Listener
{
public:
    struct OpenGLState
    {
        explicit OpenGLState(GraphView& view);

        std::unique_ptr<varnok_audio::GLIndexedVertexArrayObject<varnok_audio::Vec2>> shadeArray;
        // Kept between frames so that drawing allocates nothing once they have grown.
        std::vector<varnok_audio::Vec2> vertices;
        std::vector<std::uint32_t> indices;
    };

    // Pixels from an edge within which it can be grabbed.
    static constexpr int grabDistance = 5;
    // The notes an edge may be dragged to: those with a stored state.
    static constexpr int lowestEdge = TunerOptions::lowestStoredNote;
    static constexpr int highestEdge = TunerOptions::highestStoredNote;

    NoteDetectionRangeOverlay(GraphView& view, std::shared_ptr<TunerOptions> options,
                              std::shared_ptr<NoteRange> noteRange);
    ~NoteDetectionRangeOverlay() override;

    void renderOpenGL() override;
    // Only the two edges take the mouse; everything else reaches the layers below.
    bool hitTest(int x, int y) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseMove(const juce::MouseEvent& event) override;
    // Either edge changed.
    void valueChanged(juce::Value& value) override;

    GraphView& graphView;
    std::shared_ptr<TunerOptions> options;
    std::shared_ptr<NoteRange> noteRange;
    bool lowEdgeGrabbed = false;
    bool edgeGrabbed = false;

private:
    float edgePixel(float note) const;
    bool nearLowEdge(int y) const;
    bool nearHighEdge(int y) const;

    varnok_audio::OpenGLHandle<OpenGLState> glState;
};
