/*
 * Builds the action chains for joining and cutting notes without touching the graph itself. Gluing
 * first finds runs of neighbouring voiced segments, then makes one copy per run that takes over
 * all its frames, and finally sets the copies' target notes from a single line. Splitting makes
 * two copies of a segment and trims them from opposite ends. The originals stay unmodified inside
 * the removal action, which is what lets undo put them back.
 */
#include "GlueAndSplit.h"

#include "GraphData.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace
{
bool follows(const GraphObject& next, const GraphObject& previous) noexcept
{
    return static_cast<int64_t>(next.startFrame) == previous.getLastFrame() + 1;
}

// The anchor's target line, extended over any frame.
struct TargetLine
{
    explicit TargetLine(const GraphObject& anchor)
        : firstFrame(anchor.startFrame), length(static_cast<int64_t>(anchor.frames.size())),
          startNote(anchor.tuning.targetNote.start.getValue()), endNote(anchor.tuning.targetNote.end.getValue())
    {
    }

    float at(int64_t frame) const noexcept
    {
        // A one-frame anchor has no slope, and the division below would be by zero.
        if (length - 1 == 0)
            return startNote;
        // An anchor of 11 frames from frame 100, running from 60 to 62, gives 62 at frame 110 and
        // 64 at frame 120.
        return startNote +
               (endNote - startNote) * static_cast<float>(frame - firstFrame) / static_cast<float>(length - 1);
    }

    int64_t firstFrame;
    int64_t length;
    float startNote;
    float endNote;
};
} // namespace

namespace
{
std::unique_ptr<GlueAction> buildGlueAction(const std::shared_ptr<GraphData>& data, const NoteObjectBase* pressed,
                                            bool onlyWhenJoining)
{
    if (data == nullptr)
        return nullptr;

    std::shared_ptr<GraphObject> anchor;
    // Stays true without a pressed voiced note, and then the selection alone decides. Pressing an
    // unselected voiced note turns it off, so that only this note can start a run.
    bool selectionMode = true;
    if (pressed != nullptr && pressed->object != nullptr && pressed->object->voiced)
    {
        anchor = pressed->object;
        selectionMode = anchor->selected.getValue();
    }

    const GraphObjectList objects = data->objects;
    const GraphObjectSelection selectionBefore = data->getSelectedObjects(data->objects.begin(), data->objects.end());
    const std::size_t selectedCount = selectionBefore.size();
    if (objects.empty())
        return nullptr;

    // The runs, each as its first and last index.
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t i = 0; i + 1 < objects.size(); ++i)
    {
        const auto& o = objects[i];
        if (! o->voiced)
            continue;
        if (selectionMode)
        {
            if (! o->selected.getValue())
                continue;
            // Without a pressed voiced note, the start of the first run supplies the target line.
            if (anchor == nullptr)
                anchor = o;
        }
        else if (o != anchor)
        {
            continue;
        }

        std::size_t last = i;
        while (last + 1 < objects.size())
        {
            const auto& m = objects[last];
            const auto& x = objects[last + 1];
            // A gap in the frames or an unvoiced segment ends the run, even if selected notes
            // follow.
            if (! follows(*x, *m) || ! x->voiced)
                break;
            if (x->selected.getValue())
            {
                ++last;
                continue;
            }
            // An unselected neighbour ends the run but may still be its last member. With only A
            // selected, A takes in the following B. With A and B selected, the run stops at B and
            // leaves C alone, since the selection already says what to join.
            if (! (selectedCount >= 2 && m->selected.getValue()))
                ++last;
            break;
        }
        runs.emplace_back(i, last);
        // The loop goes on behind the run, so no segment belongs to two runs.
        i = last;
    }
    if (onlyWhenJoining &&
        std::none_of(runs.begin(), runs.end(), [](const auto& run) { return run.second > run.first; }))
        return nullptr;

    GraphObjectList removed;
    GraphObjectList added;
    GraphObjectSelection selectionAfter;
    // Every run has an anchor: it is the pressed note or the first run's start.
    const std::optional<TargetLine> line = runs.empty() ? std::nullopt : std::optional<TargetLine>(*anchor);
    for (const auto& [first, last] : runs)
    {
        // The copy starts as the first member, so the joined note keeps that member's start frame
        // and its settings other than the target note.
        auto glued = std::make_shared<GraphObject>(*objects[first]);
        removed.push_back(objects[first]);
        for (std::size_t member = first + 1; member <= last; ++member)
        {
            glued->addFrames(objects[member]->frames, true);
            removed.push_back(objects[member]);
        }

        // Set only after all frames are appended, because getLastFrame must give the end of the
        // whole joined note.
        glued->tuning.targetNote.start.setValue(line->at(glued->startFrame));
        glued->tuning.targetNote.end.setValue(line->at(glued->getLastFrame()));

        added.push_back(glued);
        selectionAfter.push_back(glued);
    }

    // The order matters both ways: the old notes leave before the joined ones enter, and undo runs
    // backwards from the selection to the return of the old notes.
    return std::make_unique<GlueAction>(std::make_unique<RemoveGraphObjectsAction>(std::move(removed)),
                                        std::make_unique<AddGraphObjectsAction>(std::move(added)),
                                        std::make_unique<SelectionAction>(selectionBefore, selectionAfter));
}
} // namespace

std::unique_ptr<GlueAction> createGlueAction(const std::shared_ptr<GraphData>& data, const NoteObjectBase* pressed)
{
    return buildGlueAction(data, pressed, false);
}

std::unique_ptr<GlueAction> createJoiningGlueAction(const std::shared_ptr<GraphData>& data,
                                                    const NoteObjectBase* pressed)
{
    return buildGlueAction(data, pressed, true);
}

std::unique_ptr<SplitAction> createSplitAction(int frame, const NoteObjectBase* pressed)
{
    if (pressed == nullptr || pressed->object == nullptr)
        return nullptr;
    const auto& object = pressed->object;
    const int64_t first = object->startFrame;
    // For a segment over frames 100 to 109 this accepts 101 to 108, so neither half can end up
    // empty.
    if (! (first < frame && frame < object->getLastFrame()))
        return nullptr;

    auto [before, after] = splitGraphObject(object, frame);
    return std::make_unique<SplitAction>(std::make_unique<RemoveGraphObjectsAction>(GraphObjectList{object}),
                                         std::make_unique<AddGraphObjectsAction>(GraphObjectList{before, after}));
}

std::pair<std::shared_ptr<GraphObject>, std::shared_ptr<GraphObject>>
splitGraphObject(const std::shared_ptr<GraphObject>& object, int frame)
{
    const int64_t start = object->startFrame;
    const int64_t count = static_cast<int64_t>(object->frames.size());

    auto first = std::make_shared<GraphObject>(*object);
    auto second = std::make_shared<GraphObject>(*object);
    // With start 100, 10 frames and a cut at 103, 6 frames go from the end of the first copy and 4
    // from the front of the second, leaving 100 to 103 and 104 to 109.
    first->removeFrames(static_cast<int>(start + count - frame - 1), true);
    second->removeFrames(static_cast<int>(frame - start + 1), false);

    const float startNote = object->tuning.targetNote.start.getValue();
    const float endNote = object->tuning.targetNote.end.getValue();
    const float n = static_cast<float>(count);
    const float k = static_cast<float>(frame - start + 1);
    // Only the two ends at the cut are set. In the same example k is 4 and n is 10, so a line from
    // 60 to 70 ends the first half at 64 and starts the second at 65, one frame's step further on.
    first->tuning.targetNote.end.setValue(startNote * (1.0f - k / n) + endNote * (k / n));
    second->tuning.targetNote.start.setValue(startNote * (1.0f - (k + 1.0f) / n) + endNote * ((k + 1.0f) / n));

    first->selected.setValue(false);
    return {first, second};
}
