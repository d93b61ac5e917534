/*
 * Collects rendered frames in the order they arrive and hands them out in batches of limited size.
 * Sorting and dropping of superseded records wait until prepareBatch, so add stays a plain append.
 * A batch holds copies plus its index range in the sorted list; removeSent erases that range once
 * the batch was accepted. If sending fails, removeSent is not called and everything stays pending
 * for the next try.
 */
#include "FrameUpdateBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

void FrameUpdateBuffer::add(int32_t frame, const RenderedFrame& rendered)
{
    if (isInWindow(frame))
        updates.push_back({frame, rendered});
}

void FrameUpdateBuffer::moveWindow(int32_t start)
{
    const int64_t length = std::max<int64_t>(0, static_cast<int64_t>(windowEnd) - windowStart);
    // The sum is made in 64 bits and cut to the int32 maximum, so a start near the top of the
    // range cannot wrap round.
    const int64_t end = std::min<int64_t>(static_cast<int64_t>(start) + length, std::numeric_limits<int32_t>::max());
    windowStart = start;
    windowEnd = static_cast<int32_t>(std::max<int64_t>(end, start));
    requestFullRefresh();
}

void FrameUpdateBuffer::requestFullRefresh()
{
    fullRefresh = true;
    updates.clear();
}

void FrameUpdateBuffer::compact()
{
    // Stability keeps records of one frame in the order they were added, which the pass below
    // relies on: frames 5, 3, 5 become 3, 5, 5 and the later 5 survives.
    std::stable_sort(updates.begin(), updates.end(),
                     [](const FrameUpdate& a, const FrameUpdate& b) { return a.frame < b.frame; });

    // Of a run of equal frames the last one was added last.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < updates.size(); ++i)
    {
        if (i + 1 < updates.size() && updates[i + 1].frame == updates[i].frame)
            continue;
        if (kept != i)
            updates[kept] = std::move(updates[i]);
        ++kept;
    }
    updates.resize(kept);
}

FrameUpdateBuffer::Batch FrameUpdateBuffer::prepareBatch(int32_t latestFrame)
{
    compact();

    Batch batch;
    batch.update.fullRefresh = fullRefresh;
    if (updates.size() <= maxBatchFrames)
    {
        batch.first = 0;
        batch.last = updates.size();
        batch.update.frames = updates;
        return batch;
    }

    // The list is ordered by frame, so the nearest records form one run around latestFrame; it
    // grows outwards one record at a time, on the nearer side.
    const auto split = std::lower_bound(updates.begin(), updates.end(), latestFrame,
                                        [](const FrameUpdate& u, int32_t frame) { return u.frame < frame; });
    // The chosen run is always the half-open range from left to right, empty at first.
    std::size_t right = static_cast<std::size_t>(split - updates.begin());
    std::size_t left = right;
    batch.update.frames.reserve(maxBatchFrames);
    const auto distance = [latestFrame](const FrameUpdate& u)
    { return std::llabs(static_cast<long long>(u.frame) - latestFrame); };
    // More records exist than the batch takes, so at least one side can still supply one on every
    // pass.
    while (batch.update.frames.size() < maxBatchFrames)
    {
        const bool canLeft = left > 0;
        const bool canRight = right < updates.size();
        // Ties go to the earlier frame: around 10, the records 7, 9, 11, 14 are taken as 9, 11, 7,
        // 14.
        if (canLeft && (! canRight || distance(updates[left - 1]) <= distance(updates[right])))
            batch.update.frames.push_back(updates[--left]);
        else
            batch.update.frames.push_back(updates[right++]);
    }
    batch.first = left;
    batch.last = right;
    return batch;
}

// The indices fit only the list that prepareBatch left behind, so nothing may be added or
// compacted in between.
void FrameUpdateBuffer::removeSent(const Batch& batch)
{
    fullRefresh = false;
    const auto first = static_cast<std::ptrdiff_t>(std::min(batch.first, updates.size()));
    const auto last = static_cast<std::ptrdiff_t>(std::min(batch.last, updates.size()));
    updates.erase(updates.begin() + first, updates.begin() + std::max(first, last));
}
