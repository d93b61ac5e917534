#pragma once
// Chooses the selected notes: a rubber band dragged over the workspace selects every note whose
// line it meets (the formant line while formant editing is on), and a click is a band of no
// width at one point. With shift the band toggles the notes it meets in the selection held at
// the press. The whole gesture is one undo step at most.

#include "GLVertexArrayObject.h"
#include "GraphObjectSelection.h"
#include "OpenGLHandle.h"
#include "SelectionAction.h"
#include "ToolImpl.h"
#include "Vec2.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class GraphView;

class SelectionTool : public ToolImpl<SelectionAction, ClickSelectingTool>
{
public:
    struct OpenGLState
    {
        explicit OpenGLState(GraphView& view);

        std::unique_ptr<varnok_audio::GLVertexArrayObject<varnok_audio::Vec2>> bandArray;
    };

    static constexpr juce::uint32 fillColour = 0x32ffffff;
    static constexpr juce::uint32 outlineColour = 0xffffffff;
    // Pixels.
    static constexpr float outlineThickness = 2.0f;
    // Semitones added above and below the band when testing it, so that a click finds a note
    // within half a semitone.
    static constexpr float noteTolerance = 0.5f;

    // isFormantEditing must not be empty.
    SelectionTool(const std::shared_ptr<GraphData>& graph, Workspace& workspace,
                  std::function<bool()> isFormantEditing);
    ~SelectionTool() override;

    void mouseDrag(const juce::ModifierKeys& modifiers, float pressTime, float pressNote, float time,
                   float note) override;
    void modifierKeysChanged(const juce::ModifierKeys& modifiers) override;
    void renderOverlay(GraphView& view) override;
    bool clickSelect(NoteObject* pressed, const juce::ModifierKeys& modifiers, float time, float note) override;

    // Applies the selection the band gives now (the hits, or the press selection toggled by them
    // while shift is held) in the open gesture.
    void updateSelection();

    // Whether the line meets the band; the band is widened by noteTolerance on the note axis.
    static bool bandMeetsLine(juce::Range<float> timeBand, juce::Range<float> noteBand, juce::Line<float> line);

    // The band while a gesture is drawn (seconds and semitones, not widened).
    const std::optional<juce::Range<float>>& getTimeBand() const noexcept { return timeBand; }
    const std::optional<juce::Range<float>>& getNoteBand() const noexcept { return noteBand; }
    bool isAddingToSelection() const noexcept { return addToSelection; }

protected:
    void begin(NoteObject* pressed, float time, float note) override;
    void end() override;

private:
    // The notes whose line meets the band, in the workspace's order.
    void collectHits();
    void repaintView();

    std::function<bool()> isFormantEditing;
    GraphObjectSelection pressSelection;
    GraphObjectSelection hits;
    bool addToSelection = false;
    std::optional<juce::Range<float>> timeBand;
    std::optional<juce::Range<float>> noteBand;
    // Render thread: the overlay's corners and vertices, kept for their capacity.
    std::vector<varnok_audio::Vec2> bandCorners;
    std::vector<varnok_audio::Vec2> bandVertices;
    varnok_audio::OpenGLHandle<OpenGLState> glState;
};
