/*
 * Feeds MIDI messages to a note state and checks two things: the list of held notes left by a
 * sequence, and the note handed out sample by sample when a delay is set. The first test drives
 * only handle and reads the list at the end. The second calls handle for a sample's message before
 * next for that same sample, and the expected delay is counted from there.
 */
#include "MidiNoteState.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
juce::MidiMessage on(int note, int velocity = 100, int channel = 1)
{
    return juce::MidiMessage::noteOn(channel, note, static_cast<juce::uint8>(velocity));
}
juce::MidiMessage off(int note, int channel = 1)
{
    return juce::MidiMessage::noteOff(channel, note);
}
juce::MidiMessage cc(int controller, int channel = 1)
{
    return juce::MidiMessage::controllerEvent(channel, controller, 0);
}
} // namespace

TEST(MidiNoteState, HeldNotesFollowTheMessageTable)
{
    struct Case
    {
        const char* name;
        std::vector<juce::MidiMessage> messages;
        std::vector<int> held;
    };
    std::vector<juce::MidiMessage> seventeen;
    // Notes 40 to 56 make seventeen presses, so the list must drop 40 and keep 41 to 56.
    for (int n = 40; n < 57; ++n)
        seventeen.push_back(on(n));
    std::vector<int> lastSixteen;
    for (int n = 41; n < 57; ++n)
        lastSixteen.push_back(n);

    const Case cases[] = {
        {"re-press moves a note to the newest place", {on(60), on(62), on(60)}, {62, 60}},
        {"note-off of the second leaves the first", {on(60), on(62), off(62)}, {60}},
        {"velocity 0 releases like a note-off", {on(60), on(62), on(62, 0)}, {60}},
        {"the seventeenth note drops the oldest", seventeen, lastSixteen},
        {"controller 120 releases all", {on(60), on(61, 90, 5), cc(120, 9)}, {}},
        {"controller 121 releases all", {on(60), cc(121)}, {}},
        {"controller 123 releases all", {on(60), cc(123, 16)}, {}},
        {"sustain changes nothing", {on(60), cc(64)}, {60}},
        {"pitch bend changes nothing", {on(60), juce::MidiMessage::pitchWheel(1, 9000)}, {60}},
        {"channel does not matter", {on(60, 100, 3), off(60, 11)}, {}},
    };
    for (const auto& c : cases)
    {
        MidiNoteState state(0);
        for (const auto& m : c.messages)
            state.handle(m);
        // The vectors compare in order, oldest press first: a re-press that left its note in place
        // would give 60, 62 and fail.
        EXPECT_EQ(state.getHeldNotes(), c.held) << c.name;
    }
}

TEST(MidiNoteState, DelayLineShiftsTheOverrideByExactlyTheDelay)
{
    struct Case
    {
        int64_t maxDelay, delay;
    };
    // A delay equal to a power-of-two maximum still delays exactly.
    for (const Case c : {Case{0, 0}, Case{100, 0}, Case{100, 37}, Case{64, 64}, Case{5641, 5641}})
    {
        MidiNoteState state(c.maxDelay);
        state.setDelay(c.delay);
        const int64_t noteOnAt = 10, noteOffAt = 200;
        std::vector<std::optional<int>> out;
        // With the longest delay the release shows at 200 + 5641 = 5841, so 6000 samples cover
        // both edges in each case.
        for (int64_t i = 0; i < 6000; ++i)
        {
            if (i == noteOnAt)
                state.handle(on(72));
            if (i == noteOffAt)
                state.handle(off(72));
            out.push_back(state.next());
        }
        for (int64_t i = 0; i < 6000; ++i)
        {
            // With delay 37 the note shows from sample 47 up to and including 236.
            const bool expectHeld = i >= noteOnAt + c.delay && i < noteOffAt + c.delay;
            ASSERT_EQ(out[static_cast<std::size_t>(i)].has_value(), expectHeld)
                << "max " << c.maxDelay << " delay " << c.delay << " sample " << i;
        }
    }
}
