#pragma once
// The note graph: the recorded segments in start-frame order, the undo history of their edits,
// the listeners that follow them, their saved record, and the exchange with the graph tuner
// (detected frames in, rendered frames out). Message thread only, apart from the two queues;
// a host that loads state elsewhere holds the message-manager lock around the load.

#include "BasicPitchCurveCorrector.h"
#include "BinarySerializable.h"
#include "FrameUpdateBuffer.h"
#include "GraphDataExchange.h"
#include "GraphObject.h"
#include "GraphObjectList.h"
#include "GraphObjectSelection.h"
#include "SelectionAction.h"
#include "TransactionManager.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <optional>

class GraphData : public varnok_audio::BinarySerializable,
                  public TransactionManager<GraphData>,
                  public juce::Timer,
                  public juce::ChangeListener
{
public:
    // Called synchronously, in the order the listeners were added.
    class Listener
    {
    public:
        virtual void objectAdded(const std::shared_ptr<GraphObject>& object) = 0;
        virtual void objectRemoved(const std::shared_ptr<GraphObject>& object) = 0;
        virtual void objectChanged(const std::shared_ptr<GraphObject>& object) = 0;
        virtual void objectsCleared() = 0;
        virtual ~Listener() = default;
    };

    // The recording's join tolerances, read whenever a segment closes; the parameter set
    // implements it.
    class Settings
    {
    public:
        virtual ~Settings() = default;
        // Semitones.
        virtual float getPitchTolerance() const = 0;
        // Seconds.
        virtual float getTimeTolerance() const = 0;
    };

    // Hears once, later on the message thread, about any number of selection changes made in
    // between.
    class SelectionListener : public juce::AsyncUpdater
    {
    public:
        virtual void selectionChanged() = 0;
        void handleAsyncUpdate() override { selectionChanged(); }
    };

    // Rendered frames go out every tick.
    static constexpr int timerIntervalMs = 100;
    // Inbound messages handled per tick: five times what the graph tuner reports.
    static constexpr int maxMessagesPerTick = 250;

    // Frames that the long unvoiced records of earlier versions may claim in all beyond the
    // second each of their segments holds: 30 minutes of rest, as much as an hour-long session
    // sung half the time holds. A segment of 500 frames takes about 12 KB (4 KB of frames, 8 KB of
    // parts), so the allowance costs 22 MB, what recording that much rest costs now. A graph
    // record claiming more is refused like a damaged one.
    static constexpr int64_t maxUnheldFrames = int64_t{30} * 60 * GraphObject::framesPerSecond;
    // The session that allowance is sized for: an hour.
    static constexpr int64_t longestSessionFrames = 2 * maxUnheldFrames;
    // The record of that session at its densest: every frame voiced, in notes as short as 20 ms,
    // each with its parts (about 160 bytes); a sung hour takes about 16 MB. Saved states are read
    // against this bound before anything is allocated for them.
    static constexpr int64_t shortestNoteFrames = 10;
    static constexpr int64_t largestNoteOverheadBytes = 160;
    static constexpr int64_t largestRecordBytes =
        8 + 4 + longestSessionFrames * 8 + longestSessionFrames / shortestNoteFrames * largestNoteOverheadBytes;

    // Selection changes committed in a row fold into one undo step (see mergeLastActions).
    using SelectionActionType = SelectionAction;

    // Without settings both tolerances are 0.
    explicit GraphData(std::shared_ptr<Settings> settings);
    ~GraphData() override;

    int getVersion() const override { return 0; }
    bool serializeBody(juce::OutputStream& output) override;
    // Replacing the segments also drops the undo and redo history and any open transaction,
    // which name the segments replaced.
    int deserializeBody(juce::InputStream& input) override;

    // Of two selection changes in a row only the newer stays on the undo stack; any other action
    // below one is chained with it.
    void mergeLastActions() override;

    // A segment in the graph changed: re-renders, re-queues or tells the selection listeners.
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    // Drains the graph tuner's reports, then sends what is pending.
    void timerCallback() override;

    // Takes over the corrector that re-renders edited notes, with the host's sample rate. Edits
    // made while there was none are rendered now.
    void setCorrector(std::unique_ptr<varnok_audio::BasicPitchCurveCorrector> newCorrector, float newSampleRate);
    bool hasCorrector() const noexcept { return corrector != nullptr; }

    // Without duplicates; a listener removes itself before it is destroyed.
    void addListener(Listener* listener);
    void removeListener(Listener* listener);
    void addSelectionListener(SelectionListener* listener);
    void removeSelectionListener(SelectionListener* listener);

    // Removes every segment that meets the new one's frames first, so added segments never
    // overlap.
    void addObject(const std::shared_ptr<GraphObject>& object);
    // A segment that is not in the graph only stops being listened to.
    void removeObject(const std::shared_ptr<GraphObject>& object);
    // Empties the graph and refreshes the graph tuner's whole table; the undo history stays.
    void clear();

    GraphObjectSelection getSelectedObjects(GraphObjectList::const_iterator begin,
                                            GraphObjectList::const_iterator end) const;
    // Deselects every segment of the range, then selects the members of selection still alive.
    void setSelection(GraphObjectList::const_iterator begin, GraphObjectList::const_iterator end,
                      const GraphObjectSelection& selection);

    const FrameUpdateBuffer& getPending() const noexcept { return pending; }
    int32_t getLatestFrame() const noexcept { return latestFrame; }
    const std::shared_ptr<GraphObject>& getRecordingObject() const noexcept { return recordingObject; }

    // Detected frames and window moves from the graph tuner.
    GraphDataInboundQueue inboundQueue{graphDataInboundCapacity};
    // Rendered frame batches for the graph tuner: room for one.
    GraphDataOutboundQueue outboundQueue{1};

private:
    std::shared_ptr<Settings> settings;

public:
    // Ordered by startFrame. Views, tools and actions read it directly.
    GraphObjectList objects;

private:
    // Pitch-related edits, which the corrector renders.
    static bool hasPitchChange(const GraphObject& object) noexcept;
    static void clearPitchChange(GraphObject& object) noexcept;

    // Position in objects by identity, or -1.
    std::ptrdiff_t indexOf(const GraphObject* object) const noexcept;
    bool holds(const GraphObject* object) const noexcept { return indexOf(object) >= 0; }
    // The first segment whose last frame is at or after frame (end of the list when none).
    std::size_t firstEndingAtOrAfter(int64_t frame) const noexcept;
    // The segment that holds frame, or null.
    std::shared_ptr<GraphObject> segmentAt(int64_t frame) const;
    // The segment that ends right before object and starts before it, or null.
    std::shared_ptr<GraphObject> segmentBefore(const GraphObject& object) const;

    static RenderedFrame renderedFrame(const GraphObject& object, std::size_t index);
    void queueRendered(const GraphObject& object);
    void queueEmpty(const GraphObject& object);

    void handleChange(const std::shared_ptr<GraphObject>& object);
    void renderFrom(const std::shared_ptr<GraphObject>& object);
    void notifyChanged(const std::shared_ptr<GraphObject>& object);
    void clearHistory();

    void drain();
    void send();
    void moveWindow(int32_t start);
    void record(const GraphDataMessage& message);
    void joinWithPreviousSegment(const std::shared_ptr<GraphObject>& segment, const std::shared_ptr<GraphObject>& next);
    // Takes the joined segments out of the list in one pass, telling the listeners of each.
    void removeRun(const GraphObjectList& run);

    FrameUpdateBuffer pending;
    // The newest detected frame (its kind is not used).
    std::optional<GraphDataMessage> previousDetectedFrame;
    int32_t latestFrame = 0;
    juce::Array<Listener*> listeners;
    juce::Array<SelectionListener*> selectionListeners;
    std::shared_ptr<GraphObject> recordingObject;
    std::unique_ptr<varnok_audio::BasicPitchCurveCorrector> corrector;
    float sampleRate = 0.0f;
};
