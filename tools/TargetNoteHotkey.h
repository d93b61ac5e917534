#pragma once
// M puts the selected notes on the semitone under the mouse (on its exact pitch with shift); with
// nothing selected, the note whose time span holds the mouse's time, however far above or below
// it the mouse is.

#include "FrameAtTime.h"
#include "Hotkey.h"
#include "HotkeyPointer.h"
#include "TargetNoteAction.h"

#include <cmath>

template <Extractor<Slope> extract> class TargetNoteHotkey : public Hotkey<TargetNoteAction<extract>>
{
public:
    explicit TargetNoteHotkey(const HotkeyPointer& mouse) : pointer(mouse) {}

    bool matches(const juce::KeyPress& key) const override { return HotkeyBase::lowercaseCharacter(key) == 'm'; }

    // Never null; with no note to move it has no effect.
    std::unique_ptr<TargetNoteAction<extract>> createAction(const juce::KeyPress& key,
                                                            std::shared_ptr<GraphData>& graph, bool) override
    {
        const auto position = pointer.getGraphPosition();
        const float note = key.getModifiers().isShiftDown() ? position.y : std::round(position.y);

        const auto& objects = graph->objects;
        auto originals = SlopeResettingAction<extract>::collectOriginals(objects);
        if (graph->getSelectedObjects(objects.begin(), objects.end()).empty())
        {
            const int frame = frameAtTime(position.x);
            for (const auto& object : objects)
            {
                if (object->startFrame > frame || object->getLastFrame() < frame)
                    continue;
                // The search ends at the first segment there, voiced or not.
                if (const Slope* slope = extract(object))
                    originals.emplace(object, *slope);
                break;
            }
        }
        return std::make_unique<TargetNoteAction<extract>>(originals, note);
    }

private:
    const HotkeyPointer& pointer;
};
