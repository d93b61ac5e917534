#pragma once
// Puts both ends of each selected note's slope on one note. Setting the note a slope already has
// still counts as an edit: the user asked for it.

#include "SlopeResettingAction.h"

template <Extractor<Slope> extract> class TargetNoteAction : public SlopeResettingAction<extract>
{
public:
    TargetNoteAction(const OriginalValueMap<Slope>& values, float newNote)
        : SlopeResettingAction<extract>(values), note(newNote)
    {
    }

    void apply(Slope& slope) override
    {
        slope.start.setValue(note);
        slope.end.setValue(note);
    }

    const float note;
};
