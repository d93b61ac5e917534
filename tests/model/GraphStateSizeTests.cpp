// What a small saved graph can make the note graph do: the memory of a load and the work of the
// first recorded frame after it follow the bytes of the record, not the counts it claims. Memory
// is the heap the message thread takes (the kit's allocation guard). Work is counted in the
// allocations it makes, which load cannot change, against a chain a sixteenth as long; the times
// are the graph state benchmark's figures.

#include "AllocationGuard.h"
#include "GraphDataFixture.h"
#include "RecordBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using graphtest::GraphFixture;
using graphtest::makeNote;
using graphtest::makeUnvoiced;
using testkit::Bytes;

namespace
{

// A load or a walk of a chain sixteen times as long makes about sixteen times the allocations; one
// that worked through the chain again for every segment would make 256 times as many, as the
// faults this guards against did (seconds to minutes for work of milliseconds).
constexpr int chainScale = 16;
constexpr int chainWorkRatioBound = 2 * chainScale;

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

// The record of an unvoiced segment, claiming count frames instead of its own: the record
// stores none of them.
Bytes recordClaiming(GraphObject& segment, std::int32_t count)
{
    Bytes record = testkit::recordBytes(segment);
    // Count at byte 10 of the record, after the envelope and the two flags.
    const Bytes countBytes = testkit::int32Bytes(count);
    std::copy(countBytes.begin(), countBytes.end(), record.begin() + 10);
    return record;
}

Bytes unvoicedRecordClaiming(std::int32_t start, std::int32_t count)
{
    return recordClaiming(*makeUnvoiced(start, 1), count);
}

// A graph record of the given segment records, in order.
Bytes graphOfRecords(const std::vector<Bytes>& records)
{
    Bytes body = testkit::int32Bytes(static_cast<std::int32_t>(records.size()));
    for (const auto& record : records)
        body.insert(body.end(), record.begin(), record.end());
    return testkit::envelope(body);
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
        std::size_t allocations = 0;
    };

    Cost load(const Bytes& record, int expectedResult = 0)
    {
        Cost cost;
        const testkit::AllocationGuard guard;
        EXPECT_EQ(testkit::readRecord(*graph, record), expectedResult);
        cost.peakBytes = guard.peakBytes();
        cost.allocations = guard.allocations();
        return cost;
    }

    // One detected frame through the graph's tick, as the graph tuner reports it.
    Cost recordFrame(const GraphDataMessage& message)
    {
        Cost cost;
        EXPECT_TRUE(graph->inboundQueue.try_enqueue(message));
        const testkit::AllocationGuard guard;
        graph->timerCallback();
        cost.peakBytes = guard.peakBytes();
        cost.allocations = guard.allocations();
        return cost;
    }

    // The heap one segment takes before any frame, whatever its record says.
    static std::size_t blankSegmentBytes()
    {
        const testkit::AllocationGuard guard;
        auto blank = std::make_shared<GraphObject>(0, std::nullopt, 0.0f);
        return guard.peakBytes();
    }

    // A graph with nothing pending, so that one run leaves the next nothing to carry.
    void freshGraph()
    {
        graph = std::make_shared<GraphData>(options);
        graph->stopTimer();
    }

    static std::string describe(const Cost& cost, std::size_t stateBytes)
    {
        return std::to_string(cost.peakBytes) + " bytes of heap in " + std::to_string(cost.allocations) +
               " allocations, for a state of " + std::to_string(stateBytes) + " bytes";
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
    const auto chainOf = [](bool voiced, int length)
    {
        GraphObjectList segments;
        for (int i = 0; i < length; ++i)
            segments.push_back(voiced ? makeNote(i, {60.0f + 0.0001f * static_cast<float>(i)}) : makeUnvoiced(i, 1));
        return graphRecord(segments);
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The load and the join of a chain, against those of a chain a sixteenth as long.
        const auto costsOf = [&](int length)
        {
            freshGraph();
            const Cost loading = load(chainOf(c.voiced, length));
            return std::make_pair(loading, recordFrame(detectedFrame(length, 0.0f)));
        };
        const auto whole = costsOf(count);
        const auto part = costsOf(count / chainScale);
        EXPECT_LT(whole.first.allocations, part.first.allocations * chainWorkRatioBound)
            << "loading: " << whole.first.allocations << " against " << part.first.allocations;
        EXPECT_LT(whole.second.allocations, part.second.allocations * chainWorkRatioBound)
            << "joining: " << whole.second.allocations << " against " << part.second.allocations;

        freshGraph();
        const Bytes state = chainOf(c.voiced, count);
        const Cost loading = load(state);
        ASSERT_EQ(graph->objects.size(), static_cast<std::size_t>(count));
        const Cost joining = recordFrame(detectedFrame(count, 0.0f));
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
        testkit::join({testkit::int32Bytes(1), unvoicedRecordClaiming(0, GraphObject::maxStoredUnvoicedFrames + 1)}));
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

// Earlier versions kept a rest of any length in one unvoiced record. Such a project opens with the
// rest in segments of a second at most, so the tuner's table and the recording after it behave as
// they do for a rest recorded now.
TEST_F(GraphStateSize, ALongRestSavedInOneRecordLoadsAsSegmentsOfASecond)
{
    struct Case
    {
        const char* what;
        std::int32_t rest;
        // Unvoiced frames recorded right after the rest, then one voiced frame.
        int restRecordedAfter;
        std::vector<std::string> loaded;
        std::vector<std::string> recorded;
    };
    const std::vector<std::string> tenSeconds = {"0v100",    "100u500",  "600u500",  "1100u500", "1600u500", "2100u500",
                                                 "2600u500", "3100u500", "3600u500", "4100u500", "4600u500"};
    const auto with = [](std::vector<std::string> list, std::initializer_list<const char*> more)
    {
        list.insert(list.end(), more.begin(), more.end());
        return list;
    };
    const Case cases[] = {
        {"a 10-second rest, then a note", 5000, 0, tenSeconds, with(tenSeconds, {"5100v1"})},
        {"a 10-second rest, then more rest", 5000, 10, tenSeconds, with(tenSeconds, {"5100u10", "5110v1"})},
        {"a rest of a second", 500, 0, {"0v100", "100u500"}, {"0v100", "100u500", "600v1"}},
        {"a rest of a second and a frame, then more rest",
         501,
         10,
         {"0v100", "100u500", "600u1"},
         {"0v100", "100u500", "600u11", "611v1"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        graph = std::make_shared<GraphData>(options);
        graph->stopTimer();
        auto note = makeNote(0, 100, 60.0f);
        const Bytes state = graphOfRecords({testkit::recordBytes(*note), unvoicedRecordClaiming(100, c.rest)});

        load(state);
        EXPECT_EQ(startsOfObjects(), c.loaded);

        // Every frame of the rest reaches the graph tuner as an unvoiced frame, once.
        std::vector<int> sentPerFrame(static_cast<std::size_t>(100 + c.rest));
        for (const auto& update : sendAll())
        {
            ASSERT_GE(update.frame, 0);
            ASSERT_LT(update.frame, 100 + c.rest);
            const bool inRest = update.frame >= 100;
            ASSERT_TRUE(update.rendered.pitchFrame.has_value()) << "frame " << update.frame;
            EXPECT_EQ(update.rendered.pitchFrame->pitch, inRest ? 0.0f : 60.0f) << "frame " << update.frame;
            ++sentPerFrame[static_cast<std::size_t>(update.frame)];
        }
        EXPECT_EQ(std::count(sentPerFrame.begin(), sentPerFrame.end(), 1), 100 + c.rest);

        std::int32_t frame = 100 + c.rest;
        for (int i = 0; i < c.restRecordedAfter; ++i, ++frame)
            recordFrame(detectedFrame(frame, 0.0f));
        recordFrame(detectedFrame(frame, 60.0f));
        EXPECT_EQ(startsOfObjects(), c.recorded);
    }
}

TEST_F(GraphStateSize, ASplitRestKeepsItsFlagsAndEachFrameItsFormantShift)
{
    auto rest = makeUnvoiced(1000, 1);
    rest->selected.setValue(true);
    rest->formantShift.start.setValue(-2.0f);
    rest->formantShift.end.setValue(2.0f);
    constexpr int length = 1200;
    const Bytes state = graphOfRecords({recordClaiming(*rest, length)});

    ASSERT_EQ(testkit::readRecord(*graph, state), 0);
    EXPECT_EQ(startsOfObjects(), (std::vector<std::string>{"1000u500", "1500u500", "2000u200"}));
    const bool closed[] = {false, true, true};
    int offset = 0;
    for (std::size_t i = 0; i < graph->objects.size(); ++i)
    {
        const GraphObject& piece = *graph->objects[i];
        SCOPED_TRACE("segment at " + std::to_string(piece.startFrame));
        EXPECT_EQ(piece.closed, closed[i]) << "the first is examined as the record said; the others follow a full one";
        EXPECT_TRUE(piece.selected.getValue());
        const auto n = static_cast<int>(piece.frames.size());
        for (int k = 0; k <= n; ++k)
            ASSERT_NEAR(piece.formantShift.getValueAt(k, n), rest->formantShift.getValueAt(offset + k, length), 1e-5f)
                << "frame " << k;
        offset += n;
    }

    // Saved again, it is in the form a recording makes, and reads back the same.
    const Bytes saved = testkit::recordBytes(*graph);
    GraphData loaded(options);
    loaded.stopTimer();
    ASSERT_EQ(testkit::readRecord(loaded, saved), 0);
    EXPECT_EQ(testkit::recordBytes(loaded), saved);
}

// The frames that long rests add are bounded over the whole graph, and a state that claims more
// is refused before they are made, like a damaged one: the graph is left empty.
TEST_F(GraphStateSize, LongRestsBeyondTheAllowanceAreRefusedWithoutTheirFrames)
{
    constexpr auto second = GraphObject::maxUnvoicedFrames;
    constexpr auto quarter = static_cast<std::int32_t>(GraphData::maxUnheldFrames / 4);
    struct Case
    {
        const char* what;
        std::vector<std::int32_t> rests;
        bool loads;
    };
    const Case cases[] = {
        {"four rests at the allowance", {second + quarter, second + quarter, second + quarter, second + quarter}, true},
        {"four rests a frame over it",
         {second + quarter, second + quarter, second + quarter, second + quarter + 1},
         false},
        {"a rest of a whole day, the longest ever saved", {GraphObject::maxStoredUnvoicedFrames}, false},
        {"a day in each of 100 records", std::vector<std::int32_t>(100, GraphObject::maxStoredUnvoicedFrames), false},
    };
    const auto stateOf = [](const std::vector<std::int32_t>& rests)
    {
        std::vector<Bytes> records;
        std::int64_t start = 100;
        for (const auto rest : rests)
        {
            // Starts past the int32 end are held where the record still fits; the allowance
            // refuses the load before such a record is reached.
            const auto fitting = std::min<std::int64_t>(start, std::numeric_limits<std::int32_t>::max() - rest);
            records.push_back(unvoicedRecordClaiming(static_cast<std::int32_t>(fitting), rest));
            start += rest;
        }
        return graphOfRecords(records);
    };
    const auto loadOnly = [&](const Bytes& state, int expectedResult)
    {
        freshGraph();
        return load(state, expectedResult).allocations;
    };
    // Loading the allowance makes its frames; a refused load must stop before making them.
    std::optional<std::size_t> allowanceLoad;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        graph->clear();
        graph->addObject(makeNote(0, 4, 60.0f));
        std::int64_t frames = 0;
        for (const auto rest : c.rests)
            frames += rest;
        const Bytes state = stateOf(c.rests);

        const Cost cost = load(state, c.loads ? 0 : 1);
        if (c.loads)
        {
            std::int64_t held = 0;
            for (const auto& o : graph->objects)
            {
                EXPECT_LE(o->frames.size(), static_cast<std::size_t>(second));
                held += static_cast<std::int64_t>(o->frames.size());
            }
            EXPECT_EQ(held, frames);
            // About 22 MB of frames and segments, and the rendered frames queued for the tuner's
            // window of 10 minutes: 35 MB measured.
            EXPECT_LT(cost.peakBytes, std::size_t{48} << 20) << describe(cost, state.size());
        }
        else
        {
            EXPECT_TRUE(graph->objects.empty());
            // What the records hold themselves: a second of frames each at most.
            EXPECT_LT(cost.peakBytes, std::size_t{2} << 20) << describe(cost, state.size());
        }

        if (c.loads)
        {
            std::vector<std::int32_t> sixteenths;
            for (const auto rest : c.rests)
                sixteenths.push_back(rest / chainScale);
            allowanceLoad = cost.allocations;
            const auto sixteenth = loadOnly(stateOf(sixteenths), 0);
            EXPECT_LT(*allowanceLoad, sixteenth * chainWorkRatioBound)
                << *allowanceLoad << " allocations against " << sixteenth << " for rests a sixteenth as long";
        }
        else
        {
            ASSERT_TRUE(allowanceLoad.has_value()) << "the allowance's case comes first";
            EXPECT_LT(cost.allocations, *allowanceLoad)
                << cost.allocations << " allocations to refuse, against " << *allowanceLoad << " to load the allowance";
        }
    }
}

// The bound that state files are read against must hold a real session's graph: an hour at its
// densest, every frame voiced, in notes as short as 20 ms, as the recording would save them.
TEST_F(GraphStateSize, TheLargestRecordHoldsAnHourOfTheShortestNotes)
{
    const auto shortNote = testkit::recordBytes(*makeNote(0, static_cast<int>(GraphData::shortestNoteFrames), 57.0f));
    const auto denseHour =
        8 + 4 +
        GraphData::longestSessionFrames / GraphData::shortestNoteFrames * static_cast<std::int64_t>(shortNote.size());
    EXPECT_EQ(GraphData::longestSessionFrames, std::int64_t{60} * 60 * GraphObject::framesPerSecond);
    EXPECT_GE(GraphData::largestRecordBytes, denseHour);
}
