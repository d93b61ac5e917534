#include "ReWirePlayhead.h"

#include <iostream>
#include <system_error>
#include <thread>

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
        // The attempt holds the playhead, and the component it is part of, until it ends; the
        // last release is then handed to the message thread, where components must die.
        std::weak_ptr<ReWirePlayhead> weakSelf = weak_from_this();
        if (! weakSelf.expired())
        {
            try
            {
                std::thread(
                    [weakSelf]
                    {
                        if (auto self = weakSelf.lock())
                        {
                            self->connectToDevice();
                            juce::MessageManager::callAsync([keepUntilHere = std::move(self)] {});
                        }
                    })
                    .detach();
            }
            catch (const std::system_error&)
            {
                // No thread, no attempt: the playhead follows the host, as after a failed attempt.
            }
        }
    }

    if (auto* client = rewire.load())
        client->poll();
}

void ReWirePlayhead::connectToDevice()
{
    auto client = std::make_unique<ReWire>(*this, linkSetup);
    if (! client->connect())
    {
        std::cout << "Error connecting to VarnokReWireDevice\n" << std::flush;
        return;
    }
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
