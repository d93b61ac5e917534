#pragma once
// The slope tool tilts the selected notes' slopes (the target note, or the formant shift in
// formant editing) by dragging one of their ends up or down: the start when the press lies
// nearer the pressed note's first frame than its last, else the end. The vertical movement is
// added to that end of every selected slope, in whole semitones unless shift is held. Where line
// mode is allowed (the target note), alt instead lays one straight line across the selection,
// its dragged end at the pointer's semitone and its other end where the outermost slope has it.

#include "ChainedAction.h"
#include "FrameAtTime.h"
#include "MultiSlopeAction.h"
#include "NoteObject.h"
#include "SlopeAction.h"
#include "SlopeResettingActionTool.h"
#include "ToolIcons.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

template <Extractor<Slope> extract>
using SlopeToolAction = ChainedAction<GraphData, SlopeAction<extract>, MultiSlopeAction<extract>>;

template <Extractor<Slope> extract> class SlopeTool : public SlopeResettingActionTool<SlopeToolAction<extract>, extract>
{
public:
    using ToolAction = SlopeToolAction<extract>;
    using Base = SlopeResettingActionTool<ToolAction, extract>;

    SlopeTool(std::shared_ptr<GraphData> graphToEdit, Workspace& workspaceToUse, juce::String helpKeyToShow,
              bool allowLineMode)
        : Base(std::move(graphToEdit), workspaceToUse), icon(tool_icons::slopeParallelogram()),
          lineModeAllowed(allowLineMode), helpKey(std::move(helpKeyToShow))
    {
    }

    ~SlopeTool() override = default;

    std::unique_ptr<juce::Drawable> getIcon() const override { return icon != nullptr ? icon->createCopy() : nullptr; }
    juce::String getHelpKey() const override { return helpKey; }

    void mouseDrag(const juce::ModifierKeys&, float, float pressNoteNow, float, float note) override
    {
        pressNote = pressNoteNow;
        currentNote = note;
        updateAction();
    }

    void modifierKeysChanged(const juce::ModifierKeys& modifiers) override
    {
        snap = ! modifiers.isShiftDown();
        lineMode = modifiers.isAltDown();
        if (this->isInGesture())
            updateAction();
    }

    // Whether this gesture moves the slopes' starts (else their ends).
    bool movesStart() const noexcept { return atStart; }

protected:
    void objectPressed(NoteObject* pressed, float time, float) override
    {
        if (pressed == nullptr || pressed->object == nullptr)
            return;
        const std::int64_t frame = frameAtTime(time);
        const auto& object = *pressed->object;
        // A press exactly in the middle moves the end.
        atStart = frame - object.startFrame < object.getLastFrame() - frame;
    }

    // Every step builds its action afresh from the slopes recorded at the press.
    void updateAction()
    {
        if (lineModeAllowed && lineMode)
        {
            const float value = snap ? std::round(currentNote) : currentNote;
            this->apply(std::make_unique<ToolAction>(
                nullptr, std::make_unique<MultiSlopeAction<extract>>(this->originalValues, value, atStart)));
            return;
        }
        const float delta = snap ? std::round(currentNote - pressNote) : currentNote - pressNote;
        this->apply(std::make_unique<ToolAction>(
            std::make_unique<SlopeAction<extract>>(this->originalValues, delta, atStart), nullptr));
    }

private:
    std::unique_ptr<juce::Drawable> icon;
    const bool lineModeAllowed;
    juce::String helpKey;
    float pressNote = 0.0f;
    float currentNote = 0.0f;
    bool snap = true;
    bool atStart = false;
    bool lineMode = false;
};
