#pragma once
// Keeps one connection to a scale sender on the loopback interface, trying again every second
// while there is none, and applies each scale message it receives to the options: the reference
// frequency, then the key and scale or the twelve allowed pitch classes.
//
// The receiver reads the frames itself, on its own thread and with a buffer of fixed size: the
// framework's connection reader would allocate whatever length a peer's header claims. A frame
// that is not in step (wrong magic number, longer than a scale message can be, stalled halfway)
// drops the connection, which the next cycle takes up again.

#include "ScaleFrameReader.h"
#include "ScaleMessageClient.h"
#include "TunerOptions.h"

#include <juce_core/juce_core.h>

#include <memory>

class ScaleReceiver : public juce::Thread
{
public:
    static constexpr int scalePort = 41691;
    static constexpr int retryIntervalMs = 1000;
    static constexpr int connectTimeoutMs = 500;
    // The destructor waits this long for the thread; it stops within connectTimeoutMs.
    static constexpr int stopTimeoutMs = 2000;
    static_assert(varnok_audio::ScaleFrameReader::pollIntervalMs < connectTimeoutMs);

    // Starts the thread at once. Build and destroy on the message thread.
    explicit ScaleReceiver(std::shared_ptr<TunerOptions> options, int port = scalePort);
    ~ScaleReceiver() override;

    void run() override;

    // Whether a message may reach the options: a scale index of the table with a root 0 to 11
    // (a pitch-class message's root is not used). The reference is clamped by its parameter.
    static bool isApplicable(const varnok_audio::ScaleMessage& message);

    // Message thread: applies an applicable message; any other changes nothing.
    static void apply(TunerOptions& options, const varnok_audio::ScaleMessage& message);

    // Decodes the payloads that the receiver's reader hands it on the message thread; its own
    // connection is never opened.
    class Client : public varnok_audio::ScaleMessageClient
    {
    public:
        explicit Client(ScaleReceiver& owner) : receiver(&owner) {}
        ~Client() override { disconnect(); }

        void scaleMessageReceived(const varnok_audio::ScaleMessage& message) override;

        ScaleReceiver* receiver;
    };

private:
    // Lets a payload posted to the message thread find the client, or nothing once the receiver
    // is gone.
    struct Delivery;

    // Reads frames until the connection is lost, out of step or the thread is asked to stop.
    void readFrames(juce::StreamingSocket& socket);

    std::shared_ptr<TunerOptions> options;
    Client connection;
    int port;
    std::shared_ptr<Delivery> delivery;
    varnok_audio::ScaleFrameReader reader{varnok_audio::ScaleMessageClient::magicNumber};
};
