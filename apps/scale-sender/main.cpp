// varnok-scale-sender: listens on the scale port of 127.0.0.1 and sends one scale message to every
// instance of the plug-in that connects, until interrupted or for the given number of seconds.
//
//   varnok-scale-sender [--port N] [--reference HZ] (--scale INDEX --root PC | --pitch-classes 0,4,7)
//                       [--seconds S]
//   varnok-scale-sender [--port N] --misbehave oversized-header|header-then-silence|wrong-magic
//                       [--seconds S]
//
// --misbehave sends every instance broken framing instead, for trying out a receiver by hand.

#include "ScaleReceiver.h"
#include "StandInScaleSender.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <iostream>
#include <optional>

namespace
{

// Written by the signal handler and read between turns of the message loop in main.
std::atomic<bool> interrupted{false};

void onSignal(int)
{
    interrupted.store(true);
}

int usage()
{
    std::cerr << "usage: varnok-scale-sender [--port N] [--reference HZ] "
                 "(--scale INDEX --root PC | --pitch-classes 0,4,7) [--seconds S]\n"
                 "       varnok-scale-sender [--port N] "
                 "--misbehave oversized-header|header-then-silence|wrong-magic [--seconds S]\n";
    return 2;
}

// Checks the characters first because getIntValue reads leading digits and ignores what follows,
// so "12x" would pass as 12. The bounds are inclusive. On a failed range check value has already
// been overwritten, so callers use it only after a true result.
bool parseInt(const char* text, int low, int high, int& value)
{
    const juce::String s(text);
    if (! s.containsOnly("-0123456789") || s.isEmpty())
        return false;
    value = s.getIntValue();
    return value >= low && value <= high;
}

// An unknown name gives an empty result, which main turns into the usage message.
std::optional<varnok_audio::StandInScaleSender::Misbehaviour> parseMisbehaviour(const char* text)
{
    using Misbehaviour = varnok_audio::StandInScaleSender::Misbehaviour;
    if (std::strcmp(text, "oversized-header") == 0)
        return Misbehaviour::oversizedHeader;
    if (std::strcmp(text, "header-then-silence") == 0)
        return Misbehaviour::headerThenSilence;
    if (std::strcmp(text, "wrong-magic") == 0)
        return Misbehaviour::wrongMagic;
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    int port = ScaleReceiver::scalePort;
    int seconds = 0;
    varnok_audio::ScaleMessage message;
    // These record which options were given, since the message's own values cannot tell a default
    // from a choice: root 0 is a valid argument.
    bool haveScale = false, haveRoot = false, havePitchClasses = false;
    std::optional<varnok_audio::StandInScaleSender::Misbehaviour> misbehaviour;

    for (int i = 1; i < argc; ++i)
    {
        const bool hasValue = i + 1 < argc;
        const char* option = argv[i];
        // Every option here takes a value, so a last argument standing alone is an error whatever
        // it is.
        if (! hasValue)
            return usage();
        const char* value = argv[++i];

        // Scratch space for parseInt. A value out of range makes its branch fail, and the chain
        // then falls through to usage.
        int number = 0;
        if (std::strcmp(option, "--port") == 0 && parseInt(value, 0, 65535, number))
            port = number;
        else if (std::strcmp(option, "--reference") == 0 && parseInt(value, 1, 100000, number))
            message.referenceFrequency = number;
        else if (std::strcmp(option, "--scale") == 0 && parseInt(value, 0, 1000, number))
        {
            message.scaleIndex = number;
            haveScale = true;
        }
        else if (std::strcmp(option, "--root") == 0 && parseInt(value, 0, 11, number))
        {
            message.root = number;
            haveRoot = true;
        }
        else if (std::strcmp(option, "--pitch-classes") == 0)
        {
            havePitchClasses = true;
            for (const auto& item : juce::StringArray::fromTokens(value, ",", ""))
            {
                // The 0 to 11 check also guards the array index below. "0,4,7" switches on entries
                // 0, 4 and 7; a repeated number just sets the same entry again.
                if (! parseInt(item.toRawUTF8(), 0, 11, number))
                    return usage();
                message.pitchClassEnabled[static_cast<size_t>(number)] = true;
            }
        }
        else if (std::strcmp(option, "--seconds") == 0 && parseInt(value, 1, 86400, number))
            seconds = number;
        else if (std::strcmp(option, "--misbehave") == 0)
        {
            misbehaviour = parseMisbehaviour(value);
            if (! misbehaviour.has_value())
                return usage();
        }
        else
            return usage();
    }
    const bool haveMessage = haveScale || havePitchClasses;
    // Requires scale and root together, no pitch classes beside a scale, and exactly one of a
    // message and a misbehaviour. For example, --scale 3 alone fails the first test, and giving
    // neither message nor misbehaviour fails the last, as both sides are false.
    if (haveScale != haveRoot || (haveScale && havePitchClasses) || haveMessage == misbehaviour.has_value())
        return usage();

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    // Must outlive the sender, which relies on JUCE's message manager; the inner block destroys
    // the sender first, on the early return as well.
    juce::ScopedJuceInitialiser_GUI juce;
    {
        varnok_audio::StandInScaleSender sender(port);
        if (! sender.isListening())
        {
            std::cerr << "varnok-scale-sender: cannot listen on 127.0.0.1:" << port << std::endl;
            return 1;
        }
        // The choice is made once: each instance gets these bytes or this message when it
        // connects, and the loop below sends nothing itself.
        if (misbehaviour.has_value())
            sender.setRawGreeting(varnok_audio::StandInScaleSender::bytesOf(*misbehaviour));
        else
            sender.setGreeting(message);
        std::cout << "sending to every instance that connects to 127.0.0.1:" << sender.getPort() << std::endl;

        // The largest accepted value, 86400 seconds, is 86400000 ms and fits in 32 bits. With
        // seconds at 0 the loop ignores this end time.
        const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(seconds) * 1000u;
        int connected = 0;
        while (! interrupted.load() && (seconds == 0 || juce::Time::getMillisecondCounter() < end))
        {
            // Delivers JUCE messages for about 100 ms and also paces the loop, so an interrupt or
            // the end time may be noticed that much late.
            juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
            const int now = sender.getNumConnections();
            // Prints only when the count differs from the last look, so a connection that comes
            // and goes within one turn leaves no line.
            if (now != connected)
                std::cout << now << " instance(s) connected" << std::endl;
            connected = now;
        }
    }
    return 0;
}
