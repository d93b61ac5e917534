#include "ReWirePlayhead.h"

#include <exception>
#include <iostream>
#include <memory>
#include <thread>
#include <utility>

ReWirePlayhead::ReWirePlayhead(varnok_audio::rewire::ReWireLinkSetup setup)
    : Playhead(setup.clock), linkSetup(std::move(setup))
{
    startTimer(timerIntervalMs);
}

ReWirePlayhead::~ReWirePlayhead()
{
    delete rewire.exchange(nullptr);
    stopTimer();
}

bool ReWirePlayhead::isReWireLive() const
{
    const ReWire* client = rewire.load();
    return client != nullptr && client->isConnected() &&
           lastPlayingTime.load() - lastReWireMotion.load() <= maxMotionlessPlayingMs;
}

float ReWirePlayhead::getPosition() const
{
    if (! requestFulfilled.load() && isReWireLive())
        return requestedPosition.load();
    return Playhead::getPosition();
}

void ReWirePlayhead::setPlaying(bool isPlaying)
{
    Playhead::setPlaying(isPlaying);
    if (isPlaying)
        lastPlayingTime.store(now());
}

bool ReWirePlayhead::requestPosition(float seconds)
{
    if (! isReWireLive())
        return false;
    const int32_t requestId = lastRequestId.fetch_add(1) + 1;
    rewire.load()->setPlayheadPos(requestId, seconds);
    requestedPosition.store(seconds);
    requestFulfilled.store(false);
    return true;
}

bool ReWirePlayhead::requestPlaying(bool shouldPlay)
{
    if (! isReWireLive())
        return false;
    rewire.load()->setPlaying(shouldPlay);
    return true;
}

void ReWirePlayhead::timerCallback()
{
    if (! connectStarted)
    {
        connectStarted = true;
        startConnecting();
    }

    if (auto* client = rewire.load())
        client->poll();
}

void ReWirePlayhead::startConnecting()
{
    // The thread gets a weak reference that only the message thread ever locks: an owner held by
    // the thread could die there, and with it the component this playhead is part of.
    std::weak_ptr<ReWirePlayhead> weakSelf = weak_from_this();
    if (weakSelf.expired())
        return;

    try
    {
        // The client reaches its owner only through poll, which only the owner calls, so it may
        // be made here and outlive an owner that dies while it connects.
        auto client = std::make_unique<ReWire>(*this, linkSetup);
        std::thread([weakSelf, attempt = std::move(client)]() mutable
                    { connectForOwner(std::move(weakSelf), std::move(attempt)); })
            .detach();
    }
    catch (const std::exception&)
    {
        // No client or no thread, no attempt: the playhead follows the host, as after a failure.
    }
}

void ReWirePlayhead::connectForOwner(std::weak_ptr<ReWirePlayhead> owner, std::unique_ptr<ReWire> client) noexcept
{
    try
    {
        if (! client->connect())
        {
            std::cout << "Error connecting to VarnokReWireDevice\n" << std::flush;
            return;
        }
        // Handed over on the message thread; a message that is never delivered takes the client
        // with it.
        auto connected = std::make_shared<std::unique_ptr<ReWire>>(std::move(client));
        juce::MessageManager::callAsync(
            [owner = std::move(owner), connected]
            {
                if (auto self = owner.lock())
                    self->adopt(std::move(*connected));
            });
    }
    catch (const std::exception&)
    {
        // Out of memory: the client goes with this attempt and the playhead follows the host.
    }
}

void ReWirePlayhead::adopt(std::unique_ptr<ReWire> client)
{
    delete rewire.exchange(client.release());
}

ReWirePlayhead::ReWire::ReWire(ReWirePlayhead& ownerToDrive, varnok_audio::rewire::ReWireLinkSetup setup)
    : VarnokReWireClient(std::move(setup)), owner(&ownerToDrive)
{
}

void ReWirePlayhead::ReWire::onPlayheadInfo(bool playing, int64_t timestamp, float position)
{
    if (position != 0.0f)
        owner->lastReWireMotion.store(owner->now());

    const ReWire* client = owner->rewire.load();
    if (client == nullptr || ! client->isConnected() ||
        owner->lastPlayingTime.load() - owner->lastReWireMotion.load() > maxMotionlessPlayingMs)
        return;

    owner->setPlaying(playing);
    owner->position.setValue(position);
    // Extrapolation runs from the device's time of the report, not from its arrival.
    owner->lastUpdate.store(timestamp);
}

void ReWirePlayhead::ReWire::onPlayheadPositionRequestFulfilled(int32_t requestId)
{
    if (requestId == owner->lastRequestId.load())
        owner->requestFulfilled.store(true);
}
