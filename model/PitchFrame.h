#pragma once
// One 2 ms frame of a recorded segment, in note units (MIDI semitones, fractional).

struct PitchFrame
{
    // The detected pitch; 0 in a stretch without detected pitch.
    float pitch = 0.0f;
    // The pitch the graph tuner is to produce at this frame.
    float correctedPitch = 0.0f;
};
