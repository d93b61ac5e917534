/*
 * Polls from construction to destruction; the per-tick limit ends a drain that the producer keeps
 * refilling.
 */
#include "GuiMessageServer.h"

GuiMessageServer::GuiMessageServer()
{
    startTimer(tickMilliseconds);
}

GuiMessageServer::~GuiMessageServer()
{
    stopTimer();
}

void GuiMessageServer::timerCallback()
{
    GuiMessage message;
    for (int i = 0; i < maxRecordsPerTick && queue.try_dequeue(message); ++i)
        latest = message;
}
