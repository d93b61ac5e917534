/*
 * Keeps a sliding window of rendered frames for lookup by frame number, fed by batches from the
 * graph data's outbound queue. A frame lives in the slot given by its number modulo the window
 * length, and counts only while the frame number and generation stored there both match. A
 * parallel table counts voiced frames per block, which lets the nearest-voiced search jump over
 * silent stretches. Window moves and detected frames travel back through the inbound queue, and
 * used batches go to a timer that frees their storage.
 */
#include "GraphDataClient.h"

#include "GraphData.h"

#include <juce_events/juce_events.h>

#include <algorithm>

// Empties the hand-back queue on the message thread, so the thread that applies updates doesn't
// have to free frame lists.
class GraphDataClient::Releaser : private juce::Timer
{
public:
    explicit Releaser(GraphDataClient& client) : owner(client) { startTimer(releaseIntervalMs); }
    ~Releaser() override { stopTimer(); }

private:
    void timerCallback() override
    {
        GraphDataUpdate spent;
        while (owner.spentUpdates.try_dequeue(spent))
            spent = {};
    }

    GraphDataClient& owner;
};

GraphDataClient::GraphDataClient(std::shared_ptr<GraphData> data)
    : entries(static_cast<std::size_t>(graphWindowFrames)), blocks(static_cast<std::size_t>(numBlocks)),
      graphData(std::move(data)), releaser(std::make_unique<Releaser>(*this))
{
}

// Defined here because destroying the owned Releaser needs its complete type.
GraphDataClient::~GraphDataClient() = default;

const GraphDataClient::Entry* GraphDataClient::validEntry(int64_t frame) const noexcept
{
    if (! contains(frame))
        return nullptr;
    const Entry& e = entries[static_cast<std::size_t>(frame % graphWindowFrames)];
    return e.frame == frame && e.generation == generation ? &e : nullptr;
}

// A block slot left over from another block or an older generation reads as 0, so searches skip
// it.
uint32_t GraphDataClient::voicedIn(int64_t block) const noexcept
{
    const Block& b = blocks[static_cast<std::size_t>(block % numBlocks)];
    return b.block == block && b.generation == generation ? b.voiced : 0;
}

// The caller checks that the frame is inside the window; a frame outside would evict the one
// sharing its slot.
void GraphDataClient::write(int64_t frame, const RenderedFrame& rendered) noexcept
{
    Entry& e = entries[static_cast<std::size_t>(frame % graphWindowFrames)];
    // Must be read before the entry is overwritten. It keeps the block count right on repeats:
    // voiced over voiced adds nothing, unvoiced over voiced subtracts one.
    const bool wasVoiced = e.frame == frame && e.generation == generation && isVoiced(e.rendered);
    e.rendered = rendered;
    e.frame = frame;
    e.generation = generation;

    const int64_t blockIndex = frame / blockFrames;
    Block& b = blocks[static_cast<std::size_t>(blockIndex % numBlocks)];
    if (b.block != blockIndex || b.generation != generation)
    {
        b.block = blockIndex;
        b.generation = generation;
        b.voiced = 0;
    }
    const bool nowVoiced = isVoiced(rendered);
    if (nowVoiced && ! wasVoiced)
        ++b.voiced;
    else if (! nowVoiced && wasVoiced && b.voiced > 0)
        --b.voiced;
}

// Covers from up to but not including to. The -1 marks can't match, since window frames are never
// negative.
void GraphDataClient::forgetFrames(int64_t from, int64_t to) noexcept
{
    for (int64_t f = from; f < to; ++f)
        entries[static_cast<std::size_t>(f % graphWindowFrames)].frame = -1;
    for (int64_t b = from / blockFrames; b <= (to - 1) / blockFrames; ++b)
        blocks[static_cast<std::size_t>(b % numBlocks)].block = -1;
}

void GraphDataClient::applyUpdates() noexcept
{
    if (graphData == nullptr)
        return;
    for (int i = 0; i < 10; ++i)
    {
        // The previous batch's list is freed on the message thread; while that hand-back queue
        // is full, further batches wait in the outbound queue, so nothing is freed here.
        const bool holdsStorage = update.frames.capacity() > 0;
        if (holdsStorage && spentUpdates.size_approx() >= spentUpdates.max_capacity())
            break;
        GraphDataUpdate incoming;
        if (! graphData->outboundQueue.try_dequeue(incoming))
            break;
        if (holdsStorage)
            spentUpdates.try_enqueue(std::move(update));
        update = std::move(incoming);

        // A new generation voids every entry and block count at once, without touching the tables;
        // the batch's own frames are then written under it.
        if (update.fullRefresh)
            ++generation;
        for (const auto& f : update.frames)
            if (contains(f.frame))
                write(f.frame, f.rendered);
    }
}

void GraphDataClient::placeWindow(int64_t frame) noexcept
{
    // The window stays put while the frame is well inside it. From start 0, frame 230000 is past
    // 225000, so the start becomes 80000 and then holds for frames 155000 to 305000.
    if (windowPlaced && frame >= windowStart + 75000 && frame <= windowStart + 225000)
        return;
    const int64_t start = std::max<int64_t>(0, frame - 150000);
    if (start == windowStart)
        return;
    // Entries carry their own frame numbers: those of frames in both windows stay valid where
    // they are. Only frames that leave are marked empty, so coming back finds nothing stale.
    const int64_t oldStart = windowStart;
    // Keeps the end of the window within the 32-bit frame range.
    const int64_t newStart = std::min<int64_t>(start, INT32_MAX - graphWindowFrames);
    const int64_t overlapFrom = std::max(oldStart, newStart);
    const int64_t overlapTo = std::min(oldStart, newStart) + graphWindowFrames;
    // With no frame in common, raising the generation replaces clearing the slots one by one.
    if (overlapFrom >= overlapTo)
        ++generation;
    else if (newStart > oldStart)
        forgetFrames(oldStart, newStart);
    else
        forgetFrames(newStart + graphWindowFrames, oldStart + graphWindowFrames);
    windowStart = static_cast<int32_t>(newStart);
    windowPlaced = true;
    if (graphData != nullptr)
    {
        GraphDataMessage moved;
        moved.kind = GraphDataMessage::windowMoved;
        moved.frame = windowStart;
        graphData->inboundQueue.try_enqueue(moved);
    }
}

void GraphDataClient::reportFrame(const GraphDataMessage& message) noexcept
{
    if (graphData != nullptr)
        graphData->inboundQueue.try_enqueue(message);
}

const RenderedFrame* GraphDataClient::frameAt(int64_t frame) const noexcept
{
    const Entry* e = validEntry(frame);
    return e != nullptr ? &e->rendered : nullptr;
}

// Returns 0 when nothing voiced lies within maxDistance, which is unambiguous because the search
// starts at 1. The caller limits maxDistance to the window, so f never goes negative.
int64_t GraphDataClient::nearestVoicedDistance(int64_t frame, int direction, int64_t maxDistance) const noexcept
{
    int64_t d = 1;
    while (d <= maxDistance)
    {
        const int64_t f = frame + direction * d;
        const int64_t block = f / blockFrames;
        if (voicedIn(block) == 0)
        {
            // Skip to the first frame of the next block in this direction.
            const int64_t edge = direction > 0 ? (block + 1) * blockFrames : block * blockFrames - 1;
            // If blocks held 100 frames, a search from 250 through an empty block 2 would continue
            // at distance 50 (frame 300) going right, or 51 (frame 199) going left.
            d = (edge - frame) * direction;
            continue;
        }
        const Entry* e = validEntry(f);
        if (e != nullptr && isVoiced(e->rendered))
            return d;
        ++d;
    }
    return 0;
}

const RenderedFrame* GraphDataClient::nearestVoicedFrame(int64_t frame) const noexcept
{
    if (! contains(frame))
        return nullptr;
    // The search order is frame - 1, frame + 1, frame - 2, ... and ends at the first candidate
    // that lies outside the window, so each side is searched only as far as that point.
    const int64_t toLeftEdge = frame - windowStart;
    const int64_t toRightEdge = windowStart + graphWindowFrames - 1 - frame;
    // The left side is tried first at each distance, so it gets one step more: with 2 frames left
    // to the right edge, frame - 3 is still tried before frame + 3 ends the search.
    const int64_t left = nearestVoicedDistance(frame, -1, std::min(toLeftEdge, toRightEdge + 1));
    const int64_t right = nearestVoicedDistance(frame, +1, std::min(toLeftEdge, toRightEdge));
    // On a tie the earlier frame wins, as in the search order above.
    if (left != 0 && (right == 0 || left <= right))
        return frameAt(frame - left);
    if (right != 0)
        return frameAt(frame + right);
    return nullptr;
}
