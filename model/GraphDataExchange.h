#pragma once
// The records that cross between the note graph (message thread) and the graph tuner (audio
// thread): detected frames and window moves inbound, rendered frame batches outbound.

#include "PitchFrame.h"

#include "SpscQueue.h"

#include <cstdint>
#include <optional>
#include <vector>

// Frames per second of the note graph's timeline.
constexpr int graphFramesPerSecond = 500;

// One rendered frame: the pitch the graph tuner is to produce, or none where no note is rendered.
struct RenderedFrame
{
    std::optional<PitchFrame> pitchFrame;
    // 0 to 1.
    float formantCorrection = 0.0f;
    // Semitones.
    float formantShift = 0.0f;
};

struct FrameUpdate
{
    int32_t frame = 0;
    RenderedFrame rendered;
};

struct GraphDataUpdate
{
    bool fullRefresh = false;
    std::vector<FrameUpdate> frames;
};

struct GraphDataMessage
{
    enum Kind : int32_t
    {
        detectedFrame = 1,
        windowMoved = 2
    };

    int32_t frame = 0;
    float pitch = 0.0f;
    float correctedPitch = 0.0f;
    float targetNote = 0.0f;
    float transitionTime = 0.0f;
    float retuneSpeed = 0.0f;
    float correctionAmount = 0.0f;
    float formantCorrection = 0.0f;
    float formantShift = 0.0f;
    int32_t kind = 0;
};

// Six blocks of 512 slots: room for well over 2,555 messages between two 100 ms drains.
using GraphDataInboundQueue = moodycamel::ReaderWriterQueue<GraphDataMessage, 512>;
// Room for exactly one batch: a batch that finds it full waits on the message thread.
using GraphDataOutboundQueue = moodycamel::ReaderWriterQueue<GraphDataUpdate, 2>;
constexpr std::size_t graphDataInboundCapacity = 6 * 512 - 1;

// Frames of the audio side's window (600 seconds).
constexpr int32_t graphWindowFrames = 300000;
