// The scale link against the stand-in sender, in-process on a free loopback port: what reaches
// the options, what is kept away from them, the frame on the wire, framing that is out of step,
// reconnection and stopping.

#include "MessageLoop.h"
#include "ParameterIds.h"
#include "RecordBytes.h"
#include "ScaleFrameReader.h"
#include "ScaleReceiver.h"
#include "StandInScaleSender.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

using testkit::Bytes;
using varnok_audio::ScaleMessage;
using varnok_audio::StandInScaleSender;

namespace
{

ScaleMessage withScale(int32_t reference, int32_t scaleIndex, int32_t root)
{
    ScaleMessage message;
    message.referenceFrequency = reference;
    message.scaleIndex = scaleIndex;
    message.root = root;
    return message;
}

ScaleMessage withPitchClasses(int32_t reference, std::initializer_list<int> enabled, int32_t root = 0)
{
    ScaleMessage message;
    message.referenceFrequency = reference;
    message.root = root;
    for (int pitchClass : enabled)
        message.pitchClassEnabled[static_cast<size_t>(pitchClass)] = true;
    return message;
}

juce::MemoryBlock payloadOf(const Bytes& bytes)
{
    return juce::MemoryBlock(bytes.data(), bytes.size());
}

// The link's frame around a payload, as a peer writes it.
Bytes frameOf(const Bytes& payload, std::uint32_t magic = varnok_audio::ScaleMessageClient::magicNumber)
{
    return testkit::join({testkit::int32Bytes(static_cast<std::int32_t>(magic)),
                          testkit::int32Bytes(static_cast<std::int32_t>(payload.size())), payload});
}

// A version-0 pitch-class message whose body carries extra bytes after its known fields, as a
// newer sender may append them, making the record recordBytes long.
Bytes paddedRecord(int32_t reference, std::size_t recordBytes)
{
    ScaleMessage message;
    message.referenceFrequency = reference;
    message.pitchClassEnabled.fill(true);
    const Bytes record = testkit::recordBytes(message);
    Bytes body(record.begin() + 8, record.end());
    body.resize(recordBytes - 8, 0xAB);
    return testkit::envelope(body);
}

// Peak resident memory of this process so far, in bytes.
std::int64_t peakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;
}

// Every value the reference parameter is set to, in Hz, in order.
class ReferenceLog : public juce::AudioProcessorParameter::Listener
{
public:
    explicit ReferenceLog(TunerOptions& options)
        : parameter(*options.parameters.getParameter(parameter_ids::a4frequency))
    {
        parameter.addListener(this);
    }
    ~ReferenceLog() override { parameter.removeListener(this); }

    void parameterValueChanged(int, float normalised) override
    {
        values.push_back(parameter.getNormalisableRange().snapToLegalValue(parameter.convertFrom0to1(normalised)));
        if (onValue)
            onValue(values.back());
    }
    void parameterGestureChanged(int, bool) override {}

    juce::RangedAudioParameter& parameter;
    std::vector<float> values;
    // Called as each value is set, before the rest of its message applies.
    std::function<void(float)> onValue;
};

// Hears the framework's log while it lives: a thread still running when its stop wait runs out is
// killed by force, and the framework says so there. Whether the stop beat the wait is load-proof
// to check this way; how long it takes is the link stop benchmark's figure.
struct ForcedStops : juce::Logger
{
    ForcedStops() { juce::Logger::setCurrentLogger(this); }
    ~ForcedStops() override { juce::Logger::setCurrentLogger(nullptr); }
    void logMessage(const juce::String& message) override
    {
        if (message.contains("killing thread by force"))
            ++count;
    }
    std::atomic<int> count{0};
};

class ScaleReceiverThreaded : public testing::Test
{
protected:
    ScaleReceiverThreaded()
        : options(std::make_shared<TunerOptions>(nullptr)), sender(std::make_unique<StandInScaleSender>(0))
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(sender->isListening());
        receiver = std::make_unique<ScaleReceiver>(options, sender->getPort());
        ASSERT_TRUE(waitForConnection());
    }

    bool waitForConnection()
    {
        return testkit::runMessageLoopUntil([&] { return sender->getNumConnections() == 1; });
    }

    // Sends, then sends a marker and waits for it: everything sent before it has been dealt with
    // by then. Returns the reference values set before the marker, in order.
    std::vector<float> sendThenMark(const std::function<void()>& send)
    {
        ReferenceLog log(*options);
        send();
        EXPECT_EQ(sender->sendToAll(withPitchClasses(marker, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})), 1);
        const auto marked = [&] { return ! log.values.empty() && log.values.back() == marker; };
        EXPECT_TRUE(testkit::runMessageLoopUntil(marked));
        if (marked())
            log.values.pop_back();
        return log.values;
    }

    int noteState(int note) const { return options->getNoteState(note); }

    static constexpr int marker = 421;

    std::shared_ptr<TunerOptions> options;
    std::unique_ptr<StandInScaleSender> sender;
    std::unique_ptr<ScaleReceiver> receiver;
};

} // namespace

TEST_F(ScaleReceiverThreaded, ReferenceScaleAndRootReachTheOptions)
{
    ASSERT_EQ(sender->sendToAll(withScale(430, 2, 9)), 1);
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return options->activeScale.active.load(); }));

    EXPECT_EQ(options->getReferenceFrequency(), 430.0f);
    EXPECT_EQ(options->activeScale.scaleIndex.load(), 2);
    EXPECT_EQ(options->activeScale.root.load(), 9);
    // A natural minor: A B C D E F G.
    const std::vector<int> inScale = {9, 11, 0, 2, 4, 5, 7};
    for (int note = TunerOptions::lowestStoredNote; note <= TunerOptions::highestStoredNote; ++note)
    {
        const bool expected = std::find(inScale.begin(), inScale.end(), note % 12) != inScale.end();
        EXPECT_EQ(noteState(note), expected ? 0 : 1) << "note " << note;
    }
}

TEST_F(ScaleReceiverThreaded, PitchClassesReachTheNoteStatesInEveryOctave)
{
    ASSERT_EQ(sender->sendToAll(withPitchClasses(445, {0, 4, 7}, 5)), 1);
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return options->getReferenceFrequency() == 445.0f; }));

    for (int note = TunerOptions::lowestStoredNote; note <= TunerOptions::highestStoredNote; ++note)
    {
        const int pitchClass = note % 12;
        const bool allowed = pitchClass == 0 || pitchClass == 4 || pitchClass == 7;
        EXPECT_EQ(noteState(note), allowed ? 0 : 1) << "note " << note;
    }
    EXPECT_FALSE(options->activeScale.active.load()) << "pitch classes name no scale; the root is ignored";
}

TEST_F(ScaleReceiverThreaded, AReferenceOutsideTheParametersRangeLandsOnItsEnds)
{
    EXPECT_EQ(sendThenMark([&] { sender->sendToAll(withPitchClasses(100, {0})); }), std::vector<float>{420.0f});
    EXPECT_EQ(sendThenMark([&] { sender->sendToAll(withPitchClasses(500, {0})); }), std::vector<float>{460.0f});
    EXPECT_EQ(sendThenMark([&] { sender->sendToAll(withPitchClasses(-2147483647 - 1, {0})); }),
              std::vector<float>{420.0f});
}

TEST_F(ScaleReceiverThreaded, BadMessagesChangeNothing)
{
    ASSERT_TRUE(options->setActiveScale(1, 0)); // C major, for the bad messages to disturb

    auto recordOf = [](ScaleMessage message) { return testkit::recordBytes(message); };
    Bytes cutBeforeRoot = recordOf(withScale(450, 3, 3));
    cutBeforeRoot.resize(cutBeforeRoot.size() - 2);
    cutBeforeRoot[4] = static_cast<uint8_t>(cutBeforeRoot.size() - 8);
    Bytes versionOne = recordOf(withScale(450, 3, 3));
    versionOne[0] = 1;

    struct Case
    {
        const char* what;
        std::function<void()> send;
    };
    const std::vector<Case> cases = {
        {"scale index past the table", [&] { sender->sendToAll(withScale(450, 17, 3)); }},
        {"negative scale index", [&] { sender->sendToAll(withScale(450, -1, 3)); }},
        {"root 12", [&] { sender->sendToAll(withScale(450, 3, 12)); }},
        {"negative root", [&] { sender->sendToAll(withScale(450, 3, -1)); }},
        {"body cut before the root", [&] { sender->sendPayloadToAll(payloadOf(cutBeforeRoot)); }},
        {"version 1", [&] { sender->sendPayloadToAll(payloadOf(versionOne)); }},
        {"not a record",
         [&] {
             sender->sendPayloadToAll(payloadOf({0xDE, 0xAD}));
         }},
    };

    // What the options hold once a bad message has been dealt with: read as the marker that follows
    // it sets its reference, before the marker's own scale (C major again) applies.
    struct Held
    {
        bool active;
        int scaleIndex;
        int root;
        int cSharp;
        int c;
    };
    const auto heldAfter = [&](const std::function<void()>& send)
    {
        std::optional<Held> held;
        ReferenceLog log(*options);
        log.onValue = [&](float value)
        {
            if (value == marker && ! held)
                held = Held{options->activeScale.active.load(), options->activeScale.scaleIndex.load(),
                            options->activeScale.root.load(), noteState(61), noteState(60)};
        };
        send();
        EXPECT_EQ(sender->sendToAll(withScale(marker, 1, 0)), 1);
        EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return held.has_value(); }, "the marker after it"));
        EXPECT_TRUE(log.values.empty() || log.values.front() == marker) << "the reference was set";
        return held;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto held = heldAfter(c.send);
        ASSERT_TRUE(held.has_value());
        EXPECT_TRUE(held->active);
        EXPECT_EQ(held->scaleIndex, 1);
        EXPECT_EQ(held->root, 0);
        EXPECT_EQ(held->cSharp, 1) << "C# is still outside C major";
        EXPECT_EQ(held->c, 0);
    }

    // In order on one connection: had any of them been applied, its reference would show before
    // the marker's.
    EXPECT_TRUE(sendThenMark(
                    [&]
                    {
                        for (const auto& c : cases)
                            c.send();
                    })
                    .empty());
}

TEST_F(ScaleReceiverThreaded, ReconnectsAfterTheSenderRestarts)
{
    const int port = sender->getPort();
    // The new sender counts only the connections made to it, so whatever the receiver was doing
    // when the old one went, a connection counted there is a reconnection.
    sender.reset();

    sender = std::make_unique<StandInScaleSender>(port);
    ASSERT_TRUE(sender->isListening());
    ASSERT_TRUE(waitForConnection()) << "the receiver tries again every second";

    ASSERT_EQ(sender->sendToAll(withScale(435, 11, 7)), 1);
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return options->activeScale.active.load(); }));
    EXPECT_EQ(options->getReferenceFrequency(), 435.0f);
    EXPECT_EQ(options->activeScale.scaleIndex.load(), 11);
    EXPECT_EQ(options->activeScale.root.load(), 7);
}

TEST_F(ScaleReceiverThreaded, StopsWithinTheWaitOfItsDestructor)
{
    struct Case
    {
        const char* what;
        std::function<void()> setUp;
    };
    const std::vector<Case> cases = {
        {"connected", [] {}},
        {"in the middle of a frame whose payload never comes",
         [&]
         {
             sender->sendRawToAll(StandInScaleSender::bytesOf(StandInScaleSender::Misbehaviour::headerThenSilence));
             // The reader shows nothing while it waits for the payload, so give it time to get there.
             testkit::runMessageLoopFor(50);
         }},
        {"retrying with no sender",
         [&]
         {
             receiver.reset();
             const int port = sender->getPort();
             sender.reset();
             receiver = std::make_unique<ScaleReceiver>(options, port);
             // The thread shows nothing while it pauses, so give it time to get there.
             testkit::runMessageLoopFor(50); // in the middle of its first pause
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (receiver == nullptr)
        {
            receiver = std::make_unique<ScaleReceiver>(options, sender->getPort());
            ASSERT_TRUE(waitForConnection());
        }
        c.setUp();
        const ForcedStops forced;
        receiver.reset();
        EXPECT_EQ(forced.count.load(), 0) << "the destructor's wait ran out and the thread was killed";
    }
}

TEST_F(ScaleReceiverThreaded, FramesInStepAreAppliedWhateverPiecesTheyArriveIn)
{
    auto firstMessage = withPitchClasses(431, {0});
    auto secondMessage = withPitchClasses(432, {0});
    const Bytes first = frameOf(testkit::recordBytes(firstMessage));
    const Bytes second = frameOf(testkit::recordBytes(secondMessage));
    const auto raw = [&](const Bytes& bytes) { sender->sendRawToAll(payloadOf(bytes)); };

    struct Case
    {
        const char* what;
        std::function<void()> send;
        std::vector<float> references;
    };
    const std::vector<Case> cases = {
        {"one frame in two pieces",
         [&]
         {
             raw(Bytes(first.begin(), first.begin() + 11));
             // Apart in time, so the pieces come in separate reads; nothing to wait for.
             std::this_thread::sleep_for(std::chrono::milliseconds(30));
             raw(Bytes(first.begin() + 11, first.end()));
         },
         {431.0f}},
        {"two frames in one piece",
         [&] {
             raw(testkit::join({first, second}));
         },
         {431.0f, 432.0f}},
        {"an empty frame before a message",
         [&] {
             raw(testkit::join({frameOf({}), second}));
         },
         {432.0f}},
        {"the longest payload the link takes, with appended fields",
         [&] { raw(frameOf(paddedRecord(433, varnok_audio::ScaleFrameReader::maxPayloadBytes))); },
         {433.0f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sendThenMark(c.send), c.references);
    }
    EXPECT_EQ(sender->getNumConnectionsMade(), 1) << "frames in step never drop the connection";
}

TEST_F(ScaleReceiverThreaded, FramingOutOfStepDropsTheConnectionUnreadAndTheNextOneIsApplied)
{
    using Misbehaviour = StandInScaleSender::Misbehaviour;
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
    };
    const std::vector<Case> cases = {
        {"a header claiming 0x7ffffff0 bytes", StandInScaleSender::bytesOf(Misbehaviour::oversizedHeader)},
        {"one byte more than the link takes",
         payloadOf(frameOf(paddedRecord(433, varnok_audio::ScaleFrameReader::maxPayloadBytes + 1)))},
        {"a whole message behind a wrong magic number", StandInScaleSender::bytesOf(Misbehaviour::wrongMagic)},
        {"a header and then silence", StandInScaleSender::bytesOf(Misbehaviour::headerThenSilence)},
    };

    ASSERT_TRUE(options->setActiveScale(1, 0));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int connections = sender->getNumConnectionsMade();
        ReferenceLog log(*options);
        const std::int64_t peakBefore = peakResidentBytes();
        ASSERT_EQ(sender->sendRawToAll(c.bytes), 1);

        ASSERT_TRUE(testkit::runMessageLoopUntil(
            [&] { return sender->getNumConnectionsMade() == connections + 1 && sender->getNumConnections() == 1; }))
            << "the receiver drops the connection and takes up a new one";
        EXPECT_LT(peakResidentBytes() - peakBefore, std::int64_t{64} << 20) << "a claimed length was allocated";
        EXPECT_TRUE(log.values.empty());
        EXPECT_EQ(options->activeScale.scaleIndex.load(), 1) << "nothing of the bad frame was applied";

        ASSERT_EQ(sender->sendToAll(withScale(435, 11, 7)), 1);
        ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return options->activeScale.scaleIndex.load() == 11; }));
        EXPECT_EQ(options->getReferenceFrequency(), 435.0f);
        ASSERT_TRUE(options->setActiveScale(1, 0));
    }
}

TEST(ScaleLinkThreaded, AMessageGoesOutAsOneFrameWithTheMagicNumberAndLength)
{
    StandInScaleSender sender(0);
    ASSERT_TRUE(sender.isListening());
    sender.setGreeting(withScale(440, 2, 9));

    juce::StreamingSocket peer;
    ASSERT_TRUE(peer.connect("127.0.0.1", sender.getPort(), 1000));
    Bytes frame(27);
    int got = 0;
    testkit::runMessageLoopUntil(
        [&]
        {
            if (peer.waitUntilReady(true, 0) == 1)
            {
                const int n = peer.read(frame.data() + got, static_cast<int>(frame.size()) - got, false);
                got += n > 0 ? n : 0;
            }
            return got == static_cast<int>(frame.size());
        });

    const Bytes expected = {0x2C, 0x9E, 0xB4, 0xF2, 0x13, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0B, 0x00,
                            0x00, 0x00, 0xB8, 0x01, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x09, 0x00};
    EXPECT_EQ(testkit::hex(frame), testkit::hex(expected));
}
