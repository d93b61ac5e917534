// The shared playhead's rules for its position: extrapolation while playing, and which writes
// refresh the time of the last update.

#include "ManualClock.h"
#include "Playhead.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// The base rules alone, as a host playhead with nothing to request from.
class HostPlayhead : public Playhead
{
public:
    // The base class gets the manual clock's function, so its time moves only when a test advances
    // that clock.
    explicit HostPlayhead(const ManualClock& manualClock) : Playhead(manualClock.function()) {}
    bool requestPosition(float) override { return false; }
    bool requestPlaying(bool) override { return false; }
};

} // namespace

TEST(Playhead, ExtrapolatesOnlyWhilePlayingAndOnlyFromAFreshUpdate)
{
    struct Case
    {
        const char* what;
        bool playing;
        bool everUpdated;
        // Extrapolation adds the age in seconds to the stored position: 200 ms after 3.0 gives
        // 3.2. An age of 500 ms still counts and gives 3.5, while 501 ms falls back to the stored
        // 3.0.
        int64_t age; // ms since the update
        float expected;
    };
    const std::vector<Case> cases = {
        {"stopped, however old", false, true, 10000, 3.0f},
        {"stopped, fresh", false, true, 200, 3.0f},
        {"playing, 200 ms ago", true, true, 200, 3.2f},
        {"playing, just now", true, true, 0, 3.0f},
        {"playing, 500 ms ago: the last extrapolated age", true, true, 500, 3.5f},
        {"playing, 501 ms ago: too old", true, true, 501, 3.0f},
        {"playing, 600 ms ago", true, true, 600, 3.0f},
        {"playing, never updated", true, false, 200, 3.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ManualClock clock;
        HostPlayhead playhead(clock);
        if (c.everUpdated)
        {
            // The clock stands still between these two writes, so the age counts from the same
            // instant whichever of them stamps the time.
            playhead.setPosition(3.0f);
            playhead.setPlaying(c.playing);
        }
        else
        {
            // Writing the values directly goes around the setters that stamp the update time, so
            // the playhead is playing at 3.0 with no update to extrapolate from.
            playhead.position.setValue(3.0f);
            playhead.playing.setValue(c.playing);
        }
        clock.advance(c.age);
        EXPECT_FLOAT_EQ(playhead.getPosition(), c.expected);
    }
}

TEST(Playhead, AnUnchangedPlayingStateKeepsTheUpdateTimeButAnUnchangedPositionRefreshesIt)
{
    ManualClock clock;
    HostPlayhead playhead(clock);

    playhead.setPlaying(true);
    EXPECT_EQ(playhead.lastUpdate.load(), clock.get()) << "a change of state stamps the time";
    const int64_t started = clock.get();

    clock.advance(100);
    playhead.setPlaying(true);
    EXPECT_EQ(playhead.lastUpdate.load(), started) << "the same state again";

    // The clock is 100 ms past the first stamp here, so a refreshed time can be told from a kept
    // one.
    playhead.setPosition(0.0f);
    EXPECT_EQ(playhead.lastUpdate.load(), clock.get()) << "the same position again";
    EXPECT_EQ(playhead.position.getValue(), 0.0f);

    clock.advance(100);
    playhead.setPosition(7.25f);
    EXPECT_EQ(playhead.lastUpdate.load(), clock.get());
    EXPECT_EQ(playhead.position.getValue(), 7.25f);

    clock.advance(100);
    playhead.setPlaying(false);
    EXPECT_EQ(playhead.lastUpdate.load(), clock.get());
    // The 100 ms played since the last position are not added on stopping: the result is 7.25, not
    // 7.35.
    EXPECT_EQ(playhead.getPosition(), 7.25f);
}
