#pragma once
// Keeps one connection to a scale sender on the loopback interface, trying again every second
// while there is none, and applies each scale message it receives to the options: the reference
// frequency, then the key and scale or the twelve allowed pitch classes.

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

    // Starts the thread at once. Build and destroy on the message thread.
    explicit ScaleReceiver(std::shared_ptr<TunerOptions> options, int port = scalePort);
    ~ScaleReceiver() override;

    void run() override;

    // Whether a message may reach the options: a scale index of the table with a root 0 to 11
    // (a pitch-class message's root is not used). The reference is clamped by its parameter.
    static bool isApplicable(const varnok_audio::ScaleMessage& message);

    // Message thread: applies an applicable message; any other changes nothing.
    static void apply(TunerOptions& options, const varnok_audio::ScaleMessage& message);

    class Client : public varnok_audio::ScaleMessageClient
    {
    public:
        explicit Client(ScaleReceiver& owner) : receiver(&owner) {}
        ~Client() override { disconnect(); }

        void scaleMessageReceived(const varnok_audio::ScaleMessage& message) override;

        ScaleReceiver* receiver;
    };

private:
    std::shared_ptr<TunerOptions> options;
    Client connection;
    int port;
};
