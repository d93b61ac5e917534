#include "StandInScaleSender.h"

#include "ScaleMessageClient.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace varnok_audio
{

class StandInScaleSender::Connection : public ScaleMessageClient
{
public:
    // Callbacks on the server's and the connection's threads, so that connectionMade can take a
    // handle on the socket before the connection's reader starts.
    explicit Connection(StandInScaleSender& owner) : ScaleMessageClient(false), sender(owner) {}
    ~Connection() override
    {
        disconnect();
        if (rawHandle >= 0)
            ::close(rawHandle);
    }

    void connectionMade() override
    {
        // Bytes written as they stand go through a handle of our own: the framework's reader
        // deletes its socket, without a lock we could take, as soon as the peer hangs up.
        if (auto* connected = getSocket())
            rawHandle = ::dup(connected->getRawSocketHandle());
        std::optional<ScaleMessage> message;
        std::optional<juce::MemoryBlock> raw;
        {
            std::lock_guard<std::mutex> guard(sender.lock);
            ++sender.connectionsMade;
            message = sender.greeting;
            raw = sender.rawGreeting;
        }
        if (raw.has_value())
            writeRaw(*raw);
        else if (message.has_value())
            sendScaleMessage(*message);
        made.store(true);
    }

    // The server thread while greeting, the message thread once made is set.
    void writeRaw(const juce::MemoryBlock& bytes)
    {
        if (rawHandle >= 0)
            ::send(rawHandle, bytes.getData(), bytes.getSize(), MSG_NOSIGNAL);
    }

    void connectionLost() override { made.store(false); }

    // A sender has nothing to learn from its receivers.
    void scaleMessageReceived(const ScaleMessage&) override {}

    // Set on the server thread once it has handed the connection its socket and greeted. The
    // server does that without the connection's lock, so the socket must not be looked at
    // (isConnected) from the message thread before.
    std::atomic<bool> made{false};

private:
    StandInScaleSender& sender;
    int rawHandle = -1;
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

juce::MemoryBlock StandInScaleSender::bytesOf(Misbehaviour misbehaviour)
{
    ScaleMessage message;
    message.scaleIndex = 2;
    message.root = 9;
    juce::MemoryOutputStream record;
    message.writeTo(record);

    juce::MemoryOutputStream frame;
    const bool wrongMagic = misbehaviour == Misbehaviour::wrongMagic;
    frame.writeInt(static_cast<int>(wrongMagic ? 0x2c9eb4f2u : ScaleMessageClient::magicNumber));
    frame.writeInt(misbehaviour == Misbehaviour::oversizedHeader ? 0x7ffffff0 : static_cast<int>(record.getDataSize()));
    if (wrongMagic)
        frame.write(record.getData(), record.getDataSize());
    return frame.getMemoryBlock();
}

int StandInScaleSender::getNumConnectionsMade() const
{
    std::lock_guard<std::mutex> guard(lock);
    return connectionsMade;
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

void StandInScaleSender::setRawGreeting(std::optional<juce::MemoryBlock> bytes)
{
    std::lock_guard<std::mutex> guard(lock);
    rawGreeting = std::move(bytes);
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

int StandInScaleSender::sendRawToAll(const juce::MemoryBlock& bytes)
{
    const auto targets = liveConnections();
    for (auto* connection : targets)
        connection->writeRaw(bytes);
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
