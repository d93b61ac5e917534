// What a small saved graph can make the note graph do: the memory of a load and the work of the
// first recorded frame after it follow the bytes of the record, not the counts it claims. Memory
// is the heap the message thread takes (the kit's allocation guard); time gets only a sanity bound.

#include "AllocationGuard.h"
#include "GraphDataFixture.h"
#include "RecordBytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

using graphtest::GraphFixture;
using graphtest::makeNote;
using graphtest::makeUnvoiced;
using testkit::Bytes;

namespace
{

// Generous: the work is milliseconds; the faults this guards against took seconds to minutes.
constexpr auto sanityBound = std::chrono::seconds(5);

// The graph record of the segments, in order.
Bytes graphRecord(const GraphObjectList& segments)
{
    Bytes body = testkit::int32Bytes(static_cast<std::int32_t>(segments.size()));
    for (const auto& segment : segments)
    {
        const Bytes record = testkit::recordBytes(*segment);
        body.insert(body.end(), record.begin(), record.end());
    }
    return testkit::envelope(body);
}

// An unvoiced segment's record claiming count frames: its record stores none of them.
Bytes unvoicedRecordClaiming(std::int32_t start, std::int32_t count)
{
    Bytes record = testkit::recordBytes(*makeUnvoiced(start, 1));
    // Count at byte 10 of the record, after the envelope and the two flags.
    const Bytes countBytes = testkit::int32Bytes(count);
    std::copy(countBytes.begin(), countBytes.end(), record.begin() + 10);
    return record;
}

GraphDataMessage detectedFrame(std::int32_t frame, float pitch)
{
    GraphDataMessage m;
    m.kind = GraphDataMessage::detectedFrame;
    m.frame = frame;
    m.pitch = pitch;
    m.correctedPitch = pitch;
    m.targetNote = 60.0f;
    m.correctionAmount = 1.0f;
    m.formantCorrection = 1.0f;
    return m;
}

class GraphStateSize : public GraphFixture
{
protected:
    struct Cost
    {
        std::size_t peakBytes = 0;
        std::chrono::steady_clock::duration time{};
    };

    Cost load(const Bytes& record, int expectedResult = 0)
    {
        Cost cost;
        const auto start = std::chrono::steady_clock::now();
        {
            const testkit::AllocationGuard guard;
            EXPECT_EQ(testkit::readRecord(*graph, record), expectedResult);
            cost.peakBytes = guard.peakBytes();
        }
        cost.time = std::chrono::steady_clock::now() - start;
        return cost;
    }

    // One detected frame through the graph's tick, as the graph tuner reports it.
    Cost recordFrame(const GraphDataMessage& message)
    {
        Cost cost;
        EXPECT_TRUE(graph->inboundQueue.try_enqueue(message));
        const auto start = std::chrono::steady_clock::now();
        {
            const testkit::AllocationGuard guard;
            graph->timerCallback();
            cost.peakBytes = guard.peakBytes();
        }
        cost.time = std::chrono::steady_clock::now() - start;
        return cost;
    }

    // The heap one segment takes before any frame, whatever its record says.
    static std::size_t blankSegmentBytes()
    {
        const testkit::AllocationGuard guard;
        auto blank = std::make_shared<GraphObject>(0, std::nullopt, 0.0f);
        return guard.peakBytes();
    }

    static std::string describe(const Cost& cost, std::size_t stateBytes)
    {
        return std::to_string(cost.peakBytes) + " bytes of heap, " +
               std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(cost.time).count()) +
               " ms, for a state of " + std::to_string(stateBytes) + " bytes";
    }
};

} // namespace

// Segments saved open join when the next frame is recorded; a long chain of them is joined in one
// walk over it.
TEST_F(GraphStateSize, AnOpenChainOfSegmentsJoinsInOneWalk)
{
    constexpr int count = 8000;
    struct Case
    {
        const char* what;
        bool voiced;
        // Frames of the segment the chain ends in, right before the recorded frame, and whether
        // a segment is left before it.
        std::size_t joinedFrames;
        bool segmentLeftBefore;
    };
    const Case cases[] = {
        {"one-frame unvoiced stretches", false, static_cast<std::size_t>(GraphObject::maxUnvoicedFrames), true},
        {"one-frame notes of one target", true, static_cast<std::size_t>(count), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        graph->clear();
        GraphObjectList segments;
        for (int i = 0; i < count; ++i)
            segments.push_back(c.voiced ? makeNote(i, {60.0f + 0.0001f * static_cast<float>(i)}) : makeUnvoiced(i, 1));
        const Bytes state = graphRecord(segments);
        segments.clear();

        const Cost loading = load(state);
        ASSERT_EQ(graph->objects.size(), static_cast<std::size_t>(count));
        const Cost joining = recordFrame(detectedFrame(count, 0.0f));

        EXPECT_LT(loading.time, sanityBound);
        EXPECT_LT(joining.time, sanityBound);
        // A load holds what each segment is made of; the join a frame of 8 bytes and a rendered
        // record of 24 for each frame it touches, against 72 or more bytes of record per segment.
        EXPECT_LT(loading.peakBytes, count * (blankSegmentBytes() + 1024)) << describe(loading, state.size());
        EXPECT_LT(joining.peakBytes, 2 * state.size()) << describe(joining, state.size());

        ASSERT_GE(graph->objects.size(), 2u);
        const auto& joined = graph->objects[graph->objects.size() - 2];
        EXPECT_EQ(joined->voiced, c.voiced);
        EXPECT_EQ(joined->frames.size(), c.joinedFrames);
        EXPECT_EQ(joined->getLastFrame(), count - 1);
        EXPECT_EQ(joined->closed, c.segmentLeftBefore) << "examined against what stopped the join";
        for (std::size_t k = 0; c.voiced && k < joined->frames.size(); ++k)
            ASSERT_FLOAT_EQ(joined->frames[k].pitch, 60.0f + 0.0001f * static_cast<float>(k)) << "frame " << k;

        // Nothing is lost or doubled: the stretches before a full one stay as they were.
        std::int64_t covered = 0;
        for (const auto& o : graph->objects)
            covered += static_cast<std::int64_t>(o->frames.size());
        EXPECT_EQ(covered, count + 1);
    }
}

TEST_F(GraphStateSize, TheLongestUnvoicedSegmentLoadsInWellUnderAMegabyte)
{
    const Bytes longest = testkit::envelope(
        testkit::join({testkit::int32Bytes(1), unvoicedRecordClaiming(0, GraphObject::maxUnvoicedFrames)}));
    const Cost cost = load(longest);
    ASSERT_EQ(graph->objects.size(), 1u);
    EXPECT_EQ(graph->objects[0]->frames.size(), static_cast<std::size_t>(GraphObject::maxUnvoicedFrames));
    EXPECT_LT(cost.peakBytes, std::size_t{1} << 20) << describe(cost, longest.size());

    const Bytes longer = testkit::envelope(
        testkit::join({testkit::int32Bytes(1), unvoicedRecordClaiming(0, GraphObject::maxUnvoicedFrames + 1)}));
    const Cost refused = load(longer, 1);
    EXPECT_TRUE(graph->objects.empty());
    EXPECT_LT(refused.peakBytes, blankSegmentBytes() + 1024) << describe(refused, longer.size());
}

// What the recording makes, a load takes back: it never holds an unvoiced segment longer than a
// record may claim, however long the voice rests.
TEST_F(GraphStateSize, ALongRestIsRecordedInSegmentsThatReadBack)
{
    constexpr int longest = GraphObject::maxUnvoicedFrames;
    struct Case
    {
        const char* what;
        int before;
        int rest;
    };
    const Case cases[] = {
        {"a rest from the start", 0, 2 * longest + longest / 2},
        {"a rest after a note", 40, 3 * longest},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        graph->clear();
        std::int32_t frame = 1000000;
        for (int i = 0; i < c.before; ++i, ++frame)
            recordFrame(detectedFrame(frame, 60.0f));
        for (int i = 0; i < c.rest; ++i, ++frame)
            recordFrame(detectedFrame(frame, 0.0f));
        recordFrame(detectedFrame(frame, 60.0f));

        std::int64_t unvoiced = 0;
        for (const auto& o : graph->objects)
        {
            if (o->voiced)
                continue;
            EXPECT_LE(o->frames.size(), static_cast<std::size_t>(longest));
            unvoiced += static_cast<std::int64_t>(o->frames.size());
        }
        EXPECT_EQ(unvoiced, c.rest);

        const Bytes saved = testkit::recordBytes(*graph);
        GraphData loaded(options);
        loaded.stopTimer();
        ASSERT_EQ(testkit::readRecord(loaded, saved), 0);
        EXPECT_EQ(testkit::recordBytes(loaded), saved);
    }
}
