#pragma once
// The loudness overview of the recorded performance under the note graph: blocks reported by the
// audio thread through a lock-free queue, kept on the message thread as a list ordered by frame.
// Saved as the fourth chunk of the state block.

#include "BinarySerializable.h"
#include "GraphData.h"
#include "SpscQueue.h"
#include "WaveformInfo.h"

#include <juce_events/juce_events.h>

#include <vector>

class WaveformData : public varnok_audio::BinarySerializable, public juce::ChangeBroadcaster, private juce::Timer
{
public:
    // One block of 64 slots: room for 63 reports, and the queue never grows.
    static constexpr size_t queueCapacity = 63;
    static constexpr int maxRecordsPerTick = 250;
    static constexpr int tickMilliseconds = 100;
    // Envelope and body of one saved WaveformInfo; no valid record is shorter.
    static constexpr juce::int64 savedRecordSize = 8 + 12;
    // One block per 100 ms (50 frames) of the note graph's longest session.
    static constexpr juce::int64 largestRecordBytes = 8 + 4 + GraphData::longestSessionFrames / 50 * savedRecordSize;

    WaveformData();
    ~WaveformData() override;

    int getVersion() const override { return 0; }
    // Both run under the message thread's access: hosts may save and restore from their own
    // threads, and records belongs to the message thread.
    bool serializeBody(juce::OutputStream& output) override;
    int deserializeBody(juce::InputStream& input) override;

    // Empties records and tells the listeners.
    void clear();

    // Message thread: moves up to 250 queued reports into records.
    void timerCallback() override;

    // Single producer (the audio thread), single consumer (the timer).
    moodycamel::ReaderWriterQueue<WaveformInfo> queue{queueCapacity};

    // Ascending by frame, at most one record per frame. Written only on the message thread (or
    // under its lock); the graph view reads it there.
    std::vector<WaveformInfo> records;
};
