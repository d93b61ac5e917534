/*
 * Keeps the held notes in order of arrival, so the back of the list is what the delay line
 * records. Releasing the newest note brings back the one held before it.
 */
#include "MidiNoteState.h"

#include <algorithm>

namespace
{
uint64_t ringSizeFor(int64_t maxDelay)
{
    if (maxDelay <= 0)
        return 0;
    // A delay of maxDelay needs maxDelay + 1 slots, and the index mask needs a power of two: 100
    // gives 128, 128 gives 256.
    uint64_t size = 1;
    while (size <= static_cast<uint64_t>(maxDelay))
        size <<= 1;
    return size;
}
} // namespace

MidiNoteState::MidiNoteState(int64_t maxDelayIn)
    : maxDelay(std::max<int64_t>(0, maxDelayIn)), ringSize(ringSizeFor(maxDelay)), ring(ringSize, noNote)
{
    heldNotes.reserve(maxHeldNotes);
}

void MidiNoteState::release(int note) noexcept
{
    heldNotes.erase(std::remove(heldNotes.begin(), heldNotes.end(), note), heldNotes.end());
}

void MidiNoteState::handle(const juce::MidiMessage& message) noexcept
{
    // A note-on with velocity 0 fails this test and counts as a note-off below.
    if (message.isNoteOn(false))
    {
        const int note = message.getNoteNumber();
        // A repeated note moves to the end instead of being listed twice.
        release(note);
        if (heldNotes.size() >= maxHeldNotes)
            heldNotes.erase(heldNotes.begin());
        heldNotes.push_back(note);
    }
    else if (message.isNoteOff(true))
    {
        release(message.getNoteNumber());
    }
    else if (message.isController())
    {
        const int controller = message.getControllerNumber();
        if (controller == 120 || controller == 121 || controller == 123)
            heldNotes.clear();
    }
}

void MidiNoteState::setDelay(int64_t samples) noexcept
{
    delay = std::clamp<int64_t>(samples, 0, maxDelay);
}
