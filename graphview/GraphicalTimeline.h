#pragma once
// The ruler along the top of the note area and the playhead line across it: a tick for every
// beat-grid line, the play position as a thin accent line over the whole note area, and a red
// "ReWire not available" badge while the link that would let the plug-in move the host's
// transport is not live. Clicking or dragging in the ruler moves the playhead, snapped to the
// nearest grid line unless shift is held; a double click also starts playback. Only the ruler
// takes the mouse; below it presses pass through to the layers underneath.

#include "BeatGrid.h"
#include "BorderScrollingComponent.h"
#include "GLIndexedVertexArrayObject.h"
#include "GLTexture2D.h"
#include "GLVertexArrayObject.h"
#include "OpenGLChildComponent.h"
#include "OpenGLHandle.h"
#include "ReWirePlayhead.h"
#include "TimeRange.h"

#include <cstdint>
#include <memory>
#include <vector>

class GraphView;

class GraphicalTimeline : public varnok_audio::OpenGLChildComponent,
                          public BorderScrollingComponent,
                          public juce::ChangeListener
{
public:
    struct OpenGLState
    {
        explicit OpenGLState(GraphView& view);
        ~OpenGLState();

        static void paintUnavailableBadge(juce::Image& image, juce::Graphics& g, int scale);

        std::unique_ptr<varnok_audio::GLVertexArrayObject<varnok_audio::Vec2>> quadArray;
        std::shared_ptr<varnok_audio::GLIndexedVertexArrayObject<varnok_audio::Vec2>> tickArray;
        std::unique_ptr<varnok_audio::GLVertexArrayObject<varnok_audio::TexturedVec2>> texturedQuadArray;
        std::unique_ptr<varnok_audio::GLTexture2D> badgeTexture;
    };

    // Pixels.
    static constexpr int rulerHeight = 20;
    static constexpr int badgeWidth = 150;
    static constexpr float playheadWidth = 3.0f;
    static constexpr juce::uint32 rulerColour = 0xff15242a;
    static constexpr juce::uint32 tickColour = 0xff8ea1ab;
    static constexpr juce::uint32 playheadColour = 0xff00f0ff;
    static constexpr juce::uint32 badgeFillColour = 0xb2000000;
    static constexpr juce::uint32 badgeTextColour = 0xffff0000;

    GraphicalTimeline(GraphView& view, std::shared_ptr<BeatGrid> beatGrid, ReWirePlayhead& playhead,
                      std::shared_ptr<TimeRange> timeRange);
    ~GraphicalTimeline() override;

    void renderOpenGL() override;

    // The ruler's top 21 rows take the mouse; the rest lets it through.
    bool hitTest(int x, int y) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void modifierKeysChanged(const juce::ModifierKeys& newModifiers) override;

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    void borderScrolled() override;
    // Only while stopped: during playback the line follows the transport.
    bool isBorderScrollingActive() override;

    // Width and height of a tick for a beat-grid level, in pixels.
    static juce::Point<float> tickSize(int level);
    // The time of the grid line nearest to t (a tie goes to the later line); t itself without lines.
    static float snapToLines(const std::vector<BeatGrid::Line>& lines, float t);

    // Seconds under a pixel column of the layer, snapped unless shift is held.
    float timeAt(float x, bool shiftHeld) const;

    GraphView& graphView;
    ReWirePlayhead& playhead;
    std::shared_ptr<TimeRange> timeRange;
    std::shared_ptr<BeatGrid> beatGrid;
    juce::ModifierKeys modifiers;
    float dragTime = 0.0f;
    bool dragging = false;

private:
    // Moves the playhead to t unless it is there already; false when the playhead refused.
    bool seek(float t);
    float timeAtMouse(bool shiftHeld) const;
    bool isPlaying() const { return playhead.playing.getValue(); }

    varnok_audio::OpenGLHandle<OpenGLState> glState;

    // Kept between frames only for their capacity.
    std::vector<varnok_audio::Vec2> quad;
    std::vector<varnok_audio::Vec2> ticks;
    std::vector<std::uint32_t> tickIndices;
    std::vector<varnok_audio::TexturedVec2> texturedQuad;
};
