#pragma once
// The recorded pitch over the note objects: the detected pitch in red, the corrected pitch the
// graph tuner will produce in green and, while formant editing is on, where the formants lie in
// white. Rebuilt from the note graph at every frame, over the visible window only; it ignores the
// mouse.

#include "GLVertexArrayObject.h"
#include "GraphData.h"
#include "NoteRange.h"
#include "OpenGLChildComponent.h"
#include "OpenGLHandle.h"
#include "PitchCurveSampler.h"
#include "TimeRange.h"

#include <functional>
#include <memory>
#include <vector>

class GraphView;

class PitchCurveRenderer : public varnok_audio::OpenGLChildComponent
{
public:
    // All three curves go through one dynamic array in turn.
    struct OpenGLState
    {
        explicit OpenGLState(GraphView& view);

        std::unique_ptr<varnok_audio::GLVertexArrayObject<varnok_audio::Vec2>> curveArray;
    };

    static constexpr juce::uint32 detectedColour = 0xfffc5d51;
    static constexpr juce::uint32 correctedColour = 0xffbdec6b;
    static constexpr juce::uint32 formantColour = 0xffffffff;

    PitchCurveRenderer(GraphView& view, std::shared_ptr<GraphData> graphData, std::shared_ptr<TimeRange> timeRange,
                       std::shared_ptr<NoteRange> noteRange, std::function<bool()> isFormantEditing);
    ~PitchCurveRenderer() override;

    void renderOpenGL() override;

    // The axes as the sampler takes them, at the view's current rendering scale.
    pitch_curve::Axes currentAxes() const;

    GraphView& graphView;
    std::shared_ptr<GraphData> graphData;
    std::shared_ptr<TimeRange> timeRange;
    std::shared_ptr<NoteRange> noteRange;
    std::function<bool()> isFormantEditing;

private:
    void triangulatePieces(float thickness);

    varnok_audio::OpenGLHandle<OpenGLState> glState;

    // Kept between frames only for their capacity.
    pitch_curve::Sampler sampler;
    std::vector<varnok_audio::Vec2> piecePoints;
    std::vector<varnok_audio::Vec2> detectedTriangles;
    std::vector<varnok_audio::Vec2> correctedTriangles;
    std::vector<varnok_audio::Vec2> formantTriangles;
};
