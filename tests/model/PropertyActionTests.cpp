// Edits of one property of many notes: set, increment, skewed increment and the pitch-correction
// pair, as single commits and as drags whose every step starts from the values saved at the press.

#include "GraphDataFixture.h"
#include "IncrementPropertyAction.h"
#include "PitchCorrectionAction.h"
#include "SetPropertyAction.h"
#include "SkewedIncrementPropertyAction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Every property edit the controls and tools use must compile.
#define VARNOK_SLOPE_INSTANCES(slope)                                                                                  \
    template class SetPropertyAction<float, Slope::NoteProperty, &extractSlopeStart<slope>>;                           \
    template class IncrementPropertyAction<float, Slope::NoteProperty, &extractSlopeStart<slope>>;                     \
    template class SetPropertyAction<float, Slope::NoteProperty, &extractSlopeEnd<slope>>;                             \
    template class IncrementPropertyAction<float, Slope::NoteProperty, &extractSlopeEnd<slope>>;                       \
    template class SetPropertyAction<float, Vibrato::DelayProperty, &extractFadeOut<extractVibrato<slope>>>;           \
    template class IncrementPropertyAction<float, Vibrato::DelayProperty, &extractFadeOut<extractVibrato<slope>>>;     \
    template class SetPropertyAction<float, Vibrato::DelayProperty, &extractFadeIn<extractVibrato<slope>>>;            \
    template class IncrementPropertyAction<float, Vibrato::DelayProperty, &extractFadeIn<extractVibrato<slope>>>;      \
    template class SetPropertyAction<float, Vibrato::DelayProperty, &extractPostDelay<extractVibrato<slope>>>;         \
    template class IncrementPropertyAction<float, Vibrato::DelayProperty, &extractPostDelay<extractVibrato<slope>>>;   \
    template class SetPropertyAction<float, Vibrato::DelayProperty, &extractPreDelay<extractVibrato<slope>>>;          \
    template class IncrementPropertyAction<float, Vibrato::DelayProperty, &extractPreDelay<extractVibrato<slope>>>;    \
    template class SetPropertyAction<float, Vibrato::FrequencyProperty, &extractFrequency<extractVibrato<slope>>>;     \
    template class IncrementPropertyAction<float, Vibrato::FrequencyProperty,                                          \
                                           &extractFrequency<extractVibrato<slope>>>;                                  \
    template class SkewedIncrementPropertyAction<float, Vibrato::FrequencyProperty,                                    \
                                                 &extractFrequency<extractVibrato<slope>>>;                            \
    template class SetPropertyAction<float, Vibrato::AmplitudeProperty, &extractAmplitude<extractVibrato<slope>>>;     \
    template class IncrementPropertyAction<float, Vibrato::AmplitudeProperty,                                          \
                                           &extractAmplitude<extractVibrato<slope>>>;                                  \
    template class SetPropertyAction<int, varnok_audio::Property<int>, &extractVibratoShape<extractVibrato<slope>>>;   \
    template class SetPropertyAction<bool, varnok_audio::SerializableProperty<bool>,                                   \
                                     &extractVibratoEnabled<extractVibrato<slope>>>;

// An explicit instantiation compiles all members of the class, also those that no test calls, so a
// mismatch between a property type and its extractor shows up in the build. The macro must be used
// outside the unnamed namespace, at a level that encloses the templates, and carries its own
// semicolons. List a combination once; a second instantiation of the same class is an error.
VARNOK_SLOPE_INSTANCES(extractTargetNote)
VARNOK_SLOPE_INSTANCES(extractFormantShift)
template class SetPropertyAction<float, Tuning::PercentageProperty, &extractFormantCorrection>;
template class IncrementPropertyAction<float, Tuning::PercentageProperty, &extractFormantCorrection>;
// Formant correction is the one property listed outside the macro that also has a skewed
// increment; inside it the vibrato frequency has one.
template class SkewedIncrementPropertyAction<float, Tuning::PercentageProperty, &extractFormantCorrection>;
template class SetPropertyAction<float, Tuning::PercentageProperty, &extractCorrectionAmount>;
template class IncrementPropertyAction<float, Tuning::PercentageProperty, &extractCorrectionAmount>;
template class SetPropertyAction<float, Tuning::RetuneSpeedProperty, &extractRetuneSpeed>;
template class IncrementPropertyAction<float, Tuning::RetuneSpeedProperty, &extractRetuneSpeed>;
template class SetPropertyAction<float, Tuning::TransitionTimeProperty, &extractTransitionTime>;
template class IncrementPropertyAction<float, Tuning::TransitionTimeProperty, &extractTransitionTime>;

namespace
{
using graphtest::makeNote;
using graphtest::makeUnvoiced;

using SetAmount = SetPropertyAction<float, Tuning::PercentageProperty, &extractCorrectionAmount>;
using AddToAmount = IncrementPropertyAction<float, Tuning::PercentageProperty, &extractCorrectionAmount>;
using SetDepth =
    SetPropertyAction<float, Vibrato::AmplitudeProperty, &extractAmplitude<extractVibrato<extractTargetNote>>>;
using AddToDepth =
    IncrementPropertyAction<float, Vibrato::AmplitudeProperty, &extractAmplitude<extractVibrato<extractTargetNote>>>;
using MoveRate = SkewedIncrementPropertyAction<float, Vibrato::FrequencyProperty,
                                               &extractFrequency<extractVibrato<extractTargetNote>>>;
using SetEnabled = SetPropertyAction<bool, varnok_audio::SerializableProperty<bool>,
                                     &extractVibratoEnabled<extractVibrato<extractTargetNote>>>;

// What a control saves at the press: the value of every given segment that has the property, and
// (as a caller may) unvoiced ones with a placeholder.
template <typename T, typename P> OriginalValueMap<T> saveValues(Extractor<P> extract, const GraphObjectList& objects)
{
    // Keyed by weak handles: a note destroyed after the press leaves an expired key behind, which
    // the actions have to skip.
    OriginalValueMap<T> saved;
    for (const auto& o : objects)
    {
        if (P* property = extract(o))
            saved.emplace(o, static_cast<T>(property->getValue()));
        else
            saved.emplace(o, T{});
    }
    return saved;
}

class PropertyActionTest : public graphtest::GraphFixture
{
protected:
    void SetUp() override
    {
        GraphFixture::SetUp();
        // 50 and 90 leave different room below 100, so an added 30 gives 80 for a and a clamped
        // 100 for b.
        a->tuning.correctionAmount.setValue(50.0f);
        b->tuning.correctionAmount.setValue(90.0f);
        for (const auto& o : {a, gap, b})
            graph->addObject(o);
    }

    std::vector<float> amounts() const
    {
        return {a->tuning.correctionAmount.getValue(), b->tuning.correctionAmount.getValue()};
    }

    // gap goes in with the placeholder 0, so a test that performs an action with this map also
    // shows that unvoiced segments are passed over.
    OriginalValueMap<float> savedAmounts() const
    {
        return saveValues<float, Tuning::PercentageProperty>(&extractCorrectionAmount, {a, gap, b});
    }

    // Runs one gesture step by step in a transaction and commits it.
    template <typename A, typename... Steps> void drag(const Steps&... steps)
    {
        // Steps are functions that build an action, and the fold over the comma calls them from
        // left to right, each one after the step before it has been applied. One commit at the end
        // makes the whole gesture one undo entry.
        auto transaction = graph->beginTransaction<A>();
        (transaction.apply(steps()), ...);
        transaction.commit();
    }

    std::shared_ptr<GraphObject> a = makeNote(100, 10, 60.0f);
    std::shared_ptr<GraphObject> gap = makeUnvoiced(110, 10);
    std::shared_ptr<GraphObject> b = makeNote(120, 10, 62.0f);
};
} // namespace

TEST_F(PropertyActionTest, HasEffectFollowsTheValueOrTheAmount)
{
    const auto saved = savedAmounts();
    const OriginalValueMap<float> none;
    // NaN compares unequal to everything, itself included, so both NaN rows below count as a
    // change.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    OriginalValueMap<float> savedNan;
    savedNan.emplace(a, nan);

    struct Case
    {
        const char* name;
        std::unique_ptr<Action<GraphData>> action;
        bool effect;
    };
    // Setting looks at the saved values: 90 equals b's but not a's 50, so it has an effect, while
    // an empty map has none. Adding looks at the amount alone, so an empty map with 5 counts. The
    // pitch-correction pair goes by the map and ignores the amount: 0 with a note saved counts and
    // 0.5 with none does not.
    Case cases[] = {
        {"set to a new value", std::make_unique<SetAmount>(saved, 70.0f), true},
        {"set to one of the values", std::make_unique<SetAmount>(saved, 90.0f), true},
        {"set, nothing saved", std::make_unique<SetAmount>(none, 70.0f), false},
        {"set NaN", std::make_unique<SetAmount>(saved, nan), true},
        {"set over a saved NaN", std::make_unique<SetAmount>(savedNan, 50.0f), true},
        {"add nothing", std::make_unique<AddToAmount>(saved, 0.0f), false},
        {"add, nothing saved", std::make_unique<AddToAmount>(none, 5.0f), true},
        {"skewed, no amount", std::make_unique<MoveRate>(saved, 0.0f), false},
        {"skewed, nothing saved", std::make_unique<MoveRate>(none, 0.1f), true},
        {"pitch correction, no amount",
         std::make_unique<PitchCorrectionAction>(OriginalValueMap<std::pair<float, float>>{{a, {0.0f, 0.0f}}}, 0.0f),
         true},
        {"pitch correction, nothing saved",
         std::make_unique<PitchCorrectionAction>(OriginalValueMap<std::pair<float, float>>{}, 0.5f), false},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(entry.action->hasEffect(), entry.effect) << entry.name;

    // Equal to every saved value: a commit records nothing.
    OriginalValueMap<float> same;
    // gap is left out, since its placeholder 0 would differ from 50. The map claims 50 for b
    // although b really holds 90: the effect is judged by what was saved, not by the note's
    // present value.
    same.emplace(a, 50.0f);
    same.emplace(b, 50.0f);
    graph->commit(std::make_unique<SetAmount>(same, 50.0f));
    EXPECT_TRUE(graph->getUndoStack().empty());
}

TEST_F(PropertyActionTest, SetWritesEveryNoteAndUndoWritesBackTheSavedValues)
{
    const auto saved = savedAmounts();
    drag<SetAmount>([&] { return std::make_unique<SetAmount>(saved, 70.0f); });
    EXPECT_EQ(amounts(), (std::vector<float>{70.0f, 70.0f}));

    // Whatever happened since, undo writes what was saved.
    b->tuning.correctionAmount.setValue(10.0f);
    graph->undo();
    // b returns to 90, the value at the press, and the 10 set in between is lost.
    EXPECT_EQ(amounts(), (std::vector<float>{50.0f, 90.0f}));
    graph->redo();
    EXPECT_EQ(amounts(), (std::vector<float>{70.0f, 70.0f}));
}

TEST_F(PropertyActionTest, DragStepsStartFromTheSavedValuesAndTheRangeClamps)
{
    const auto saved = savedAmounts();
    // The steps add 10, 20 and 30 to the values at the press, so a ends at 80. Piled up they would
    // give 110, clamped to 100. b would be 120 and stops at 100.
    drag<AddToAmount>([&] { return std::make_unique<AddToAmount>(saved, 10.0f); },
                      [&] { return std::make_unique<AddToAmount>(saved, 20.0f); },
                      [&] { return std::make_unique<AddToAmount>(saved, 30.0f); });
    EXPECT_EQ(amounts(), (std::vector<float>{80.0f, 100.0f}));
    // Three steps, one entry, so the single undo below takes back the whole drag.
    ASSERT_EQ(graph->getUndoStack().size(), 1u);

    graph->undo();
    EXPECT_EQ(amounts(), (std::vector<float>{50.0f, 90.0f}));
    // Redo adds the final amount to the values as they are now.
    a->tuning.correctionAmount.setValue(0.0f);
    graph->redo();
    // a goes from 0 to 30, not back to the 80 of the drag; b goes up from 90 and is clamped again.
    EXPECT_EQ(amounts(), (std::vector<float>{30.0f, 100.0f}));
}

TEST_F(PropertyActionTest, ReleasedAndUnvoicedNotesAreSkipped)
{
    // Never added to the graph, so the local pointer is its owner and reset() lets the key expire.
    auto released = makeNote(500, 10, 60.0f);
    auto saved = savedAmounts();
    saved.emplace(released, 40.0f);
    released.reset();
    // The map holds 0 for gap. Undo would write that 0 if it did not pass over unvoiced segments,
    // so the true amount is kept for comparison.
    const float gapAmount = gap->tuning.correctionAmount.getValue();

    auto action = std::make_unique<AddToAmount>(saved, 5.0f);
    action->perform(*graph);
    EXPECT_EQ(amounts(), (std::vector<float>{55.0f, 95.0f}));
    EXPECT_EQ(gap->tuning.correctionAmount.getValue(), gapAmount);
    action->undo(*graph);
    EXPECT_EQ(amounts(), (std::vector<float>{50.0f, 90.0f}));
    EXPECT_EQ(gap->tuning.correctionAmount.getValue(), gapAmount);
}

TEST_F(PropertyActionTest, VibratoDepthTruncatesTowardZero)
{
    // The property holds an int while the action carries floats, so the value is converted on its
    // way into the note.
    auto& depth = a->tuning.targetNote.vibrato.amplitude;
    const auto saved = [&]
    {
        OriginalValueMap<float> values;
        values.emplace(a, 5.0f);
        return values;
    }();
    depth.setValue(5);

    struct Case
    {
        const char* name;
        std::unique_ptr<Action<GraphData>> action;
        int depthAfter;
    };
    // An added amount is cut to a whole number before the sum: -1.9 becomes -1 and 5 becomes 4,
    // where cutting the sum 3.1 would give 3. In the same way 0.9 becomes 0. A huge amount must
    // end at the range's 500 without overflowing the int, and NaN, which has no integer value, is
    // held as 0.
    Case cases[] = {
        {"set -12.7", std::make_unique<SetDepth>(saved, -12.7f), -12},
        {"set 12.7", std::make_unique<SetDepth>(saved, 12.7f), 12},
        {"add 0.9", std::make_unique<AddToDepth>(saved, 0.9f), 5},
        {"add -1.9", std::make_unique<AddToDepth>(saved, -1.9f), 4},
        {"add far past the range", std::make_unique<AddToDepth>(saved, 1e30f), 500},
        {"set NaN", std::make_unique<SetDepth>(saved, std::numeric_limits<float>::quiet_NaN()), 0},
    };
    for (auto& entry : cases)
    {
        entry.action->perform(*graph);
        EXPECT_EQ(depth.getValue(), entry.depthAfter) << entry.name;
        // Holds for the added 0.9 too, which leaves the depth at 5: the effect is judged by the
        // float amount before it is cut.
        EXPECT_TRUE(entry.action->hasEffect()) << entry.name;
        // Puts 5 back, so the next case starts from the same depth.
        entry.action->undo(*graph);
        EXPECT_EQ(depth.getValue(), 5) << entry.name;
    }

    // A saved value is truncated too when it is written back.
    OriginalValueMap<float> fractional;
    fractional.emplace(a, -7.8f);
    // Undo without an earlier perform: it just writes the saved value, and -7.8 becomes -7, not
    // -8.
    SetDepth(fractional, 100.0f).undo(*graph);
    EXPECT_EQ(depth.getValue(), -7);
}

TEST_F(PropertyActionTest, SkewedIncrementMovesEvenlyInNormalisedSpaceAndStaysInRange)
{
    auto& rate = a->tuning.targetNote.vibrato.frequency;
    rate.setValue(0.1f);
    const auto saved =
        saveValues<float, Vibrato::FrequencyProperty>(&extractFrequency<extractVibrato<extractTargetNote>>, {a});

    // The rate's range (0.1 to 30 Hz) has skew 0.5: half-way in normalised space is a quarter of
    // the way in hertz.
    MoveRate(saved, 0.5f).perform(*graph);
    // 0.5 to the power 1 / 0.5 is 0.25, so the rate is 0.1 + 7.475 = 7.575 Hz.
    EXPECT_NEAR(rate.getValue(), 0.1f + 29.9f * 0.25f, 0.001f);
    // The saved map is unchanged, yet this call moves on from 0.5 to 1.0 and reaches 30: perform
    // starts from the note's present value.
    MoveRate(saved, 0.5f).perform(*graph);
    EXPECT_FLOAT_EQ(rate.getValue(), 30.0f);

    MoveRate(saved, 3.0f).perform(*graph);
    EXPECT_FLOAT_EQ(rate.getValue(), 30.0f);
    // 1.0 - 3 would be -2 in normalised space, so the result is held at the lower end, as the 4
    // above is held at the upper.
    MoveRate(saved, -3.0f).perform(*graph);
    EXPECT_FLOAT_EQ(rate.getValue(), 0.1f);
}

TEST_F(PropertyActionTest, PitchCorrectionMovesBothTimesAndRestoresThePair)
{
    // Stays outside the graph and the drag, with the same start values as a, as a yardstick for a
    // single step.
    auto twin = makeNote(900, 10, 60.0f);
    for (const auto& o : {a, twin})
    {
        o->tuning.transitionTime.setValue(20.0f);
        o->tuning.retuneSpeed.setValue(40.0f);
    }
    const float gapTransition = gap->tuning.transitionTime.getValue();
    OriginalValueMap<std::pair<float, float>> saved;
    // The pair is transition time first, then retune speed, as the values after undo show. gap
    // gets a placeholder pair that must not be written to it.
    saved.emplace(a, std::make_pair(20.0f, 40.0f));
    saved.emplace(gap, std::make_pair(1.0f, 1.0f));

    drag<PitchCorrectionAction>([&] { return std::make_unique<PitchCorrectionAction>(saved, 0.1f); },
                                [&] { return std::make_unique<PitchCorrectionAction>(saved, 0.2f); });
    const auto& tuning = a->tuning;
    EXPECT_GT(tuning.transitionTime.getValue(), 20.0f);
    EXPECT_GT(tuning.retuneSpeed.getValue(), 40.0f);
    // The drag's steps did not pile up: the same as one step of the final amount.
    PitchCorrectionAction(OriginalValueMap<std::pair<float, float>>{{twin, {20.0f, 40.0f}}}, 0.2f).perform(*graph);
    // Compared exactly: the second drag step must start from precisely 20 and 40, the numbers twin
    // holds, and not from the result of the first.
    EXPECT_EQ(tuning.transitionTime.getValue(), twin->tuning.transitionTime.getValue());
    EXPECT_EQ(tuning.retuneSpeed.getValue(), twin->tuning.retuneSpeed.getValue());
    EXPECT_EQ(gap->tuning.transitionTime.getValue(), gapTransition);

    graph->undo();
    EXPECT_EQ(tuning.transitionTime.getValue(), 20.0f);
    EXPECT_EQ(tuning.retuneSpeed.getValue(), 40.0f);
    EXPECT_EQ(gap->tuning.transitionTime.getValue(), gapTransition);

    // An amount far below zero drives both times to 0 and no lower.
    PitchCorrectionAction(saved, -2.0f).perform(*graph);
    EXPECT_EQ(tuning.transitionTime.getValue(), 0.0f);
    EXPECT_EQ(tuning.retuneSpeed.getValue(), 0.0f);
}

TEST_F(PropertyActionTest, BooleanSetTurnsTheVibratoOffAndBack)
{
    auto saved = saveValues<bool, varnok_audio::SerializableProperty<bool>>(
        &extractVibratoEnabled<extractVibrato<extractTargetNote>>, {a, b});
    // The saved value is true for both notes, so setting false has an effect and undo has
    // something to bring back.
    drag<SetEnabled>([&] { return std::make_unique<SetEnabled>(saved, false); });
    EXPECT_FALSE(a->tuning.targetNote.vibrato.enabled.getValue());
    EXPECT_FALSE(b->tuning.targetNote.vibrato.enabled.getValue());
    graph->undo();
    EXPECT_TRUE(a->tuning.targetNote.vibrato.enabled.getValue());
    EXPECT_TRUE(b->tuning.targetNote.vibrato.enabled.getValue());
}
