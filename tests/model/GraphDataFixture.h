#pragma once
// A note graph under test: its timer stopped (ticks are run by hand), a log of its listener
// calls, and builders for notes and unvoiced stretches.

#include "GraphData.h"
#include "MessageLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace graphtest
{

// The note graph's tolerances as plain fields; the defaults are the parameter set's (20 cents,
// 10 ms).
struct FakeGraphSettings : GraphData::Settings
{
    float pitchTolerance = 0.2f; // semitones
    float timeTolerance = 0.01f; // seconds

    float getPitchTolerance() const override { return pitchTolerance; }
    float getTimeTolerance() const override { return timeTolerance; }
};

// One entry per listener call, "added 100", "removed 100", "changed 100" or "cleared", naming a
// segment by its start frame.
struct ListenerLog : GraphData::Listener
{
    void objectAdded(const std::shared_ptr<GraphObject>& o) override { entries.push_back("added " + name(o)); }
    void objectRemoved(const std::shared_ptr<GraphObject>& o) override { entries.push_back("removed " + name(o)); }
    void objectChanged(const std::shared_ptr<GraphObject>& o) override { entries.push_back("changed " + name(o)); }
    void objectsCleared() override { entries.push_back("cleared"); }

    static std::string name(const std::shared_ptr<GraphObject>& o) { return std::to_string(o->startFrame); }

    int count(const std::string& entry) const
    {
        int n = 0;
        for (const auto& e : entries)
            n += e == entry ? 1 : 0;
        return n;
    }

    std::vector<std::string> entries;
};

struct SelectionLog : GraphData::SelectionListener
{
    ~SelectionLog() override { cancelPendingUpdate(); }
    void selectionChanged() override { ++calls; }
    int calls = 0;
};

struct NoteSettings
{
    float targetNote = 60.0f;
    float transitionTimeMs = 0.0f;
    float retuneSpeedMs = 0.0f;
    float correctionFraction = 1.0f;
    float formantFraction = 1.0f;
    float formantShift = 0.0f;
};

// A note whose corrected pitch starts equal to its detected pitch.
inline std::shared_ptr<GraphObject> makeNote(int32_t start, const std::vector<float>& pitches,
                                             const NoteSettings& settings = {})
{
    std::optional<Tuning> tuning;
    tuning.emplace(nullptr, settings.targetNote, settings.transitionTimeMs, settings.retuneSpeedMs,
                   settings.correctionFraction, settings.formantFraction);
    auto note = std::make_shared<GraphObject>(start, tuning, settings.formantShift);
    std::vector<PitchFrame> frames;
    for (float p : pitches)
        frames.push_back({p, p});
    note->addFrames(frames, true);
    return note;
}

inline std::shared_ptr<GraphObject> makeNote(int32_t start, int count, float pitch, const NoteSettings& settings = {})
{
    return makeNote(start, std::vector<float>(static_cast<std::size_t>(count), pitch), settings);
}

inline std::shared_ptr<GraphObject> makeUnvoiced(int32_t start, int count)
{
    auto stretch = std::make_shared<GraphObject>(start, std::nullopt, 0.0f);
    stretch->addFrames(std::vector<PitchFrame>(static_cast<std::size_t>(count)), true);
    return stretch;
}

class GraphFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        graph->stopTimer();
        graph->addListener(&log);
    }

    void TearDown() override { graph->removeListener(&log); }

    // One tick; the batch it sent, if any.
    std::optional<GraphDataUpdate> tick()
    {
        graph->timerCallback();
        GraphDataUpdate update;
        if (graph->outboundQueue.try_dequeue(update))
            return update;
        return std::nullopt;
    }

    // Ticks until nothing more is sent; every record sent, in order.
    std::vector<FrameUpdate> sendAll()
    {
        std::vector<FrameUpdate> sent;
        while (auto update = tick())
            sent.insert(sent.end(), update->frames.begin(), update->frames.end());
        return sent;
    }

    // Delivers change messages until the log has an entry, or the time is up.
    bool waitForLog(const std::string& entry)
    {
        return testkit::runMessageLoopUntil([&] { return log.count(entry) > 0; });
    }

    std::vector<std::string> startsOfObjects() const
    {
        std::vector<std::string> starts;
        for (const auto& o : graph->objects)
            starts.push_back(std::to_string(o->startFrame) + (o->voiced ? "v" : "u") +
                             std::to_string(o->frames.size()));
        return starts;
    }

    std::vector<int32_t> selectedStarts() const
    {
        std::vector<int32_t> starts;
        for (const auto& member : graph->getSelectedObjects(graph->objects.begin(), graph->objects.end()))
            if (auto o = member.lock())
                starts.push_back(o->startFrame);
        return starts;
    }

    ListenerLog log;
    std::shared_ptr<FakeGraphSettings> options = std::make_shared<FakeGraphSettings>();
    std::shared_ptr<GraphData> graph = std::make_shared<GraphData>(options);
};

} // namespace graphtest
