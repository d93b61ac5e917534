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

    // One sample: pushes the newest held note into the delay line and returns the one written
    // delay samples earlier.
    std::optional<int> next() noexcept;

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
    std::vector<std::optional<int>> ring;
    uint64_t writeCount = 0;
};
