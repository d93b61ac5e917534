#pragma once
// The rendered frames the note graph has not yet sent to the graph tuner, the request to empty
// the tuner's whole table first, and the tuner's window as the note graph last heard of it.
// Message thread only.

#include "GraphDataExchange.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class FrameUpdateBuffer
{
public:
    // Records in one batch: 2,500 frames every 100 ms refill the whole window in 12 seconds.
    static constexpr std::size_t maxBatchFrames = 2500;

    // The next batch and where its updates sit in the compacted pending list.
    struct Batch
    {
        GraphDataUpdate update;
        std::size_t first = 0;
        std::size_t last = 0;
    };

    // Keeps the record only for a frame inside the window; the tuner could not hold others.
    void add(int32_t frame, const RenderedFrame& rendered);

    bool isInWindow(int64_t frame) const noexcept { return frame >= windowStart && frame < windowEnd; }

    // Whether a tick has something to send.
    bool hasWork() const noexcept { return fullRefresh || ! updates.empty(); }

    // The window now starts at start, with its length kept. Everything pending is dropped and the
    // tuner's table is to be emptied before it refills.
    void moveWindow(int32_t start);

    // Drops the pending records and asks for the tuner's table to be emptied.
    void requestFullRefresh();

    // Orders the pending records by frame, keeps only the newest per frame and picks the batch:
    // all of them in frame order, or the maxBatchFrames nearest latestFrame, nearest first.
    Batch prepareBatch(int32_t latestFrame);

    // The batch reached the tuner: its records and the refresh request are done.
    void removeSent(const Batch& batch);

    bool fullRefresh = false;
    std::vector<FrameUpdate> updates;
    int32_t windowStart = 0;
    // Exclusive.
    int32_t windowEnd = graphWindowFrames;

private:
    void compact();
};
