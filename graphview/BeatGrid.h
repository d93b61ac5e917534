#pragma once
// Bar, beat and subdivision lines over the visible part of the time axis, from the host's tempo
// and time signature. A model for the note grid and the timeline: it draws nothing, recomputes
// its lines whenever the timing or the window changes and then sends a change message. Message
// thread only.

#include "TimeRange.h"
#include "Timing.h"

#include <juce_events/juce_events.h>

#include <cstddef>
#include <memory>
#include <vector>

class BeatGrid : public juce::ChangeBroadcaster, public juce::ChangeListener
{
public:
    struct Line
    {
        // Seconds.
        float time;
        // 0 bar, 1 beat, 2 and up each a quarter of the level above.
        int level;
    };

    // A subdivision level is drawn while its lines are more than this many pixels apart
    // (checked on a quarter of the level above, so the finest level drawn is over 20 px apart).
    static constexpr float minQuarterSpacing = 5.0f;
    // The host's tempo and a saved window are outside input: whatever they are, no more lines
    // than this, all reserved up front. A real view holds a few hundred.
    static constexpr std::size_t maxLines = 8192;

    BeatGrid(const std::shared_ptr<Timing>& timing, const std::shared_ptr<TimeRange>& timeRange);
    ~BeatGrid() override;

    BeatGrid(const BeatGrid&) = delete;
    BeatGrid& operator=(const BeatGrid&) = delete;

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    // Ascending by time; valid until the next change message.
    const std::vector<Line>& getLines() const noexcept { return lines; }

private:
    void update();
    // Appends level's lines from start to the visible end, or none when they would pass the
    // budget; returns whether they were appended.
    bool appendLevel(float start, float spacing, float end, int level);

    std::shared_ptr<Timing> timing;
    std::shared_ptr<TimeRange> timeRange;
    std::vector<Line> lines;
};
