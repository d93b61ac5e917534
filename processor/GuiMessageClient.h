#pragma once
// The audio thread's handle on the pitch status queue; it keeps the server alive as long as a
// tuner chain reports into it.

#include "GuiMessageServer.h"

#include <memory>

struct GuiMessageClient
{
    explicit GuiMessageClient(std::shared_ptr<GuiMessageServer> serverToUse) : server(std::move(serverToUse)) {}

    // Audio thread: one try, no wait, no allocation; a record that finds the queue full is lost.
    bool tryEnqueue(const GuiMessage& message) noexcept { return server->queue.try_enqueue(message); }

    // Audio thread: tryEnqueue of makePitchReport. Out of line, so the tuner layers that call it
    // per sample pass their notes through as they stand instead of building the record in place.
    bool tryReport(std::optional<float> inputNote, std::optional<float> outputNote,
                   std::optional<float> targetNote) noexcept;

    std::shared_ptr<GuiMessageServer> server;
};
