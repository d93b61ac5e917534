#include "GraphData.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Frames of the host timeline per second of the recording's durations.
constexpr float framesPerSecond = static_cast<float>(graphFramesPerSecond);
// Seconds of one frame, for the corrector's steps.
constexpr float frameSeconds = 1.0f / framesPerSecond;
// Segments of one or two frames are always short enough to join (2.5 frames).
constexpr float shortestSegmentSeconds = 0.005f;
// Each segment's record needs at least its envelope's version and length.
constexpr juce::int64 smallestSegmentRecord = 8;

bool sameTuningSettings(const GraphDataMessage& a, const GraphDataMessage& b) noexcept
{
    // The transition time and the formant shift may change within one note.
    return a.targetNote == b.targetNote && a.retuneSpeed == b.retuneSpeed && a.correctionAmount == b.correctionAmount &&
           a.formantCorrection == b.formantCorrection;
}
} // namespace

GraphData::GraphData(std::shared_ptr<Settings> graphSettings) : settings(std::move(graphSettings))
{
    startTimer(timerIntervalMs);
}

GraphData::~GraphData()
{
    stopTimer();
    // Segments may outlive the graph in actions and views; none may call back into it.
    for (const auto& object : objects)
        object->removeChangeListener(this);
}

// ---- Listeners and selection

void GraphData::addListener(Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere(listener);
}

void GraphData::removeListener(Listener* listener)
{
    listeners.removeAllInstancesOf(listener);
}

void GraphData::addSelectionListener(SelectionListener* listener)
{
    if (listener != nullptr)
        selectionListeners.addIfNotAlreadyThere(listener);
}

void GraphData::removeSelectionListener(SelectionListener* listener)
{
    selectionListeners.removeAllInstancesOf(listener);
}

GraphObjectSelection GraphData::getSelectedObjects(GraphObjectList::const_iterator begin,
                                                   GraphObjectList::const_iterator end) const
{
    GraphObjectSelection selection;
    for (auto it = begin; it != end; ++it)
        if (*it != nullptr && (*it)->selected.getValue())
            selection.push_back(*it);
    return selection;
}

void GraphData::setSelection(GraphObjectList::const_iterator begin, GraphObjectList::const_iterator end,
                             const GraphObjectSelection& selection)
{
    for (auto it = begin; it != end; ++it)
        if (*it != nullptr && (*it)->selected.getValue())
            (*it)->selected.setValue(false);
    for (const auto& member : selection)
        if (auto object = member.lock())
            object->selected.setValue(true);
}

// ---- Finding segments

std::ptrdiff_t GraphData::indexOf(const GraphObject* object) const noexcept
{
    if (object == nullptr)
        return -1;
    const auto first =
        std::lower_bound(objects.begin(), objects.end(), object->startFrame,
                         [](const std::shared_ptr<GraphObject>& o, int32_t start) { return o->startFrame < start; });
    for (auto it = first; it != objects.end() && (*it)->startFrame == object->startFrame; ++it)
        if (it->get() == object)
            return it - objects.begin();
    // A segment whose start was moved while it sat in the list is still found.
    for (auto it = objects.begin(); it != objects.end(); ++it)
        if (it->get() == object)
            return it - objects.begin();
    return -1;
}

std::size_t GraphData::firstEndingAtOrAfter(int64_t frame) const noexcept
{
    const auto it =
        std::partition_point(objects.begin(), objects.end(),
                             [frame](const std::shared_ptr<GraphObject>& o) { return o->getLastFrame() < frame; });
    return static_cast<std::size_t>(it - objects.begin());
}

std::shared_ptr<GraphObject> GraphData::segmentAt(int64_t frame) const
{
    const std::size_t i = firstEndingAtOrAfter(frame);
    if (i < objects.size() && objects[i]->startFrame <= frame)
        return objects[i];
    return nullptr;
}

std::shared_ptr<GraphObject> GraphData::segmentBefore(const GraphObject& object) const
{
    const int64_t frame = static_cast<int64_t>(object.startFrame) - 1;
    const std::size_t i = firstEndingAtOrAfter(frame);
    if (i < objects.size() && objects[i].get() != &object && objects[i]->getLastFrame() == frame &&
        objects[i]->startFrame < object.startFrame)
        return objects[i];
    return nullptr;
}

// ---- Adding and removing

void GraphData::addObject(const std::shared_ptr<GraphObject>& object)
{
    if (object == nullptr)
        return;

    const int64_t first = object->startFrame;
    const int64_t last = object->getLastFrame();
    for (;;)
    {
        const std::size_t i = firstEndingAtOrAfter(first);
        if (i >= objects.size() || objects[i]->startFrame > last)
            break;
        removeObject(std::shared_ptr<GraphObject>(objects[i]));
    }

    const auto position =
        std::lower_bound(objects.begin(), objects.end(), object->startFrame,
                         [](const std::shared_ptr<GraphObject>& o, int32_t start) { return o->startFrame < start; });
    objects.insert(position, object);

    for (int i = 0; i < listeners.size(); ++i)
        listeners.getUnchecked(i)->objectAdded(object);

    queueRendered(*object);
    object->addChangeListener(this);
    handleChange(object);
}

void GraphData::removeObject(const std::shared_ptr<GraphObject>& object)
{
    if (object == nullptr)
        return;
    object->removeChangeListener(this);

    const std::ptrdiff_t index = indexOf(object.get());
    if (index < 0)
        return;
    // The caller's reference may be the list entry itself.
    const std::shared_ptr<GraphObject> removed = object;
    objects.erase(objects.begin() + index);

    for (int i = 0; i < listeners.size(); ++i)
        listeners.getUnchecked(i)->objectRemoved(removed);

    queueEmpty(*removed);
}

void GraphData::clear()
{
    for (const auto& object : objects)
        object->removeChangeListener(this);
    objects.clear();

    for (int i = 0; i < listeners.size(); ++i)
        listeners.getUnchecked(i)->objectsCleared();

    pending.requestFullRefresh();
}

// ---- Record

bool GraphData::serializeBody(juce::OutputStream& output)
{
    if (objects.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        return false;
    if (! output.writeInt(static_cast<int>(objects.size())))
        return false;
    for (const auto& object : objects)
        if (! object->writeTo(output))
            return false;
    return true;
}

int GraphData::deserializeBody(juce::InputStream& input)
{
    if (input.getNumBytesRemaining() < 4)
        return truncated;
    const int32_t count = input.readInt();

    // The history names segments this load replaces; undoing one would bring them back.
    clearHistory();
    clear();

    if (count < 0 || count > input.getNumBytesRemaining() / smallestSegmentRecord)
        return truncated;

    // Unvoiced frames cost memory but no bytes of the record. A segment holds at most a second
    // of them, which keeps the graph in proportion to the record's bytes; the longer rests of
    // earlier versions are counted over every record and checked against the allowance before
    // any of their further segments is made.
    GraphObjectList loaded;
    loaded.reserve(static_cast<std::size_t>(count));
    int64_t unheld = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        auto object = std::make_shared<GraphObject>(0, std::nullopt, 0.0f);
        if (const int result = object->readFrom(input); result != success)
        {
            clear();
            return result;
        }
        unheld += object->getUnheldFrames();
        if (unheld > maxUnheldFrames)
        {
            clear();
            return truncated;
        }
        loaded.push_back(std::move(object));
    }

    for (const auto& object : loaded)
    {
        const auto rest = object->takeUnheldFrames();
        addObject(object);
        for (const auto& piece : rest)
            addObject(piece);
    }
    return success;
}

void GraphData::clearHistory()
{
    openTransaction.reset();
    while (! redoStack.empty())
        redoStack.pop_back();
    while (! undoStack.empty())
        undoStack.pop_back();
    canUndo = false;
    canRedo = false;
}

void GraphData::mergeLastActions()
{
    if (undoStack.size() >= 2)
    {
        // Of two selection changes the newer one alone restores the selection before both. Any
        // other pair is chained: controls also call this to fold several edits of one kind.
        const Action<GraphData>* newest = undoStack[undoStack.size() - 1].get();
        const Action<GraphData>* below = undoStack[undoStack.size() - 2].get();
        if (dynamic_cast<const SelectionAction*>(newest) != nullptr &&
            dynamic_cast<const SelectionAction*>(below) != nullptr)
        {
            undoStack.erase(undoStack.end() - 2);
            return;
        }
    }
    TransactionManager<GraphData>::mergeLastActions();
}

// ---- Rendering

RenderedFrame GraphData::renderedFrame(const GraphObject& object, std::size_t index)
{
    RenderedFrame rendered;
    rendered.pitchFrame = object.frames[index];
    rendered.formantCorrection = object.voiced ? object.tuning.formantCorrection.getValue() / 100.0f : 0.0f;
    rendered.formantShift =
        object.formantShift.getValueAt(static_cast<int>(index), static_cast<int>(object.frames.size()));
    return rendered;
}

void GraphData::queueRendered(const GraphObject& object)
{
    // Only frames inside the tuner's window are kept, so only those are rendered.
    const int64_t start = object.startFrame;
    const int64_t from = std::max<int64_t>(start, pending.windowStart);
    const int64_t to = std::min<int64_t>(object.getLastFrame(), static_cast<int64_t>(pending.windowEnd) - 1);
    for (int64_t frame = from; frame <= to; ++frame)
        pending.add(static_cast<int32_t>(frame), renderedFrame(object, static_cast<std::size_t>(frame - start)));
}

void GraphData::queueEmpty(const GraphObject& object)
{
    const int64_t from = std::max<int64_t>(object.startFrame, pending.windowStart);
    const int64_t to = std::min<int64_t>(object.getLastFrame(), static_cast<int64_t>(pending.windowEnd) - 1);
    for (int64_t frame = from; frame <= to; ++frame)
        pending.add(static_cast<int32_t>(frame), RenderedFrame{});
}

bool GraphData::hasPitchChange(const GraphObject& object) noexcept
{
    const Tuning& tuning = object.tuning;
    return tuning.transitionTime.dirty || tuning.targetNote.dirty || tuning.retuneSpeed.dirty ||
           tuning.correctionAmount.dirty;
}

void GraphData::clearPitchChange(GraphObject& object) noexcept
{
    Tuning& tuning = object.tuning;
    tuning.transitionTime.dirty = false;
    tuning.targetNote.dirty = false;
    tuning.retuneSpeed.dirty = false;
    tuning.correctionAmount.dirty = false;
}

void GraphData::notifyChanged(const std::shared_ptr<GraphObject>& object)
{
    for (int i = 0; i < listeners.size(); ++i)
        listeners.getUnchecked(i)->objectChanged(object);
}

void GraphData::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    auto* object = dynamic_cast<GraphObject*>(source);
    const std::ptrdiff_t index = indexOf(object);
    if (index < 0)
        return;
    handleChange(std::shared_ptr<GraphObject>(objects[static_cast<std::size_t>(index)]));
}

void GraphData::handleChange(const std::shared_ptr<GraphObject>& object)
{
    bool rendered = false;
    // Without a corrector the pitch flags stay set: the edit is rendered once one arrives.
    if (object->voiced && corrector != nullptr && hasPitchChange(*object))
    {
        clearPitchChange(*object);
        renderFrom(object);
        rendered = true;
    }

    bool formantChanged = object->formantShift.dirty;
    object->formantShift.dirty = false;
    if (object->voiced)
    {
        formantChanged = formantChanged || object->tuning.formantCorrection.dirty;
        object->tuning.formantCorrection.dirty = false;
    }
    if (formantChanged && ! rendered && holds(object.get()))
    {
        queueRendered(*object);
        notifyChanged(object);
    }

    if (object->selected.dirty)
    {
        object->selected.dirty = false;
        for (int i = 0; i < selectionListeners.size(); ++i)
            selectionListeners.getUnchecked(i)->triggerAsyncUpdate();
    }
}

void GraphData::renderFrom(const std::shared_ptr<GraphObject>& object)
{
    const int hop = static_cast<int>(std::lround(sampleRate * frameSeconds));
    std::shared_ptr<GraphObject> current = object;
    bool firstPass = true;
    while (current != nullptr)
    {
        if (! firstPass && ! current->voiced)
            break;
        const std::ptrdiff_t index = indexOf(current.get());
        if (index < 0)
            break;

        // The correction goes on from where the adjacent note before ended.
        std::optional<PitchFrame> initial;
        if (index > 0)
        {
            const GraphObject& before = *objects[static_cast<std::size_t>(index - 1)];
            if (before.voiced && ! before.frames.empty() && before.getLastFrame() + 1 == current->startFrame)
                initial = before.frames.back();
        }
        if (! firstPass && ! initial)
            break;

        std::optional<float> previousEnd;
        if (! current->frames.empty())
            previousEnd = current->frames.back().correctedPitch;

        corrector->reset();
        corrector->setSettings(current);
        if (initial)
        {
            corrector->setInputNote(initial->pitch);
            corrector->setOutputNote(initial->correctedPitch);
        }
        const Slope& targetNote = current->tuning.targetNote;
        const float base = targetNote.start.getValue();
        const int count = static_cast<int>(current->frames.size());
        for (int k = 0; k < count; ++k)
        {
            PitchFrame& frame = current->frames[static_cast<std::size_t>(k)];
            corrector->setInputNote(frame.pitch);
            corrector->setTargetNote(base);
            const float offset = targetNote.getValueAt(k, count) - base;
            frame.correctedPitch = corrector->process(hop) + offset;
        }
        // The corrector must not keep a segment alive after it left the graph.
        corrector->setSettings(nullptr);

        queueRendered(*current);
        notifyChanged(current);

        std::optional<float> newEnd;
        if (! current->frames.empty())
            newEnd = current->frames.back().correctedPitch;
        if (newEnd == previousEnd)
            break;

        const std::ptrdiff_t now = indexOf(current.get());
        if (now < 0 || static_cast<std::size_t>(now) + 1 >= objects.size())
            break;
        current = objects[static_cast<std::size_t>(now) + 1];
        firstPass = false;
    }
}

void GraphData::setCorrector(std::unique_ptr<varnok_audio::BasicPitchCurveCorrector> newCorrector, float newSampleRate)
{
    corrector = std::move(newCorrector);
    sampleRate = newSampleRate;
    if (corrector == nullptr)
        return;

    // Edits made before there was a corrector still carry their flags.
    const GraphObjectList waiting = objects;
    for (const auto& object : waiting)
        if (object->voiced && hasPitchChange(*object) && holds(object.get()))
            handleChange(object);
}

// ---- Exchange with the graph tuner

void GraphData::timerCallback()
{
    drain();
    send();
}

void GraphData::drain()
{
    for (int i = 0; i < maxMessagesPerTick; ++i)
    {
        GraphDataMessage message;
        if (! inboundQueue.try_dequeue(message))
            break;
        if (message.kind == GraphDataMessage::detectedFrame)
            record(message);
        else if (message.kind == GraphDataMessage::windowMoved)
            moveWindow(message.frame);
    }
}

void GraphData::moveWindow(int32_t start)
{
    pending.moveWindow(start);
    for (const auto& object : objects)
    {
        if (object->startFrame >= pending.windowEnd)
            break;
        if (object->getLastFrame() < pending.windowStart)
            continue;
        queueRendered(*object);
    }
}

void GraphData::send()
{
    if (! pending.hasWork())
        return;
    auto batch = pending.prepareBatch(latestFrame);
    // A full queue means the tuner has not taken the last batch: everything waits for a tick.
    if (! outboundQueue.try_enqueue(std::move(batch.update)))
        return;
    pending.removeSent(batch);
}

// ---- Recording

void GraphData::record(const GraphDataMessage& message)
{
    const std::optional<GraphDataMessage> previous = previousDetectedFrame;
    previousDetectedFrame = message;
    latestFrame = message.frame;

    const std::shared_ptr<GraphObject> containing = segmentAt(message.frame);
    if (containing != nullptr && containing->voiced)
    {
        // Notes in the graph are never overwritten by playing over them.
        recordingObject.reset();
        if (auto before = segmentBefore(*containing))
            joinWithPreviousSegment(before, containing);
        return;
    }

    const bool hasPitch = message.pitch != 0.0f;
    // Only a segment the graph still holds is grown; one an edit removed stays as it was.
    // A long rest goes into several unvoiced segments, none longer than a record may claim.
    const bool continues =
        recordingObject != nullptr && previous.has_value() && holds(recordingObject.get()) &&
        (previous->pitch != 0.0f) == hasPitch &&
        static_cast<int64_t>(message.frame) == static_cast<int64_t>(previous->frame) + 1 &&
        (hasPitch ? sameTuningSettings(*previous, message)
                  : recordingObject->frames.size() < static_cast<std::size_t>(GraphObject::maxUnvoicedFrames));
    const std::vector<PitchFrame> frame{{message.pitch, message.correctedPitch}};
    if (continues)
    {
        // Growing into an unvoiced stretch recorded before replaces it, so segments never overlap.
        if (containing != nullptr && containing != recordingObject)
            removeObject(containing);
        recordingObject->addFrames(frame, true);
    }
    else
    {
        std::shared_ptr<GraphObject> segment;
        if (hasPitch)
        {
            std::optional<Tuning> tuning;
            tuning.emplace(nullptr, message.targetNote, message.transitionTime * 1000.0f, message.retuneSpeed * 1000.0f,
                           message.correctionAmount, message.formantCorrection);
            segment = std::make_shared<GraphObject>(message.frame, tuning, message.formantShift);
        }
        else
        {
            segment = std::make_shared<GraphObject>(message.frame, std::nullopt, 0.0f);
        }
        segment->addFrames(frame, true);
        addObject(segment);
        recordingObject = segment;
    }

    const std::shared_ptr<GraphObject> recording = recordingObject;
    const int64_t index = static_cast<int64_t>(message.frame) - recording->startFrame;
    if (index >= 0 && index < static_cast<int64_t>(recording->frames.size()))
        pending.add(message.frame, renderedFrame(*recording, static_cast<std::size_t>(index)));

    if (auto before = segmentBefore(*recording))
        joinWithPreviousSegment(before, recording);
}

void GraphData::joinWithPreviousSegment(const std::shared_ptr<GraphObject>& segment,
                                        const std::shared_ptr<GraphObject>& next)
{
    if (segment->closed)
        return;
    std::shared_ptr<GraphObject> previous = segmentBefore(*segment);
    if (previous == nullptr)
        return;
    segment->closed = true;

    // Each join leaves a segment that is examined against its own predecessor in turn. The run
    // of segments joined so far stands for that segment (it takes the voicing and tuning of its
    // first member), so the run is merged once at the end and a long chain costs one walk.
    GraphObjectList run{segment};
    std::size_t runFrames = segment->frames.size();
    const float timeTolerance = settings != nullptr ? settings->getTimeTolerance() : 0.0f;
    const float pitchTolerance = settings != nullptr ? settings->getPitchTolerance() : 0.0f;

    const auto joins = [&](const GraphObject& before)
    {
        const GraphObject& first = *run.back();
        const float duration = static_cast<float>(runFrames) / framesPerSecond;
        // An unvoiced segment never grows past what its record may claim.
        const bool fits = before.frames.size() + runFrames <= static_cast<std::size_t>(GraphObject::maxUnvoicedFrames);
        if (! before.voiced && first.voiced)
            return duration < shortestSegmentSeconds && ! next->voiced && fits;
        if (before.voiced && ! first.voiced)
            return false;
        if (! before.voiced && ! first.voiced)
            return fits;

        // Both voiced, so every member of the run is: its frames are theirs, in order.
        const float endNote = before.tuning.targetNote.end.getValue();
        const float startNote = first.tuning.targetNote.start.getValue();
        if (startNote == endNote)
            return true;
        if (next->voiced && next->tuning.targetNote.start.getValue() != endNote)
            return false;
        if (duration < std::max(timeTolerance, shortestSegmentSeconds))
            return true;
        const auto closerToStart = [&](const PitchFrame& f)
        { return std::abs(endNote - f.pitch) - std::abs(startNote - f.pitch) >= pitchTolerance; };
        for (auto member = run.rbegin(); member != run.rend(); ++member)
            if (std::any_of((*member)->frames.begin(), (*member)->frames.end(), closerToStart))
                return false;
        return true;
    };

    while (previous != nullptr && joins(*previous))
    {
        run.push_back(previous);
        runFrames += previous->frames.size();
        previous = segmentBefore(*previous);
    }
    if (run.size() == 1)
        return;

    const std::shared_ptr<GraphObject>& first = run.back();
    const auto merged = std::make_shared<GraphObject>(*first);
    std::vector<PitchFrame> appended;
    if (first->voiced)
    {
        appended.reserve(runFrames - first->frames.size());
        for (auto member = run.rbegin() + 1; member != run.rend(); ++member)
            appended.insert(appended.end(), (*member)->frames.begin(), (*member)->frames.end());
    }
    else
    {
        // A dropped stretch stays unvoiced: the graph tuner treats frames without a segment
        // differently from unvoiced ones.
        appended.resize(runFrames - first->frames.size());
    }
    merged->addFrames(appended, true);

    removeRun(run);
    addObject(merged);
    // Examined already: against the segment that stopped the walk, if there was one.
    merged->closed = previous != nullptr;
}

void GraphData::removeRun(const GraphObjectList& run)
{
    std::vector<const GraphObject*> leaving;
    leaving.reserve(run.size());
    for (const auto& member : run)
    {
        member->removeChangeListener(this);
        leaving.push_back(member.get());
    }
    std::sort(leaving.begin(), leaving.end());
    const auto isLeaving = [&](const std::shared_ptr<GraphObject>& o)
    { return std::binary_search(leaving.begin(), leaving.end(), o.get()); };
    objects.erase(std::remove_if(objects.begin(), objects.end(), isLeaving), objects.end());

    for (const auto& member : run)
    {
        for (int i = 0; i < listeners.size(); ++i)
            listeners.getUnchecked(i)->objectRemoved(member);
        queueEmpty(*member);
    }
}
