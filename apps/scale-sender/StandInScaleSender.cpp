#include "StandInScaleSender.h"

#include "ScaleMessageClient.h"

#include <algorithm>
#include <atomic>

namespace varnok_audio
{

class StandInScaleSender::Connection : public ScaleMessageClient
{
public:
    explicit Connection(StandInScaleSender& owner) : sender(owner) {}
    ~Connection() override { disconnect(); }

    void connectionMade() override
    {
        made.store(true);
        std::optional<ScaleMessage> message;
        {
            std::lock_guard<std::mutex> guard(sender.lock);
            message = sender.greeting;
        }
        if (message.has_value())
            sendScaleMessage(*message);
    }

    void connectionLost() override { made.store(false); }

    // A sender has nothing to learn from its receivers.
    void scaleMessageReceived(const ScaleMessage&) override {}

    // Set on the message thread once the server thread has handed the connection its socket.
    // The server does that without the connection's lock, so the socket must not be looked at
    // (isConnected) from here before.
    std::atomic<bool> made{false};

private:
    StandInScaleSender& sender;
};

StandInScaleSender::StandInScaleSender(int portToUse)
{
    if (beginWaitingForSocket(portToUse, "127.0.0.1"))
        port = getBoundPort();
}

StandInScaleSender::~StandInScaleSender()
{
    stop();
    // Destroyed outside the lock: a connection's own lock is held while it greets, and the
    // greeting takes this one.
    std::vector<std::unique_ptr<Connection>> closing;
    {
        std::lock_guard<std::mutex> guard(lock);
        closing.swap(connections);
    }
    closing.clear();
}

int StandInScaleSender::getNumConnections() const
{
    std::lock_guard<std::mutex> guard(lock);
    return static_cast<int>(std::count_if(connections.begin(), connections.end(),
                                          [](const auto& connection) { return connection->made.load(); }));
}

void StandInScaleSender::setGreeting(std::optional<ScaleMessage> message)
{
    std::lock_guard<std::mutex> guard(lock);
    greeting = std::move(message);
}

int StandInScaleSender::sendToAll(const ScaleMessage& message)
{
    const auto targets = liveConnections();
    for (auto* connection : targets)
        connection->sendScaleMessage(message);
    return static_cast<int>(targets.size());
}

int StandInScaleSender::sendPayloadToAll(const juce::MemoryBlock& payload)
{
    const auto targets = liveConnections();
    for (auto* connection : targets)
        connection->sendMessage(payload);
    return static_cast<int>(targets.size());
}

juce::InterprocessConnection* StandInScaleSender::createConnectionObject()
{
    std::lock_guard<std::mutex> guard(lock);
    connections.push_back(std::make_unique<Connection>(*this));
    return connections.back().get();
}

std::vector<StandInScaleSender::Connection*> StandInScaleSender::liveConnections()
{
    std::vector<Connection*> live;
    std::lock_guard<std::mutex> guard(lock);
    for (auto& connection : connections)
        if (connection->made.load())
            live.push_back(connection.get());
    return live;
}

} // namespace varnok_audio
