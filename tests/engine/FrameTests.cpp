/*
 * Checks the frame that Tuner provides, separately from real pitch detection and synthesis.
 * ProbeTuner answers the frame's hooks with values set by the test and records its renders, while
 * ScriptedPitchDetector supplies the period. A process() call runs the hooks that are due and
 * returns one output sample, so the tests can see when a render happens, what it was asked for and
 * when its marker comes out. initialize() has to come before the first process(), as it hands over
 * the input view from which the probe cuts its segments. The ring and view under the frame are
 * tested on their own first.
 */
#include "AllocationGuard.h"
#include "FakeSettings.h"
#include "ScriptedPitchDetector.h"
#include "Tuner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace varnok_audio;

namespace
{

// A tuner on the bare frame: pairs, targets and parameters come from the test; every render
// records what the frame asked for and drops a marker into the output.
class ProbeTuner : public Tuner
{
public:
    // The sample number counts process() calls from 1, including the one that renders. Zero in
    // both float fields marks a render without a segment pair.
    struct Render
    {
        long long sample;
        float outputPeriod;
        float stretch;
    };

    ProbeTuner(std::shared_ptr<testkit::FakeTunerSettings> settingsToUse, std::unique_ptr<PitchDetector> detector,
               float rate = 48000.0f)
        : Tuner(settingsToUse, rate, std::move(detector))
    {
        // Reserved up front because the hooks record only while there is capacity left; recording
        // then never allocates inside process(), which the allocation test depends on.
        renders.reserve(1024);
    }

    using Tuner::initialize;

    // Pair whose left segment has the given length and voicing (right segment the same length).
    void usePair(int leftLength, bool voiced)
    {
        pairLength = leftLength;
        pairVoiced = voiced;
    }
    void useNoPair() { pairLength = 0; }

    // Returned to the frame unchanged, so the output note set here decides the pitch, whatever
    // target note the frame found.
    TunerParams params;
    // Both render hooks return this as the number of samples until the next render.
    int64_t holdAfterRender = 1;
    // A marker at position p comes out p calls after the call that rendered it, so 0 means the
    // same call.
    int64_t markerPosition = 0;
    int latencySamples = 0;
    int resetHooks = 0;
    long long samples = 0;
    std::vector<Render> renders;
    // Stays empty unless a test reserves space, since getTargetNote stops at the capacity.
    std::vector<std::optional<float>> inputNotes;

protected:
    // The view is kept because the segments are cut from it later. Overriding this overload hides
    // the one without arguments, which the using declaration makes callable again.
    void initialize(const BufferView<float>& view) override { input = view; }
    int latency() const override { return latencySamples; }

    void processHook(float, std::optional<long long>) override { ++samples; }

    const SpeechSegmentPair* getSegmentPairToSynth(std::optional<int>, bool) override
    {
        if (pairLength == 0)
            return nullptr;
        // Ages count back from the newest sample, 0. For a length of 100 the left segment covers
        // ages 199 to 100 and the right one 99 to 0, so the two meet without a gap.
        const auto l = static_cast<unsigned long>(pairLength);
        // The pair lives in a member so that the returned pointer stays valid after the hook ends;
        // the next call with a pair replaces it.
        pair.emplace(SpeechSegment(input, 2 * l - 1, l, pairVoiced), SpeechSegment(input, l - 1, 0, pairVoiced));
        return &*pair;
    }

    std::optional<float> getTargetNote(std::optional<float> inputNote) override
    {
        if (inputNotes.size() < inputNotes.capacity())
            inputNotes.push_back(inputNote);
        return inputNote;
    }

    TunerParams getTunerParams(std::optional<float>, std::optional<float>, std::optional<long long>) override
    {
        return params;
    }

    int64_t processSegmentPair(const BufferView<float>& output, const SpeechSegmentPair&, float outputPeriod,
                               float stretch) override
    {
        if (renders.size() < renders.capacity())
            renders.push_back({samples, outputPeriod, stretch});
        // Adding instead of assigning lets markers of overlapping renders sum, as grains would.
        output[markerPosition] += 1.0f;
        return holdAfterRender;
    }

    int64_t processNoSegmentPair(const BufferView<float>& output) override
    {
        if (renders.size() < renders.capacity())
            renders.push_back({samples, 0.0f, 0.0f});
        output[markerPosition] += 1.0f;
        return holdAfterRender;
    }

    void resetHook() override { ++resetHooks; }
    int64_t getMinInputBufferSize() const override { return minInput; }
    int64_t getMinOutputBufferSize() const override { return minOutput; }

public:
    // A pair needs twice its segment length of input. The longest segment used here is 120
    // samples, so 240 fit with much to spare.
    int64_t minInput = 4096;
    int64_t minOutput = 4096;

private:
    BufferView<float> input;
    std::optional<SpeechSegmentPair> pair;
    int pairLength = 0;
    bool pairVoiced = true;
};

std::shared_ptr<testkit::FakeTunerSettings> makeSettings()
{
    return std::make_shared<testkit::FakeTunerSettings>();
}

} // namespace

TEST(CircularBuffer, WritesTakesAndClearsByCount)
{
    CircularBuffer<float> ring(4);
    for (float v : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f})
        ring.write(v);
    EXPECT_EQ(ring.getCount(), 5u);
    // The fifth write wrapped onto index 0; age 0 is the newest element.
    const float expectedByAge[] = {5.0f, 4.0f, 3.0f, 2.0f};
    for (int age = 0; age < 4; ++age)
        EXPECT_EQ(ring.atAge(static_cast<uint64_t>(age)), expectedByAge[age]) << "age " << age;

    // take reads at count, leaves a zero behind and advances.
    EXPECT_EQ(ring.take(), 2.0f);
    // The count was 5, so take used index 5 & 3 = 1, where the second write had put 2.0.
    EXPECT_EQ(ring.at(1), 0.0f);
    EXPECT_EQ(ring.getCount(), 6u);

    ring.clear();
    // Clearing zeroes the data but leaves the count, so later writes continue at the same index.
    EXPECT_EQ(ring.getCount(), 6u);
    for (uint64_t i = 0; i < 4; ++i)
        EXPECT_EQ(ring.at(i), 0.0f);
}

TEST(BufferView, AgeAndPositionNameTheSameElements)
{
    auto ring = std::make_shared<CircularBuffer<float>>(8);
    for (int i = 0; i < 11; ++i)
        ring->write(static_cast<float>(i)); // newest is 10

    struct Case
    {
        int64_t offset, end;
    };
    // The ring holds 3 to 10 after eleven writes. A view from offset 3 to end 6 has length 3 and
    // shows 7, 6 and 5 for ages 0, 1 and 2.
    for (const Case c : {Case{0, 8}, Case{2, 8}, Case{3, 6}})
    {
        const BufferView<float> view(ring, c.offset, c.end);
        const int64_t length = c.end - c.offset;
        ASSERT_EQ(view.length(), length);
        for (int64_t a = 0; a < length; ++a)
        {
            EXPECT_EQ(view.atAge(a), 10.0f - static_cast<float>(c.offset + a)) << "offset " << c.offset;
            // Addresses are compared, not values, to prove that both names reach the same element.
            EXPECT_EQ(&view.atPosition(length - 1 - a), &view.atAge(a)) << "p + a = length - 1";
        }
    }
}

TEST(TunerFrame, RingSizesRoundUpToPowersOfTwo)
{
    struct Case
    {
        uint64_t request, size;
    };
    for (const Case c : {Case{4096, 4096}, Case{4097, 8192}, Case{1, 1}, Case{3, 4}})
        EXPECT_EQ(nextPowerOfTwo(c.request), c.size) << c.request;
}

TEST(TunerFrame, OutputIsSilentUntilTheFirstRenderWrites)
{
    ProbeTuner tuner(makeSettings(), testkit::ScriptedPitchDetector::constant(std::nullopt));
    tuner.initialize();
    tuner.useNoPair();
    tuner.markerPosition = 3;
    // The long hold leaves the render of the first call as the only one, so a single marker is in
    // the output.
    tuner.holdAfterRender = 100;
    std::vector<float> out;
    for (int i = 0; i < 6; ++i)
        out.push_back(tuner.process(0.5f, std::nullopt));
    // The marker written at position 3 during the first call comes out three calls later.
    EXPECT_EQ(out, (std::vector<float>{0, 0, 0, 1, 0, 0}));
}

TEST(TunerFrame, GrainAtPositionZeroComesOutOfTheSameCall)
{
    ProbeTuner tuner(makeSettings(), testkit::ScriptedPitchDetector::constant(std::nullopt));
    tuner.initialize();
    tuner.useNoPair();
    tuner.markerPosition = 0;
    tuner.holdAfterRender = 1;
    // The frame must render before it takes the output sample, or the marker would miss its call.
    // The result stays 1 instead of growing because taking a sample leaves a zero behind.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tuner.process(0.0f, std::nullopt), 1.0f) << i;
}

TEST(TunerFrame, RendersWhenTheReturnedCountHasElapsed)
{
    struct Case
    {
        int64_t hold;
        std::vector<long long> renderSamples;
    };
    // A render at call s that returns h puts the next one at s + h: a hold of 4 gives calls 1, 5
    // and 9, and 13 lies beyond the ten calls made.
    const Case cases[] = {
        {1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {3, {1, 4, 7, 10}},
        {4, {1, 5, 9}},
        {0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, // a render that claims 0 still advances
    };
    for (const auto& c : cases)
    {
        ProbeTuner tuner(makeSettings(), testkit::ScriptedPitchDetector::constant(100));
        tuner.initialize();
        tuner.usePair(100, true);
        tuner.holdAfterRender = c.hold;
        for (int i = 0; i < 10; ++i)
            tuner.process(0.0f, std::nullopt);
        std::vector<long long> at;
        for (const auto& r : tuner.renders)
            at.push_back(r.sample);
        EXPECT_EQ(at, c.renderSamples) << "hold " << c.hold;
    }
}

TEST(TunerFrame, DiscontinuityResetFollowsThePositionRule)
{
    using Positions = std::vector<std::optional<long long>>;
    struct Case
    {
        Positions positions;
        int resets;
    };
    // A position that is not exactly one more than the last is a jump, backwards as well as
    // forwards.
    const Case cases[] = {
        {{10, 11, 13}, 1},
        {{10, std::nullopt, 13}, 0}, // a missing position clears the last one
        {{10, 11, 12}, 0},
        {{5, 4}, 1},
    };
    for (const auto& c : cases)
    {
        auto detector = testkit::ScriptedPitchDetector::constant(std::nullopt);
        // The pointer is taken before ownership moves into the tuner and stays usable while the
        // tuner lives.
        auto* scripted = detector.get();
        ProbeTuner tuner(makeSettings(), std::move(detector));
        tuner.initialize();
        for (const auto& p : c.positions)
            tuner.process(0.0f, p);
        EXPECT_EQ(tuner.resetHooks, c.resets);
        EXPECT_EQ(scripted->resets, c.resets);
    }
}

TEST(TunerFrame, ResetZeroesThePendingOutput)
{
    ProbeTuner tuner(makeSettings(), testkit::ScriptedPitchDetector::constant(std::nullopt));
    tuner.initialize();
    tuner.useNoPair();
    tuner.markerPosition = 2;
    tuner.holdAfterRender = 100;
    tuner.process(0.0f, 0);
    tuner.process(0.0f, 5); // jump: reset wipes the marker due next call, and renders again at once
    EXPECT_EQ(tuner.renders.size(), 2u);
    EXPECT_EQ(tuner.process(0.0f, 6), 0.0f);
    // The second call's render put its marker two positions ahead, so it comes out on the fourth
    // call. That render also shows that the reset dropped the remaining hold of 100.
    EXPECT_EQ(tuner.process(0.0f, 7), 1.0f);
}

TEST(TunerFrame, OutputPeriodAndStretchFollowTheParameters)
{
    constexpr float rate = 48000.0f;
    // A4 at 440 Hz is 109.09 samples at 48 kHz, kept with its fraction; the pair's left segment is 100.
    struct Case
    {
        const char* name;
        std::optional<float> outputNote;
        bool voiced;
        float formantCorrection;
        float formantShift;
        float pitchShift;
        float expectedPeriod;
        // The stretch is the resampled length divided by the segment's own. With formant
        // correction 1 it depends on the formant shift alone, so 12 semitones give 0.5; with 0 it
        // also follows the period, 109.09 / 100 = 1.0909.
        float expectedStretch;
    };
    // 100 samples at 48 kHz are 480 Hz, about note 70.51.
    const float note100 = 69.0f + 12.0f * std::log2(rate / 100.0f / 440.0f);
    const float a4 = rate / 440.0f;
    // 15 cents above the note of 100 samples: 99.14 samples, and 1.5 semitones of formant shift
    // move its stretched length to 91.03, neither of them whole.
    const float sharp100 = note100 + 0.15f;
    const float sharpPeriod = 100.0f * std::exp2(-0.15f / 12.0f);
    const Case cases[] = {
        {"no output note keeps the length", std::nullopt, true, 0.0f, 0.0f, 0.0f, 100.0f, 1.0f},
        {"unvoiced pair keeps the length", 69.0f, false, 0.0f, 0.0f, 0.0f, 100.0f, 1.0f},
        {"formants preserved keep stretch 1", 69.0f, true, 1.0f, 0.0f, 0.0f, a4, 1.0f},
        {"no preservation resamples by P/L", 69.0f, true, 0.0f, 0.0f, 0.0f, a4, a4 / 100.0f},
        {"pitch shift is added to the note", 57.0f, true, 1.0f, 0.0f, 12.0f, a4, 1.0f},
        {"formant shift moves the stretched length", 57.0f, true, 1.0f, 12.0f, 0.0f, 2.0f * a4, 0.5f},
        {"same note with preservation", note100, true, 0.5f, 0.0f, 0.0f, 100.0f, 1.0f},
        {"a fraction of the period is kept", sharp100, true, 0.0f, 0.0f, 0.0f, sharpPeriod, sharpPeriod / 100.0f},
        {"and of the formant-shifted length", sharp100, true, 1.0f, 1.5f, 0.0f, sharpPeriod, std::exp2(-1.5f / 12.0f)},
    };
    for (const auto& c : cases)
    {
        auto settings = makeSettings();
        // The pitch shift comes from the settings and not from the parameters; the frame adds it
        // to the output note, so 57 + 12 gives 69.
        settings->pitchShift = c.pitchShift;
        ProbeTuner tuner(settings, testkit::ScriptedPitchDetector::constant(100), rate);
        tuner.initialize();
        tuner.usePair(100, c.voiced);
        tuner.params.outputNote = c.outputNote;
        tuner.params.formantCorrection = c.formantCorrection;
        tuner.params.formantShift = c.formantShift;
        tuner.process(0.0f, std::nullopt);
        ASSERT_EQ(tuner.renders.size(), 1u) << c.name;
        EXPECT_NEAR(tuner.renders[0].outputPeriod, c.expectedPeriod, 1e-3f) << c.name;
        // The segment's own length, exactly: an unchanged voice passes sample for sample.
        if (c.expectedPeriod == 100.0f)
        {
            EXPECT_EQ(tuner.renders[0].outputPeriod, 100.0f) << c.name;
        }
        EXPECT_NEAR(tuner.renders[0].stretch, c.expectedStretch, 1e-5f) << c.name;
    }
}

TEST(TunerFrame, InputNoteComesFromTheLeftSegmentOfAVoicedPair)
{
    auto settings = makeSettings();
    settings->referenceFrequency = 440.0f;
    ProbeTuner tuner(settings, testkit::ScriptedPitchDetector::constant(100), 44000.0f);
    // Turns on the recording of input notes, with room for the three calls below.
    tuner.inputNotes.reserve(4);
    tuner.initialize();
    tuner.usePair(100, true); // 440 Hz at 44 kHz
    tuner.process(0.0f, std::nullopt);
    tuner.usePair(100, false);
    tuner.process(0.0f, std::nullopt);
    tuner.useNoPair();
    tuner.process(0.0f, std::nullopt);
    ASSERT_EQ(tuner.inputNotes.size(), 3u);
    ASSERT_TRUE(tuner.inputNotes[0]);
    EXPECT_NEAR(*tuner.inputNotes[0], 69.0f, 1e-4f);
    // An unvoiced pair has a length but no pitch, so it must give no note, just as a missing pair
    // does.
    EXPECT_FALSE(tuner.inputNotes[1]);
    EXPECT_FALSE(tuner.inputNotes[2]);
}

TEST(TunerFrame, TargetsFarAboveNyquistNeverGiveAZeroPeriod)
{
    auto settings = makeSettings();
    ProbeTuner tuner(settings, testkit::ScriptedPitchDetector::constant(100), 8000.0f);
    tuner.initialize();
    tuner.usePair(100, true);
    tuner.holdAfterRender = 1;
    // At 8 kHz, note 150 is about 47 kHz and its period 0.17 samples; an infinite note would give
    // a period of zero. The frame has to hold the period at one sample or more, because the
    // stretch must stay finite as well.
    for (float note : {150.0f, 400.0f, std::numeric_limits<float>::infinity()})
    {
        tuner.params.outputNote = note;
        for (float shift : {0.0f, 12.0f, -12.0f})
        {
            tuner.params.formantShift = shift;
            tuner.params.formantCorrection = 0.0f;
            tuner.process(0.0f, std::nullopt);
            // With a hold of 1 each call renders, so the last record belongs to the combination
            // just set.
            ASSERT_FALSE(tuner.renders.empty());
            EXPECT_GE(tuner.renders.back().outputPeriod, 1.0f) << note;
            EXPECT_TRUE(std::isfinite(tuner.renders.back().stretch)) << note;
        }
    }
}

TEST(TunerFrame, LatencyAddsTheDetectorsToTheTunersOwn)
{
    ProbeTuner tuner(makeSettings(), testkit::ScriptedPitchDetector::constant(std::nullopt, 37));
    tuner.latencySamples = 5;
    // Latency can be asked for before initialize().
    EXPECT_EQ(tuner.getLatency(), 42);
    ProbeTuner plain(makeSettings(), testkit::ScriptedPitchDetector::constant(std::nullopt, 0));
    plain.latencySamples = 5;
    EXPECT_EQ(plain.getLatency(), 5);
}

TEST(TunerFrame, ProcessAllocatesNothing)
{
    ProbeTuner tuner(makeSettings(), testkit::ScriptedPitchDetector::constant(120));
    tuner.initialize();
    tuner.usePair(120, true);
    tuner.params.outputNote = 62.0f;
    tuner.params.formantShift = 3.0f;
    tuner.holdAfterRender = 7;
    // Counting starts after the setup, which may allocate.
    testkit::AllocationGuard guard;
    // The position falls back to 0 every 5000 samples, so the loop also takes the reset path three
    // times. A hold of 7 gives more renders than the 1024 reserved records, and the probe then
    // stops recording instead of growing.
    for (int i = 0; i < 20000; ++i)
        tuner.process(std::sin(static_cast<float>(i) * 0.05f), static_cast<long long>(i % 5000));
    EXPECT_EQ(guard.allocations(), 0u);
}
