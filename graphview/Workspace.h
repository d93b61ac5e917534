#pragma once
// The editing layer of the graph view: every voiced note as a quadrilateral in time and pitch
// (with a second one for its formant shift), which notes are selected, a hint while there is
// nothing to edit, the pressed tool's overlay on top, and the mouse interaction of the view.
// Message thread, except renderOpenGL.

#include "BorderScrollingComponent.h"
#include "GLTexture2D.h"
#include "GLVertexArrayObject.h"
#include "GraphData.h"
#include "GraphView.h"
#include "NoteObject.h"
#include "NoteRange.h"
#include "OpenGLChildComponent.h"
#include "OpenGLHandle.h"
#include "TimeRange.h"
#include "WorkspaceInteraction.h"

#include <memory>
#include <vector>

class GraphView;

class Workspace : public varnok_audio::OpenGLChildComponent,
                  public GraphData::Listener,
                  public GraphData::SelectionListener,
                  public BorderScrollingComponent,
                  public juce::Value::Listener
{
public:
    struct OpenGLState
    {
        explicit OpenGLState(GraphView& view);

        // Paints the hint for the 400 x 100 texture at the level's scale.
        static void paintHint(juce::Image& image, juce::Graphics& g, int scale);

        std::unique_ptr<varnok_audio::GLVertexArrayObject<varnok_audio::Vec2>> quadArray;
        std::unique_ptr<varnok_audio::GLVertexArrayObject<varnok_audio::TexturedVec2>> texturedQuadArray;
        std::unique_ptr<varnok_audio::GLTexture2D> hintTexture;
        // Kept between frames so that drawing allocates nothing once they have grown.
        std::vector<varnok_audio::Vec2> quad;
        std::vector<varnok_audio::TexturedVec2> texturedQuad;
    };

    static constexpr int hintWidth = 400;
    static constexpr int hintHeight = 100;

    Workspace(GraphView& view, std::shared_ptr<GraphData> graphData, std::shared_ptr<TimeRange> timeRange,
              std::shared_ptr<NoteRange> noteRange, juce::Value formantEditing);
    ~Workspace() override;

    void renderOpenGL() override;

    void objectAdded(const std::shared_ptr<GraphObject>& object) override;
    void objectRemoved(const std::shared_ptr<GraphObject>& object) override;
    // Each note object follows its own object.
    void objectChanged(const std::shared_ptr<GraphObject>& object) override;
    void objectsCleared() override;

    void modifierKeysChanged(const juce::ModifierKeys& modifiers) override;
    // Not while the scroll tool pans the view.
    bool isBorderScrollingActive() override;
    // Selection reaches the screen through the objects' own change messages.
    void selectionChanged() override;
    // The formant-editing mode changed.
    void valueChanged(juce::Value& value) override;

    bool isFormantEditing() const;

    // The first note object whose line (the formant line in formant-editing mode) passes within
    // half a semitone of the point, at a time within its span; null when none does.
    NoteObject* getNoteObjectAt(float time, float note) const;
    // The same under the mouse; null while the mouse is outside the workspace.
    NoteObject* getNoteObjectUnderMouse() const;

    std::shared_ptr<GraphData> graphData;
    std::shared_ptr<TimeRange> timeRange;
    std::shared_ptr<NoteRange> noteRange;
    GraphView& graphView;
    juce::Value formantEditing;
    WorkspaceInteraction interaction;
    // One per voiced object, in the order the objects were added.
    std::vector<std::unique_ptr<NoteObject>> noteObjects;

private:
    void drawEmptyState(OpenGLState& state, GraphView::OpenGLState& shared);
    void drawNotes(OpenGLState& state, GraphView::OpenGLState& shared);

    varnok_audio::OpenGLHandle<OpenGLState> glState;
};
