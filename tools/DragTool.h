#pragma once
// The drag tool. A press on a note's body moves every selected voiced note up or down: the same
// offset on both ends of each slope (the target note, or the formant shift in formant editing),
// in whole semitones unless shift is held. A press on a note's start or end edge moves the
// boundary between the note and its directly adjacent voiced neighbour: frames pass from one to
// the other and both are replaced by new notes whose target lines continue their sources'.
// Without such a neighbour the edge moves only inwards and the frames cut off become a note of
// their own. No recorded frame ever leaves the graph, and no note is left without frames.

#include "AddGraphObjectsAction.h"
#include "ChainedAction.h"
#include "DragAction.h"
#include "DraggingHandCursor.h"
#include "NoteObject.h"
#include "RemoveGraphObjectsAction.h"
#include "SlopeResettingActionTool.h"
#include "TimeRange.h"
#include "ToolIcons.h"
#include "Workspace.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

using EdgeDragAction = ChainedAction<GraphData, RemoveGraphObjectsAction, AddGraphObjectsAction>;
template <Extractor<Slope> extract>
using DragToolAction = ChainedAction<GraphData, DragAction<extract>, EdgeDragAction>;

template <Extractor<Slope> extract> class DragTool : public SlopeResettingActionTool<DragToolAction<extract>, extract>
{
public:
    using ToolAction = DragToolAction<extract>;
    using Base = SlopeResettingActionTool<ToolAction, extract>;
    // The two notes on either side of a grabbed boundary; either may be null.
    using EdgeGrab = std::pair<std::shared_ptr<GraphObject>, std::shared_ptr<GraphObject>>;

    // Pixels of an edge zone, at most; an edge zone is never more than a fifth of the note.
    static constexpr float edgeZonePixels = 7.0f;

    DragTool(std::shared_ptr<GraphData> graphToEdit, Workspace& workspaceToUse, juce::String helpKeyToShow)
        : Base(std::move(graphToEdit), workspaceToUse), icon(tool_icons::dragPointer()),
          helpKey(std::move(helpKeyToShow))
    {
    }

    ~DragTool() override = default;

    std::unique_ptr<juce::Drawable> getIcon() const override { return icon != nullptr ? icon->createCopy() : nullptr; }
    juce::String getHelpKey() const override { return helpKey; }

    // Empty for the body, false for the start edge, true for the end edge. The start edge is
    // tested first, so it wins where the two zones overlap, and a time before the note counts as
    // its start.
    static std::optional<bool> getHitZone(const TimeRange& range, const GraphObject& object, float time)
    {
        const float edgeWidth = range.pixelToValue(edgeZonePixels) - range.pixelToValue(0.0f);
        const auto count = static_cast<float>(object.frames.size());
        const float perSecond = static_cast<float>(GraphObject::framesPerSecond);
        const float margin = std::min(0.2f * count / perSecond, edgeWidth);
        if (static_cast<float>(object.startFrame) / perSecond + margin >= time)
            return false;
        if (time >= static_cast<float>(object.getLastFrame()) / perSecond - margin)
            return true;
        return std::nullopt;
    }

    void mouseDrag(const juce::ModifierKeys&, float pressTime, float pressNote, float time, float note) override
    {
        dragOffset = {time - pressTime, note - pressNote};
        updateAction();
    }

    void modifierKeysChanged(const juce::ModifierKeys& modifiers) override
    {
        snapToSemitones = ! modifiers.isShiftDown();
        if (this->isInGesture())
            updateAction();
    }

    std::optional<juce::MouseCursor> getMouseCursor(NoteObject* hovered, float time, float) override
    {
        // During a gesture the zone taken at the press decides.
        if (this->isInGesture())
            return edgeGrab ? juce::MouseCursor(juce::MouseCursor::LeftRightResizeCursor) : getHandCursor();
        if (hovered == nullptr || hovered->object == nullptr)
            return std::nullopt;
        if (getHitZone(*this->workspace.timeRange, *hovered->object, time))
            return juce::MouseCursor(juce::MouseCursor::LeftRightResizeCursor);
        return getHandCursor();
    }

    const std::optional<EdgeGrab>& getEdgeGrab() const noexcept { return edgeGrab; }
    // Over a note's body and while the body is dragged. Made on first use: a cursor is a window
    // system resource, and the editor may be built where there is no display (the plug-in
    // build's helper does so).
    const juce::MouseCursor& getHandCursor() const
    {
        if (! handCursor)
            handCursor = makeDraggingHandCursor();
        return *handCursor;
    }

protected:
    void objectPressed(NoteObject* pressed, float time, float) override
    {
        if (pressed == nullptr || pressed->object == nullptr)
            return;
        const auto& object = pressed->object;
        const auto zone = getHitZone(*this->workspace.timeRange, *object, time);
        if (! zone)
        {
            edgeGrab.reset();
            return;
        }
        edgeGrab =
            *zone ? EdgeGrab{object, adjacentVoiced(*object, true)} : EdgeGrab{adjacentVoiced(*object, false), object};
    }

    // Every step builds its action afresh from the state at the press, and the transaction undoes
    // the step before, so the model always shows one application of the latest step.
    void updateAction()
    {
        if (! edgeGrab)
        {
            const float offset = snapToSemitones ? std::round(dragOffset.y) : dragOffset.y;
            this->apply(std::make_unique<ToolAction>(
                std::make_unique<DragAction<extract>>(this->originalValues, offset), nullptr));
            return;
        }
        this->apply(std::make_unique<ToolAction>(nullptr, makeEdgeAction()));
    }

private:
    // The first voiced note after (or before) the object in the graph, when it touches it.
    std::shared_ptr<GraphObject> adjacentVoiced(const GraphObject& object, bool after) const
    {
        const auto& objects = this->graph->objects;
        const auto at = std::find_if(objects.begin(), objects.end(), [&](const auto& o) { return o.get() == &object; });
        if (at == objects.end())
            return nullptr;
        if (after)
        {
            const auto next = std::find_if(std::next(at), objects.end(), [](const auto& o) { return o->voiced; });
            if (next != objects.end() && static_cast<std::int64_t>((*next)->startFrame) == object.getLastFrame() + 1)
                return *next;
            return nullptr;
        }
        for (auto previous = at; previous != objects.begin();)
        {
            --previous;
            if (! (*previous)->voiced)
                continue;
            if ((*previous)->getLastFrame() + 1 == static_cast<std::int64_t>(object.startFrame))
                return *previous;
            return nullptr;
        }
        return nullptr;
    }

    // The target line of a source note, extended over any frame.
    static float lineValue(const GraphObject& source, std::int64_t frame)
    {
        const float a = source.tuning.targetNote.start.getValue();
        const float b = source.tuning.targetNote.end.getValue();
        const auto count = static_cast<std::int64_t>(source.frames.size());
        if (count <= 1)
            return a;
        return a + (b - a) * static_cast<float>(frame - source.startFrame) / static_cast<float>(count - 1);
    }

    static void laySourceLine(GraphObject& object, const GraphObject& source)
    {
        object.tuning.targetNote.start.setValue(lineValue(source, object.startFrame));
        object.tuning.targetNote.end.setValue(lineValue(source, object.getLastFrame()));
    }

    std::unique_ptr<EdgeDragAction> makeEdgeAction() const
    {
        const auto& [left, right] = *edgeGrab;
        const int lower = left != nullptr ? -static_cast<int>(left->frames.size()) : 0;
        const int upper = right != nullptr ? static_cast<int>(right->frames.size()) : 0;
        const double frames = std::trunc(static_cast<double>(dragOffset.x) * GraphObject::framesPerSecond);
        const int moved = std::isnan(frames) ? 0 : static_cast<int>(juce::jlimit<double>(lower, upper, frames));
        if (moved == 0)
            return nullptr;

        // Fresh copies of the notes grabbed at the press on every step: the replacements of one
        // step are never those of another, and the grabbed notes themselves are never changed.
        std::shared_ptr<GraphObject> newLeft;
        std::shared_ptr<GraphObject> newRight;
        if (left != nullptr)
            newLeft = std::make_shared<GraphObject>(*left);
        else
        {
            newLeft = std::make_shared<GraphObject>(*right);
            newLeft->removeFrames(static_cast<int>(newLeft->frames.size()), true);
        }
        if (right != nullptr)
            newRight = std::make_shared<GraphObject>(*right);
        else
        {
            newRight = std::make_shared<GraphObject>(*left);
            newRight->removeFrames(static_cast<int>(newRight->frames.size()), false);
        }

        if (moved > 0)
            newLeft->addFrames(newRight->removeFrames(moved, false), true);
        else
            newRight->addFrames(newLeft->removeFrames(-moved, true), false);

        const GraphObject& leftSource = left != nullptr ? *left : *right;
        const GraphObject& rightSource = right != nullptr ? *right : *left;
        GraphObjectList removed;
        GraphObjectList added;
        for (const auto& grabbed : {left, right})
            if (grabbed != nullptr)
                removed.push_back(grabbed);
        for (const auto& [replacement, source] : {std::pair{newLeft, &leftSource}, std::pair{newRight, &rightSource}})
        {
            // A note that gave away all its frames is not put back.
            if (replacement->frames.empty())
                continue;
            laySourceLine(*replacement, *source);
            added.push_back(replacement);
        }
        return std::make_unique<EdgeDragAction>(std::make_unique<RemoveGraphObjectsAction>(std::move(removed)),
                                                std::make_unique<AddGraphObjectsAction>(std::move(added)));
    }

    std::unique_ptr<juce::Drawable> icon;
    juce::String helpKey;
    mutable std::optional<juce::MouseCursor> handCursor;
    // From the press to the latest pointer position: seconds, semitones.
    juce::Point<float> dragOffset;
    bool snapToSemitones = true;
    std::optional<EdgeGrab> edgeGrab;
};
