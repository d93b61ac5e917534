// Rendering of notes into frames: an edited note's corrected pitch against a separate run of the
// corrector and against closed forms of its glide and pull, formant-only and selection-only
// changes, the walk into following adjacent notes, and edits made before a corrector exists.

#include "ChangeChains.h"
#include "GraphDataFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using graphtest::GraphFixture;
using graphtest::makeNote;
using graphtest::makeUnvoiced;
using graphtest::NoteSettings;

namespace
{

constexpr float rate = 48000.0f;
// Samples per 2 ms frame at that rate.
constexpr int hop = 96;

// Holds plain numbers, so the settings a reference run reads cannot change while it is running.
struct FixedSettings : varnok_audio::BasicPitchCurveCorrector::Settings
{
    FixedSettings(float t, float r, float c) : transition(t), retune(r), amount(c) {}
    float getTransitionTime() const override { return transition; }
    float getRetuneSpeed() const override { return retune; }
    float getCorrectionAmount() const override { return amount; }
    float transition, retune, amount;
};

// A corrector of its own, run over the note's detected pitch from the given start state.
std::vector<float> correctedByOwnCorrector(const GraphObject& note, const PitchFrame* initial)
{
    // The settings are copied from the note at the time of the call, so a test has to call this
    // after its edit has been made.
    auto settings =
        std::make_shared<FixedSettings>(note.getTransitionTime(), note.getRetuneSpeed(), note.getCorrectionAmount());
    varnok_audio::BasicPitchCurveCorrector corrector(settings, rate);
    // Both pitches of the preceding frame are needed as the start state: the sung one as input and
    // the corrected one as output. With a null pointer the corrector starts fresh, as for a note
    // with nothing adjacent before it.
    if (initial != nullptr)
    {
        corrector.setInputNote(initial->pitch);
        corrector.setOutputNote(initial->correctedPitch);
    }
    const auto& slope = note.tuning.targetNote;
    // The corrector is only ever given the slope's start value as its target. The rest of the
    // slope's course is added to its output afterwards, so a tilt is not itself smoothed by the
    // glide or the pull.
    const float base = slope.start.getValue();
    const int n = static_cast<int>(note.frames.size());
    std::vector<float> out;
    for (int k = 0; k < n; ++k)
    {
        corrector.setInputNote(note.frames[static_cast<std::size_t>(k)].pitch);
        corrector.setTargetNote(base);
        // Each call advances the corrector by one frame of samples, so the frames must be run in
        // order. For a slope from 62 to 63 over 80 frames, frame 40 adds 62.5 - 62 = 0.5 to the
        // corrector's output.
        out.push_back(corrector.process(hop) + slope.getValueAt(k, n) - base);
    }
    return out;
}

std::vector<float> correctedOf(const GraphObject& note)
{
    std::vector<float> out;
    for (const auto& f : note.frames)
        out.push_back(f.correctedPitch);
    return out;
}

void expectSameCurve(const std::vector<float>& actual, const std::vector<float>& expected)
{
    // Unequal sizes leave this helper before the loop could index past the shorter curve. The
    // return is from the helper only: the calling test carries on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < actual.size(); ++k)
        EXPECT_FLOAT_EQ(actual[k], expected[k]) << "frame " << k;
}

// The end value is not reached: 40 frames from 55 to 57 rise by 0.05 each and stop at 56.95.
std::vector<float> rampedPitch(int count, float from, float to)
{
    std::vector<float> pitches;
    for (int k = 0; k < count; ++k)
        pitches.push_back(from + (to - from) * static_cast<float>(k) / static_cast<float>(count));
    return pitches;
}

class GraphRenderingTest : public GraphFixture
{
protected:
    void SetUp() override
    {
        GraphFixture::SetUp();
        graph->setCorrector(std::make_unique<varnok_audio::BasicPitchCurveCorrector>(nullptr, rate), rate);
    }

    // Adds the notes, sends what they queued and forgets the log.
    void addSettled(const std::vector<std::shared_ptr<GraphObject>>& notes)
    {
        for (const auto& n : notes)
            graph->addObject(n);
        EXPECT_TRUE(modeltest::deliverChangeChains());
        sendAll();
        // Cleared last, because the steps above may log entries of their own; the tests then see
        // only what their own edits cause.
        log.entries.clear();
    }
};

} // namespace

TEST_F(GraphRenderingTest, AnEditedNoteMatchesItsOwnCorrectorRunForSeveralSettings)
{
    struct Case
    {
        const char* name;
        NoteSettings settings;
        bool adjacentPredecessor;
    };
    // The settings are target note, transition time in ms, retune speed in ms and correction
    // amount as a fraction. The note's own correctionAmount property, which other tests set, is in
    // percent.
    const Case cases[] = {
        {"instant, full", {62.0f, 0.0f, 0.0f, 1.0f}, false},
        {"glide", {62.0f, 20.0f, 0.0f, 1.0f}, false},
        {"slow pull, after a note", {57.0f, 0.0f, 40.0f, 1.0f}, true},
        {"glide, pull and blend, after a note", {63.0f, 12.0f, 30.0f, 0.6f}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        graph->clear();
        // Thirty frames from 1000 end at 1029, right before the note at 1030, which makes the two
        // adjacent.
        auto before = makeNote(1000, rampedPitch(30, 58.0f, 59.0f), {59.0f, 5.0f, 10.0f, 1.0f});
        auto note = makeNote(1030, rampedPitch(80, 59.5f, 61.0f), c.settings);
        if (c.adjacentPredecessor)
            addSettled({before, note});
        else
            addSettled({note});

        // Any of the four pitch settings starts a re-render; the end note also tilts the target.
        note->tuning.targetNote.end.setValue(c.settings.targetNote + 1.0f);
        ASSERT_TRUE(waitForLog("changed 1030"));

        const PitchFrame* initial = c.adjacentPredecessor ? &before->frames.back() : nullptr;
        expectSameCurve(correctedOf(*note), correctedByOwnCorrector(*note, initial));

        // What is sent is what the note now holds.
        const auto sent = sendAll();
        // Only the edited note's frames may be queued; the note before it was not touched. The
        // check also keeps back() below from being called on an empty list.
        ASSERT_EQ(sent.size(), note->frames.size());
        EXPECT_FLOAT_EQ(sent.back().rendered.pitchFrame->correctedPitch, note->frames.back().correctedPitch);
    }
}

TEST_F(GraphRenderingTest, CorrectionGlidesOverTheTransitionTimeThenHoldsTheSlope)
{
    // 20 ms is 10 frames: a straight glide from the sung 60 to the target 62.
    auto note = makeNote(0, 30, 60.0f, {62.0f, 20.0f, 0.0f, 1.0f});
    addSettled({note});
    // Adding a note does not correct it, so an edit is needed to start a render. Going to 99 and
    // back to 100 gives one with the settings the note was made with.
    note->tuning.correctionAmount.setValue(99.0f);
    ASSERT_TRUE(waitForLog("changed 0"));
    note->tuning.correctionAmount.setValue(100.0f);
    // Without this the next wait would be met at once by the entry of the render at 99.
    log.entries.clear();
    ASSERT_TRUE(waitForLog("changed 0"));

    // A frame holds the value at its end, hence k + 1: frame 0 is already at 60.2 and frame 9 at
    // 62.
    for (int k = 0; k < 10; ++k)
        EXPECT_NEAR(note->frames[static_cast<std::size_t>(k)].correctedPitch,
                    60.0f + 2.0f * static_cast<float>(k + 1) / 10.0f, 1e-3f)
            << "frame " << k;
    for (int k = 10; k < 30; ++k)
        EXPECT_FLOAT_EQ(note->frames[static_cast<std::size_t>(k)].correctedPitch, 62.0f) << "frame " << k;
}

TEST_F(GraphRenderingTest, ASungStepDecaysTowardsTheTargetAtTheRetuneSpeed)
{
    // Target 60 reached at once; a step to 61 in the voice then fades with a 50 ms time constant.
    std::vector<float> pitches(20, 60.0f);
    // Keeps the first 20 frames at 60 and fills the 40 new ones with 61, so the step falls at
    // frame 20.
    pitches.resize(60, 61.0f);
    auto note = makeNote(0, pitches, {60.0f, 0.0f, 50.0f, 1.0f});
    addSettled({note});
    note->tuning.retuneSpeed.setValue(49.0f);
    ASSERT_TRUE(waitForLog("changed 0"));
    note->tuning.retuneSpeed.setValue(50.0f);
    log.entries.clear();
    ASSERT_TRUE(waitForLog("changed 0"));

    // The time constant in samples: 0.05 * 48000 = 2400.
    const double k = 0.05 * rate;
    for (int m = 0; m < 40; ++m)
    {
        // The distance to the target shrinks by 1/2400 of itself per sample. After the first frame
        // of 96 samples about 0.961 is left, so frame 20 is near 60.961; after 25 frames, one full
        // time constant, about 0.37 is left.
        const double remaining = std::pow(1.0 - 1.0 / k, hop * (m + 1));
        EXPECT_NEAR(note->frames[static_cast<std::size_t>(20 + m)].correctedPitch, 60.0 + remaining, 2e-3)
            << "frame " << 20 + m;
    }
}

TEST_F(GraphRenderingTest, NoCorrectionAmountPassesTheSungPitchPlusTheSlopesCourse)
{
    auto note = makeNote(0, rampedPitch(40, 55.0f, 57.0f), {60.0f, 10.0f, 20.0f, 1.0f});
    addSettled({note});
    note->tuning.correctionAmount.setValue(0.0f);
    note->tuning.targetNote.end.setValue(64.0f);
    ASSERT_TRUE(waitForLog("changed 0"));
    // Two values were edited, and the wait above may be met by the first of them; this delivers
    // whatever is still pending before the curve is read.
    ASSERT_TRUE(modeltest::deliverChangeChains());

    for (int k = 0; k < 40; ++k)
    {
        const auto& f = note->frames[static_cast<std::size_t>(k)];
        // Halfway, at frame 20, the sung 56 plus a slope offset of 2 gives 58. The target of 60
        // itself plays no part, only how far the slope has moved from its start.
        EXPECT_NEAR(f.correctedPitch, f.pitch + 4.0f * static_cast<float>(k) / 40.0f, 1e-4f) << "frame " << k;
    }
}

TEST_F(GraphRenderingTest, AVibratoOnlyChangeRerendersThePitch)
{
    auto note = makeNote(0, 200, 60.0f, {60.0f, 0.0f, 0.0f, 1.0f});
    addSettled({note});
    // A copy, so that the wait below can tell when the note's frames have been rendered again.
    const auto flat = correctedOf(*note);

    note->tuning.targetNote.vibrato.amplitude.setValue(100);
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return correctedOf(*note) != flat; }));

    // The vibrato can enter the reference curve only through the slope's getValueAt, since its
    // corrector is given the plain start value.
    expectSameCurve(correctedOf(*note), correctedByOwnCorrector(*note, nullptr));
}

TEST_F(GraphRenderingTest, AFormantOnlyChangeRequeuesTheFramesWithoutCorrecting)
{
    auto note = makeNote(100, rampedPitch(50, 60.0f, 61.0f), {62.0f, 10.0f, 30.0f, 0.8f, 1.0f});
    addSettled({note});
    // Frames the corrector would not produce show that no correction ran.
    for (auto& f : note->frames)
        f.correctedPitch = 1.0f;

    note->formantShift.end.setValue(4.0f);
    note->tuning.formantCorrection.setValue(50.0f);
    ASSERT_TRUE(waitForLog("changed 100"));
    ASSERT_TRUE(modeltest::deliverChangeChains());
    // Two properties were edited, yet they must arrive as one change.
    EXPECT_EQ(log.count("changed 100"), 1);

    for (const auto& f : note->frames)
        EXPECT_EQ(f.correctedPitch, 1.0f);
    const auto sent = sendAll();
    ASSERT_EQ(sent.size(), 50u);
    for (int k = 0; k < 50; ++k)
    {
        const auto& r = sent[static_cast<std::size_t>(k)];
        EXPECT_EQ(r.frame, 100 + k);
        EXPECT_FLOAT_EQ(r.rendered.formantCorrection, 0.5f);
        // The slope runs over the frame count, so frame 25 has 2.0 and the last frame 3.92, not
        // the full 4.
        EXPECT_FLOAT_EQ(r.rendered.formantShift, 4.0f * static_cast<float>(k) / 50.0f);
        EXPECT_EQ(r.rendered.pitchFrame->correctedPitch, 1.0f);
    }
}

TEST_F(GraphRenderingTest, ASelectionOnlyChangeQueuesNothing)
{
    auto note = makeNote(0, 20, 60.0f);
    addSettled({note});
    graphtest::SelectionLog selectionLog;
    graph->addSelectionListener(&selectionLog);

    note->selected.setValue(true);
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return selectionLog.calls == 1; }));
    EXPECT_TRUE(sendAll().empty());
    EXPECT_TRUE(log.entries.empty());
    // The listener is a local and goes before the fixture's graph does, so it must be taken off
    // first.
    graph->removeSelectionListener(&selectionLog);
}

TEST_F(GraphRenderingTest, TheWalkStopsAtTheFirstNoteWhoseEndComesOutUnchanged)
{
    // The middle note reaches its target at once, whatever it starts from.
    auto a = makeNote(0, 20, 60.0f, {60.0f, 0.0f, 30.0f, 1.0f});
    auto b = makeNote(20, 20, 61.0f, {61.0f, 0.0f, 0.0f, 1.0f});
    auto c = makeNote(40, 20, 62.0f, {62.0f, 0.0f, 30.0f, 1.0f});
    addSettled({a, b, c});

    a->tuning.targetNote.start.setValue(58.0f);
    ASSERT_TRUE(waitForLog("changed 20"));
    // Lets a walk that wrongly went on to the third note log its entry before the list is
    // compared.
    ASSERT_TRUE(modeltest::deliverChangeChains());
    EXPECT_EQ(log.entries, (std::vector<std::string>{"changed 0", "changed 20"}));
}

TEST_F(GraphRenderingTest, TheWalkGoesOnWhileEndsChangeAndStopsAtAGapOrAStretch)
{
    // Glides longer than the notes carry the change through each adjacent note's end.
    const NoteSettings slow{60.0f, 30.0f, 0.0f, 1.0f};
    auto a = makeNote(0, 10, 60.0f, slow);
    auto b = makeNote(10, 10, 60.0f, slow);
    auto c = makeNote(20, 10, 60.0f, slow);
    // The note before covers frames 20 to 29, so frame 30 is empty and the walk has to end there.
    // The 30 ms glide is 15 frames against notes of 10, which is why the earlier ends do change.
    auto gapped = makeNote(31, 10, 60.0f, slow);
    auto stretch = makeUnvoiced(41, 10);
    auto afterStretch = makeNote(51, 10, 60.0f, slow);
    addSettled({a, b, c, gapped, stretch, afterStretch});

    a->tuning.targetNote.start.setValue(62.0f);
    ASSERT_TRUE(waitForLog("changed 20"));
    ASSERT_TRUE(modeltest::deliverChangeChains());
    EXPECT_EQ(log.entries, (std::vector<std::string>{"changed 0", "changed 10", "changed 20"}));

    // Each followed on from the one before.
    expectSameCurve(correctedOf(*b), correctedByOwnCorrector(*b, &a->frames.back()));
    // The start state is the previous note's last frame after its own new render, so this holds
    // only if the notes were rendered in order.
    expectSameCurve(correctedOf(*c), correctedByOwnCorrector(*c, &b->frames.back()));
}

TEST_F(GraphRenderingTest, UnvoicedStretchesAreSentAsTheyAreWithoutFormantCorrection)
{
    graph->addObject(makeUnvoiced(10, 5));
    const auto sent = sendAll();
    ASSERT_EQ(sent.size(), 5u);
    for (const auto& r : sent)
    {
        ASSERT_TRUE(r.rendered.pitchFrame.has_value());
        EXPECT_EQ(r.rendered.pitchFrame->pitch, 0.0f);
        EXPECT_EQ(r.rendered.pitchFrame->correctedPitch, 0.0f);
        EXPECT_EQ(r.rendered.formantCorrection, 0.0f);
    }
}

TEST(GraphRenderingWithoutCorrector, AnEditBeforeAnyCorrectorIsRenderedWhenOneArrives)
{
    GraphData graph(std::make_shared<graphtest::FakeGraphSettings>());
    graph.stopTimer();
    graphtest::ListenerLog log;
    graph.addListener(&log);

    auto note = makeNote(0, 40, 60.0f, {62.0f, 10.0f, 20.0f, 1.0f});
    graph.addObject(note);
    note->tuning.retuneSpeed.setValue(5.0f);
    ASSERT_TRUE(modeltest::deliverChangeChains());
    // With no corrector the edit is neither reported nor applied: the frames keep the sung 60.
    EXPECT_EQ(log.count("changed 0"), 0);
    for (const auto& f : note->frames)
        EXPECT_EQ(f.correctedPitch, 60.0f);

    graph.setCorrector(std::make_unique<varnok_audio::BasicPitchCurveCorrector>(nullptr, rate), rate);
    // Checked without running the message loop: setCorrector itself renders the waiting note
    // before it returns.
    EXPECT_EQ(log.count("changed 0"), 1);
    expectSameCurve(correctedOf(*note), correctedByOwnCorrector(*note, nullptr));
    graph.removeListener(&log);
}

TEST(GraphRenderingWithoutCorrector, AFormantChangeBeforeAnyCorrectorIsStillSent)
{
    GraphData graph(std::make_shared<graphtest::FakeGraphSettings>());
    graph.stopTimer();
    auto note = makeNote(0, 4, 60.0f);
    graph.addObject(note);
    // This first tick and dequeue take away the update queued by adding the note, so the next one
    // dequeued can only come from the formant edit.
    graph.timerCallback();
    GraphDataUpdate first;
    ASSERT_TRUE(graph.outboundQueue.try_dequeue(first));

    // Both ends get the same value, which makes the shift constant, so that the first frame alone
    // shows it.
    note->formantShift.start.setValue(2.0f);
    note->formantShift.end.setValue(2.0f);
    ASSERT_TRUE(modeltest::deliverChangeChains());
    graph.timerCallback();
    GraphDataUpdate update;
    ASSERT_TRUE(graph.outboundQueue.try_dequeue(update));
    ASSERT_EQ(update.frames.size(), 4u);
    EXPECT_FLOAT_EQ(update.frames[0].rendered.formantShift, 2.0f);
}
