#pragma once
// Lays one straight line across the selected slopes, from the first note's first frame to the
// last note's last frame, and puts every slope's ends on it. One end of the line is the given
// value, the other keeps the outermost slope's value there. Notes between them that are not in
// the edit stay as they are, so a gap simply interrupts the line.

#include "SlopeResettingAction.h"

template <Extractor<Slope> extract> class MultiSlopeAction : public SlopeResettingAction<extract>
{
public:
    MultiSlopeAction(const OriginalValueMap<Slope>& values, float lineValue, bool atLineStart)
        : SlopeResettingAction<extract>(values), value(lineValue), atStart(atLineStart)
    {
    }

    void perform(GraphData&) override
    {
        const auto& values = this->savedValues;
        std::shared_ptr<GraphObject> first;
        for (auto it = values.begin(); it != values.end() && first == nullptr; ++it)
            if (auto object = it->first.lock(); object != nullptr && extract(object) != nullptr)
                first = object;
        std::shared_ptr<GraphObject> last;
        for (auto it = values.rbegin(); it != values.rend() && last == nullptr; ++it)
            if (auto object = it->first.lock(); object != nullptr && extract(object) != nullptr)
                last = object;
        if (first == nullptr || last == nullptr)
            return;

        const auto firstFrame = static_cast<float>(first->startFrame);
        const auto lastFrame = static_cast<float>(last->getLastFrame());
        const float lineStart = atStart ? value : extract(first)->start.getValue();
        const float lineEnd = atStart ? extract(last)->end.getValue() : value;
        const auto lineAt = [&](float frame)
        {
            // A line over one single frame is its start value.
            if (lastFrame <= firstFrame)
                return lineStart;
            const float u = (frame - firstFrame) / (lastFrame - firstFrame);
            return (1.0f - u) * lineStart + u * lineEnd;
        };

        for (const auto& entry : values)
        {
            const auto object = entry.first.lock();
            Slope* slope = object != nullptr ? extract(object) : nullptr;
            if (slope == nullptr)
                continue;
            slope->start.setValue(lineAt(static_cast<float>(object->startFrame)));
            slope->end.setValue(lineAt(static_cast<float>(object->getLastFrame())));
        }
    }

    // The line is laid by perform as a whole.
    void apply(Slope&) override {}

    const float value;
    const bool atStart;
};
