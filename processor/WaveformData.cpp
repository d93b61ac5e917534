/*
 * Timer ticks merge queued reports into records, while clearing, saving and loading work on
 * records alone and leave the queue as it is. The merge needs records in ascending frame order,
 * and saving writes them in that order.
 */
#include "WaveformData.h"

#include "ScopedMessageThreadAccess.h"

#include <algorithm>

WaveformData::WaveformData()
{
    startTimer(tickMilliseconds);
}

WaveformData::~WaveformData()
{
    stopTimer();
}

void WaveformData::clear()
{
    {
        const varnok_audio::ScopedMessageThreadAccess access;
        // Reports still queued are kept, and a later tick adds them to the emptied list.
        records.clear();
    }
    sendChangeMessage();
}

void WaveformData::timerCallback()
{
    WaveformInfo report;
    // The limit is tested before the dequeue, so a 251st report stays queued for the next tick.
    for (int i = 0; i < maxRecordsPerTick && queue.try_dequeue(report); ++i)
    {
        // Reports normally belong at or near the end.
        auto place = std::find_if(records.begin(), records.end(),
                                  [&](const WaveformInfo& stored) { return stored.frame >= report.frame; });
        // With frames 0, 50 and 150 stored, 100 goes in before 150, while a second 50 overwrites
        // the first.
        if (place != records.end() && place->frame == report.frame)
        {
            if (place->min == report.min && place->max == report.max)
                continue;
            *place = report;
        }
        else
        {
            records.insert(place, report);
        }
        sendChangeMessage();
    }
}

bool WaveformData::serializeBody(juce::OutputStream& output)
{
    const varnok_audio::ScopedMessageThreadAccess access;
    if (! output.writeInt(static_cast<int>(records.size())))
        return false;
    for (auto& record : records)
        if (! record.writeTo(output))
            return false;
    return true;
}

int WaveformData::deserializeBody(juce::InputStream& input)
{
    std::vector<WaveformInfo> loaded;
    const int code = [&]
    {
        if (input.getNumBytesRemaining() < 4)
            return truncated;
        // With 50 bytes left after the count, 50 / 20 allows 2 records, so a count of 3 is
        // refused.
        const int count = input.readInt();
        // A count the bytes cannot hold is refused before anything is allocated for it.
        if (count < 0 || count > input.getNumBytesRemaining() / savedRecordSize)
            return truncated;
        loaded.resize(static_cast<size_t>(count));
        for (auto& record : loaded)
            if (const int recordCode = record.readFrom(input); recordCode != success)
                return recordCode;
        return success;
    }();
    if (code != success)
        loaded.clear();

    // Reading sends no change message.
    const varnok_audio::ScopedMessageThreadAccess access;
    // A failed load therefore empties records instead of keeping the old list.
    records = std::move(loaded);
    return code;
}
