#pragma once
// The graph tuner's window onto the note graph: 300,000 rendered frames around the play position,
// filled from the note graph's batches. Audio thread only, apart from construction.

#include "GraphDataExchange.h"

#include <memory>
#include <vector>

class GraphData;

class GraphDataClient
{
public:
    // How often the message thread frees the batches the window has used.
    static constexpr int releaseIntervalMs = 100;

    explicit GraphDataClient(std::shared_ptr<GraphData> graphData);
    ~GraphDataClient();

    GraphDataClient(const GraphDataClient&) = delete;
    GraphDataClient& operator=(const GraphDataClient&) = delete;

    // Takes at most 10 batches from the note graph into the window.
    void applyUpdates() noexcept;

    // Moves the window when frame leaves its middle half (or it was never placed) and tells the
    // note graph. Entries of frames in both windows keep their values.
    void placeWindow(int64_t frame) noexcept;

    // Reports one frame to the recording; a message that finds the queue full is lost.
    void reportFrame(const GraphDataMessage& message) noexcept;

    // The entry of a frame inside the window, else null.
    const RenderedFrame* frameAt(int64_t frame) const noexcept;

    bool contains(int64_t frame) const noexcept
    {
        return frame >= windowStart && frame < windowStart + graphWindowFrames;
    }
    int32_t getWindowStart() const noexcept { return windowStart; }
    bool isWindowPlaced() const noexcept { return windowPlaced; }

    // The nearest frame to frame (searching j - 1, j + 1, j - 2, ...) inside the window that holds a
    // voiced note, or null; constant time per call whatever the window's size.
    const RenderedFrame* nearestVoicedFrame(int64_t frame) const noexcept;

private:
    struct Entry
    {
        RenderedFrame rendered;
        // The entry counts only for this frame and generation: a moved window or a full refresh
        // leaves old entries behind without touching them.
        int64_t frame = -1;
        uint32_t generation = 0;
    };
    struct Block
    {
        int64_t block = -1;
        uint32_t generation = 0;
        uint32_t voiced = 0;
    };
    static constexpr int64_t blockFrames = 64;
    static constexpr int64_t numBlocks = graphWindowFrames / blockFrames + 2;

    static bool isVoiced(const RenderedFrame& r) noexcept { return r.pitchFrame && r.pitchFrame->pitch != 0.0f; }
    const Entry* validEntry(int64_t frame) const noexcept;
    void write(int64_t frame, const RenderedFrame& rendered) noexcept;
    // Marks frames [from, to) empty; they have left the window.
    void forgetFrames(int64_t from, int64_t to) noexcept;
    uint32_t voicedIn(int64_t block) const noexcept;
    // Distance to the nearest voiced frame on one side, searching at most maxDistance; 0 if none.
    int64_t nearestVoicedDistance(int64_t frame, int direction, int64_t maxDistance) const noexcept;

    std::vector<Entry> entries;
    std::vector<Block> blocks;
    uint32_t generation = 1;
    int32_t windowStart = 0;
    bool windowPlaced = false;
    GraphDataUpdate update;
    std::shared_ptr<GraphData> graphData;

    // Spent batches go back to the message thread to be freed there, never on the audio thread.
    moodycamel::ReaderWriterQueue<GraphDataUpdate, 16> spentUpdates{16};
    class Releaser;
    std::unique_ptr<Releaser> releaser;
};
