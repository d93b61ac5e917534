#pragma once
// The bottom layer of the note editor: the grid colour, the shaded rows of the black-key notes,
// thin lines between E and F and darker ones between B and C, and the bar, beat and subdivision
// lines of the beat grid across the whole height. Rows lie on the view's note axis, beat lines
// on its time axis; it ignores the mouse.

#include "BeatGrid.h"
#include "GLIndexedVertexArrayObject.h"
#include "GLVertexArrayObject.h"
#include "OpenGLChildComponent.h"
#include "OpenGLHandle.h"
#include "TimeRange.h"

#include <cstdint>
#include <memory>
#include <vector>

class GraphView;

class NoteGridBackground : public varnok_audio::OpenGLChildComponent, public juce::ChangeListener
{
public:
    // Rows and row lines are static per context; the beat lines are refilled every frame.
    struct OpenGLState
    {
        explicit OpenGLState(GraphView& view);

        int efLineVertexCount = 0;
        std::vector<varnok_audio::Vec2> rowVertices;
        // E-F lines first, then the octave lines.
        std::vector<varnok_audio::Vec2> lineVertices;
        std::vector<std::uint32_t> rowIndices;
        std::unique_ptr<varnok_audio::GLIndexedVertexArrayObject<varnok_audio::Vec2>> rowStripes;
        std::unique_ptr<varnok_audio::GLVertexArrayObject<varnok_audio::Vec2>> rowLines;
        std::unique_ptr<varnok_audio::GLIndexedVertexArrayObject<varnok_audio::Vec2>> beatLines;
    };

    // The rows drawn: C1 to A#6.
    static constexpr int lowestRowNote = 24;
    static constexpr int highestRowNote = 94;

    static constexpr juce::uint32 clearColour = 0xff1e404e;
    static constexpr juce::uint32 blackKeyRowColour = 0xff1b2a30;
    static constexpr juce::uint32 efLineColour = 0xff1b2a30;
    static constexpr juce::uint32 beatLineColour = 0x4c131d21;
    // The E-F colour at half its brightness.
    static juce::Colour octaveLineColour();

    // Pixel widths of the beat-grid lines: bar lines are thinner than the others, which
    // accumulate where several levels meet.
    static constexpr float barLineWidth = 1.0f;
    static constexpr float beatLineWidth = 2.0f;

    NoteGridBackground(GraphView& view, std::shared_ptr<TimeRange> timeRange, std::shared_ptr<BeatGrid> beatGrid);
    ~NoteGridBackground() override;

    void renderOpenGL() override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    GraphView& graphView;
    std::shared_ptr<TimeRange> timeRange;
    std::shared_ptr<BeatGrid> beatGrid;

private:
    varnok_audio::OpenGLHandle<OpenGLState> glState;

    // Kept between frames only for their capacity.
    std::vector<varnok_audio::Vec2> beatLineVertices;
    std::vector<std::uint32_t> beatLineIndices;
};
