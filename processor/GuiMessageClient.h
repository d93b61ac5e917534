#pragma once
// The audio thread's handle on the pitch status queue; it keeps the server alive as long as a
// tuner chain reports into it.

#include "GuiMessageServer.h"

#include <memory>

struct GuiMessageClient
{
    explicit GuiMessageClient(std::shared_ptr<GuiMessageServer> server) : server(std::move(server)) {}

    // Audio thread: one try, no wait, no allocation; a record that finds the queue full is lost.
    bool tryEnqueue(const GuiMessage& message) noexcept { return server->queue.try_enqueue(message); }

    std::shared_ptr<GuiMessageServer> server;
};
