#pragma once
// Held MIDI notes (at most 16, newest last) and the delay line that moves the newest one by the
// active tuner's latency, so a MIDI target lines up with the delayed voice.

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <optional>
#include <vector>

class MidiNoteState
{
public:
    static constexpr std::size_t maxHeldNotes = 16;

    // All storage is reserved here; nothing allocates afterwards.
    explicit MidiNoteState(int64_t maxDelay);

    // Note-on, note-off, and the all-notes-off controllers 120, 121 and 123; others are ignored.
    void handle(const juce::MidiMessage& message) noexcept;

    // Answered by nextNote when no note is held, and held by the line's unwritten entries.
    static constexpr int noNote = -1;

    // One sample: pushes the newest held note into the delay line and returns the one written
    // delay samples earlier.
    std::optional<int> next() noexcept
    {
        const int note = nextNote();
        return note == noNote ? std::nullopt : std::optional<int>(note);
    }

    // next() as a plain note number, noNote for none: the block processing asks once per sample.
    int nextNote() noexcept
    {
        const int newest = heldNotes.empty() ? noNote : heldNotes.back();
        if (maxDelay == 0)
            return newest;
        const uint64_t mask = ringSize - 1;
        ring[writeCount & mask] = static_cast<int16_t>(newest);
        ++writeCount;
        return ring[(writeCount - 1 - static_cast<uint64_t>(delay)) & mask];
    }

    // Clamped to the line's length.
    void setDelay(int64_t samples) noexcept;

    int64_t getDelay() const noexcept { return delay; }
    int64_t getMaxDelay() const noexcept { return maxDelay; }
    const std::vector<int>& getHeldNotes() const noexcept { return heldNotes; }

private:
    void release(int note) noexcept;

    int64_t maxDelay;
    int64_t delay = 0;
    std::vector<int> heldNotes;
    uint64_t ringSize;
    // Note numbers (a MIDI data byte) or noNote.
    std::vector<int16_t> ring;
    uint64_t writeCount = 0;
};
