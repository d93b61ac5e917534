#pragma once
// The target note tool: a press at a pitch and a horizontal drag mark a stretch of time, shown as
// a red outline at the pressed semitone while the button is held, its edges snapping to the first
// and last frames of notes within 10 px (not while shift is held). On release every voiced note
// in the stretch gets that semitone as its target at both ends; notes that stick out are cut at
// the stretch's edges and keep their own targets outside it. The pieces that got the pitch
// become the selection, and the whole edit is one undo step.
//
// Over the formant-shift slope the same gesture is the target formant shift tool (below): the
// pieces get the shift that moves their formants to the pressed pitch.

#include "AddGraphObjectsAction.h"
#include "ChainedAction.h"
#include "FrameAtTime.h"
#include "GlueAndSplit.h"
#include "GraphView.h"
#include "OutlineOverlay.h"
#include "RemoveGraphObjectsAction.h"
#include "SelectionAction.h"
#include "SidebarComponent.h"
#include "SlopeSliders.h"
#include "TimeRange.h"
#include "ToolIcons.h"
#include "ToolImpl.h"
#include "Workspace.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

using TargetNoteToolAction = ChainedAction<GraphData, RemoveGraphObjectsAction, AddGraphObjectsAction, SelectionAction>;

template <Extractor<Slope> extract> class TargetNoteTool : public ToolImpl<TargetNoteToolAction>
{
public:
    static constexpr const char* noteHelpKey = "graphical.toolbar.tools.note_editing.target_note";
    // How near, in pixels, a stretch edge must come to a note's boundary to snap to it.
    static constexpr float snapPixels = 10.0f;
    static constexpr juce::uint32 outlineColour = 0xffff0000;
    static constexpr float outlineThickness = 2.0f;
    // Semitones above and below the pressed one that the outline spans.
    static constexpr float outlineHalfHeight = 0.2f;

    TargetNoteTool(std::shared_ptr<GraphData> graphToEdit, Workspace& workspaceToUse)
        : ToolImpl(std::move(graphToEdit), workspaceToUse), icon(tool_icons::targetNoteBar()),
          outline(workspaceToUse.graphView)
    {
        setPage(targetNotePageTitle, makeTargetNotePageItems<extract>(graph));
    }

    ~TargetNoteTool() override = default;

    std::unique_ptr<juce::Drawable> getIcon() const override { return icon != nullptr ? icon->createCopy() : nullptr; }
    juce::String getHelpKey() const override { return noteHelpKey; }
    juce::Component* getSidebarComponent() override { return page.get(); }

    bool canStartOnEmptySpace(float, float) override { return true; }

    void mouseDrag(const juce::ModifierKeys&, float pressTime, float, float time, float) override
    {
        // Only the press's pitch counts; the pointer's height is ignored.
        spanStart = frameAtTime(std::min(pressTime, time));
        spanEnd = frameAtTime(std::max(pressTime, time));
        updatePreview();
    }

    void modifierKeysChanged(const juce::ModifierKeys& modifiers) override
    {
        snappingOff = modifiers.isShiftDown();
        updatePreview();
    }

    std::optional<juce::MouseCursor> getMouseCursor(NoteObject*, float, float) override
    {
        return juce::MouseCursor(juce::MouseCursor::CrosshairCursor);
    }

    void renderOverlay(GraphView& view) override
    {
        if (! previewShown)
            return;
        const auto& times = *workspace.timeRange;
        const auto& notes = *workspace.noteRange;
        const auto perSecond = static_cast<float>(GraphObject::framesPerSecond);
        const juce::Point<float> corner{times.valueToPixel(static_cast<float>(previewStart) / perSecond),
                                        notes.valueToPixel(note - outlineHalfHeight)};
        const juce::Point<float> opposite{times.valueToPixel(static_cast<float>(previewEnd) / perSecond),
                                          notes.valueToPixel(note + outlineHalfHeight)};
        outline.draw(view, corner, opposite, {times.getSize(), notes.getSize()}, juce::Colour(outlineColour),
                     outlineThickness);
    }

    // The stretch the release would edit, in frames, while a gesture shows one.
    std::optional<std::pair<int, int>> getPreview() const
    {
        return previewShown ? std::optional<std::pair<int, int>>({previewStart, previewEnd}) : std::nullopt;
    }
    // The semitone the press chose.
    float getNote() const noexcept { return note; }

protected:
    // Puts the value on the slope this tool edits; only called for voiced pieces.
    virtual void applyValue(const std::shared_ptr<GraphObject>& object, float value)
    {
        if (Slope* slope = extract(object))
        {
            slope->start.setValue(value);
            slope->end.setValue(value);
        }
    }

    void setPage(const char* title, SidebarItems items)
    {
        page = std::make_unique<SidebarComponent>(title);
        for (auto& item : items)
            page->addItem(std::move(item.component), item.helpKey);
    }

    void begin(NoteObject*, float time, float pressNote) override
    {
        spanStart = spanEnd = frameAtTime(time);
        // Halves away from zero.
        note = std::round(pressNote);
    }

    void end() override
    {
        const bool hadPreview = previewShown;
        previewShown = false;
        workspace.graphView.repaintOpenGL();
        if (! hadPreview || previewStart == previewEnd)
            return;

        const auto before = graph->getSelectedObjects(graph->objects.begin(), graph->objects.end());
        GraphObjectList removed;
        GraphObjectList added;
        GraphObjectSelection after;
        for (const auto& object : graph->objects)
        {
            const std::int64_t first = object->startFrame;
            const std::int64_t last = object->getLastFrame();
            if (! object->voiced || last < previewStart || first > previewEnd)
                continue;
            if (first >= previewStart && last <= previewEnd)
            {
                auto copy = std::make_shared<GraphObject>(*object);
                applyValue(copy, note);
                added.push_back(copy);
                after.push_back(copy);
                removed.push_back(object);
                continue;
            }
            // A cut at the stretch's start keeps that frame outside it, so a note that reaches
            // only that frame has nothing inside and is left as it is.
            if (first < previewStart && last <= previewStart)
                continue;

            auto current = object;
            if (first < previewStart)
            {
                auto [outside, rest] = splitGraphObject(current, previewStart);
                added.push_back(outside);
                current = rest;
            }
            if (previewEnd < current->getLastFrame())
            {
                auto [inside, outside] = splitGraphObject(current, previewEnd);
                applyValue(inside, note);
                added.push_back(inside);
                after.push_back(inside);
                current = outside;
            }
            else
            {
                applyValue(current, note);
                after.push_back(current);
            }
            added.push_back(current);
            removed.push_back(object);
        }

        apply(std::make_unique<TargetNoteToolAction>(std::make_unique<RemoveGraphObjectsAction>(std::move(removed)),
                                                     std::make_unique<AddGraphObjectsAction>(std::move(added)),
                                                     std::make_unique<SelectionAction>(before, std::move(after))));
    }

    std::unique_ptr<SidebarComponent> page;

private:
    void updatePreview()
    {
        int candidateStart = spanStart;
        int candidateEnd = spanEnd;
        if (! snappingOff)
        {
            const auto& times = *workspace.timeRange;
            const auto pixelOf = [&times](std::int64_t frame) {
                return times.valueToPixel(static_cast<float>(frame) / static_cast<float>(GraphObject::framesPerSecond));
            };
            const float startPixel = pixelOf(spanStart);
            const float endPixel = pixelOf(spanEnd);
            std::optional<float> bestStart;
            std::optional<float> bestEnd;
            // In list order, so on equal distance the earlier note wins.
            for (const auto& object : graph->objects)
            {
                const float toStart = std::abs(pixelOf(object->startFrame) - startPixel);
                if (toStart <= snapPixels && (! bestStart || toStart < *bestStart))
                {
                    bestStart = toStart;
                    candidateStart = object->startFrame;
                }
                const float toEnd = std::abs(pixelOf(object->getLastFrame()) - endPixel);
                if (toEnd <= snapPixels && (! bestEnd || toEnd < *bestEnd))
                {
                    bestEnd = toEnd;
                    candidateEnd = static_cast<int>(object->getLastFrame());
                }
            }
        }
        previewStart = candidateStart;
        previewEnd = std::max(candidateStart, candidateEnd);
        previewShown = true;
        workspace.graphView.repaintOpenGL();
    }

    std::unique_ptr<juce::Drawable> icon;
    bool snappingOff = false;
    // Frames; start <= end.
    int spanStart = 0;
    int spanEnd = 0;
    float note = 0.0f;
    int previewStart = 0;
    int previewEnd = 0;
    bool previewShown = false;
    OutlineOverlay outline;
};
