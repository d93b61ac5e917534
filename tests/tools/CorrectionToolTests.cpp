// The two correction tools through the workspace's dispatcher: the formant correction tool of
// formant editing moves the formant preservation of the selection, the pitch correction tool of
// note editing moves transition time and tightness together, each a third of its range per
// semitone of vertical travel and each step from the values at the press.

#include "FormantCorrectionTool.h"
#include "GraphDataFixture.h"
#include "GraphicalTab.h"
#include "LabeledComponent.h"
#include "MessageLoop.h"
#include "PitchCorrectionTool.h"
#include "Slider.h"
#include "TabFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace toolstest
{
namespace
{

class CorrectionToolTest : public TabTest
{
protected:
    void SetUp() override
    {
        // Must come first, because the lines after it work on the fixture's models and notes.
        TabTest::SetUp();
        models.guiState->getValue(GraphicalTab::toolIndexKey) = static_cast<int>(GraphicalTab::correctionPlace);
        // A press on an unselected note would select it first, as an undo step of its own.
        select({noteB});
    }

    // Both tools sit at the same toolbar place, so this flag alone decides which one is active.
    // Call it before asking the tab for its tool or pressing.
    void useFormantEditing() { models.guiState->getValue(GraphicalTab::formantEditingKey) = true; }

    static float preservation(const std::shared_ptr<GraphObject>& note)
    {
        return note->tuning.formantCorrection.getValue();
    }
    static float transition(const std::shared_ptr<GraphObject>& note) { return note->tuning.transitionTime.getValue(); }
    // What these tests call tightness is stored as the retune speed.
    static float tightness(const std::shared_ptr<GraphObject>& note) { return note->tuning.retuneSpeed.getValue(); }

    // Notes B and A selected, the gesture on B's middle.
    void dragOnB(float semitones)
    {
        pressAt(3.0f, 64.0f);
        // The sideways travel of 0.3 is deliberate: no expected value contains a share of it, so a
        // tool that read time would fail.
        dragGestureBy(0.3f, semitones);
        releaseGesture();
    }
};

struct PreservationCase
{
    // Becomes the suffix of the test's name, so it must be unique within the suite and free of
    // spaces and punctuation.
    const char* name;
    float semitones;
    // Expected for note A, which starts at 100 %; the next field is for note B, which starts at 50
    // %.
    float fromFull;
    float fromHalf;
};

class FormantPreservationDrag : public CorrectionToolTest, public ::testing::WithParamInterface<PreservationCase>
{
};

// A third of 0 to 100 % per semitone, to whole percent, halves upwards; time is not read.
TEST_P(FormantPreservationDrag, MovesEachNoteByAThirdOfTheRangePerSemitone)
{
    useFormantEditing();
    // Stops here if the wrong tool is active, since the values below would then fail for a
    // misleading reason.
    ASSERT_NE(dynamic_cast<FormantCorrectionTool*>(tab->getActiveTool()), nullptr);
    noteA->tuning.formantCorrection.setValue(100.0f);
    noteB->tuning.formantCorrection.setValue(50.0f);
    // Replaces the set-up's selection of B alone; without A in it, A would keep its 100 %.
    select({noteA, noteB});
    dragOnB(GetParam().semitones);
    EXPECT_FLOAT_EQ(preservation(noteA), GetParam().fromFull);
    EXPECT_FLOAT_EQ(preservation(noteB), GetParam().fromHalf);
}

// One semitone is 33.33 points. Down from 100 gives 66.67, shown as 67, and from 50 gives 16.67,
// shown as 17. Up from 50 gives 83.33, shown as 83, while 100 is already at the limit. One and a
// half down is 50 points, which takes 50 exactly to 0.
INSTANTIATE_TEST_SUITE_P(Cases, FormantPreservationDrag,
                         ::testing::Values(PreservationCase{"ASemitoneUp", 1.0f, 100.0f, 83.0f},
                                           PreservationCase{"ASemitoneDown", -1.0f, 67.0f, 17.0f},
                                           PreservationCase{"OneAndAHalfDown", -1.5f, 50.0f, 0.0f},
                                           PreservationCase{"ThreeDown", -3.0f, 0.0f, 0.0f},
                                           PreservationCase{"FarDown", -12.0f, 0.0f, 0.0f}),
                         [](const ::testing::TestParamInfo<PreservationCase>& param)
                         { return std::string(param.param.name); });

TEST_F(CorrectionToolTest, FormantPreservationStepsStartFromThePressAndTouchNothingElse)
{
    useFormantEditing();
    noteA->tuning.formantCorrection.setValue(100.0f);
    noteB->tuning.formantCorrection.setValue(40.0f);
    const auto stretch = graphtest::makeUnvoiced(2000, 100);
    models.graphData->addObject(stretch);
    select({noteA, stretch, noteB});

    pressAt(3.0f, 64.0f);
    EXPECT_EQ(dynamic_cast<FormantCorrectionTool&>(*tab->getActiveTool()).getOriginalValues().size(), 2u)
        << "the unvoiced stretch is not recorded";
    // Travel is measured from the press, not from the step before. Two semitones down give 100 -
    // 66.67 = 33 for A; counted on from 67 it would have reached 0.
    dragGestureBy(0.0f, -1.0f);
    EXPECT_FLOAT_EQ(preservation(noteA), 67.0f);
    EXPECT_FLOAT_EQ(preservation(noteB), 7.0f);
    dragGestureBy(0.0f, -2.0f);
    EXPECT_FLOAT_EQ(preservation(noteA), 33.0f);
    EXPECT_FLOAT_EQ(preservation(noteB), 0.0f);
    // B was held at 0 by the previous step, yet returns to 40. This works only because the values
    // at the press are kept and not recovered from the current ones.
    dragGestureBy(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(preservation(noteA), 100.0f);
    EXPECT_FLOAT_EQ(preservation(noteB), 40.0f);
    // The gesture has to end away from its start, because this tool records no undo step when
    // nothing has changed. The four drags together make a single step.
    dragGestureBy(0.0f, -1.0f);
    releaseGesture();
    EXPECT_EQ(undoSteps(), 1u);

    // Only formant preservation moved.
    EXPECT_FLOAT_EQ(noteB->tuning.correctionAmount.getValue(), 100.0f);
    EXPECT_FLOAT_EQ(transition(noteB), 0.0f);
    EXPECT_FLOAT_EQ(tightness(noteB), 0.0f);
    EXPECT_FLOAT_EQ(noteB->tuning.targetNote.start.getValue(), 64.0f);
    EXPECT_FLOAT_EQ(noteB->formantShift.start.getValue(), 0.0f);

    // One undo takes back the whole gesture for both notes, to the values at the press and not to
    // an intermediate step.
    models.graphData->undo();
    EXPECT_FLOAT_EQ(preservation(noteA), 100.0f);
    EXPECT_FLOAT_EQ(preservation(noteB), 40.0f);
}

struct ClickCase
{
    const char* name;
    bool formantEditing;
    // The pitch correction tool rewrites both values even without travel.
    bool recordsAStep;
};

class CorrectionToolClick : public CorrectionToolTest, public ::testing::WithParamInterface<ClickCase>
{
};

TEST_P(CorrectionToolClick, WithoutTravelRecordsAStepOnlyForPitchCorrection)
{
    if (GetParam().formantEditing)
        useFormantEditing();
    select({noteB});
    pressAt(3.0f, 64.0f);
    // Calls the tool directly because its return value is under test: it tells whether the gesture
    // counts as an undo step. The position equals that of the press, so there is no travel.
    EXPECT_EQ(tab->getActiveTool()->mouseUp(false, 3.0f, 64.0f), GetParam().recordsAStep);
    EXPECT_EQ(undoSteps(), GetParam().recordsAStep ? 1u : 0u);
    // The values are the same for both tools, so the undo count is the only visible difference
    // between the two cases.
    EXPECT_FLOAT_EQ(preservation(noteB), 100.0f);
    EXPECT_FLOAT_EQ(transition(noteB), 0.0f);
    EXPECT_FLOAT_EQ(tightness(noteB), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, CorrectionToolClick,
                         ::testing::Values(ClickCase{"PitchCorrection", false, true},
                                           ClickCase{"FormantCorrection", true, false}),
                         [](const ::testing::TestParamInfo<ClickCase>& param)
                         { return std::string(param.param.name); });

// Times are in milliseconds, first at the press and then after the drag. Both ranges run from 0 to
// 150.
struct PitchCorrectionCase
{
    const char* name;
    float transitionMs;
    float tightnessMs;
    float semitones;
    float transitionAfter;
    float tightnessAfter;
};

class PitchCorrectionDrag : public CorrectionToolTest, public ::testing::WithParamInterface<PitchCorrectionCase>
{
};

TEST_P(PitchCorrectionDrag, MovesTransitionTimeAndTightnessByTheSameShareOfTheirRanges)
{
    const auto& c = GetParam();
    ASSERT_NE(dynamic_cast<PitchCorrectionTool*>(tab->getActiveTool()), nullptr);
    noteB->tuning.transitionTime.setValue(c.transitionMs);
    noteB->tuning.retuneSpeed.setValue(c.tightnessMs);
    dragOnB(c.semitones);
    // The expected values are written to two decimals, so they can be off by up to 0.005; the
    // tolerance is just above that.
    EXPECT_NEAR(transition(noteB), c.transitionAfter, 0.006f);
    EXPECT_NEAR(tightness(noteB), c.tightnessAfter, 0.006f);
    EXPECT_EQ(undoSteps(), 1u);
}

// From 0 ms both reach half their normalised range: 150 x 0.5^(1 / skew).
INSTANTIATE_TEST_SUITE_P(
    Cases, PitchCorrectionDrag,
    ::testing::Values(PitchCorrectionCase{"ThreeUpFromNothing", 0.0f, 0.0f, 3.0f, 150.0f, 150.0f},
                      PitchCorrectionCase{"ThreeUpFromAnywhere", 37.0f, 90.0f, 3.0f, 150.0f, 150.0f},
                      PitchCorrectionCase{"ThreeDown", 37.0f, 150.0f, -3.0f, 0.0f, 0.0f},
                      PitchCorrectionCase{"HalfwayUpTheSkewedRanges", 0.0f, 0.0f, 1.5f, 77.05f, 43.42f}),
    [](const ::testing::TestParamInfo<PitchCorrectionCase>& param) { return std::string(param.param.name); });

TEST_F(CorrectionToolTest, PitchCorrectionStepsStartFromThePressAndThePageFollows)
{
    // A starts at the top of both ranges and B near the bottom, so the same gesture tests the
    // limit on one note and free movement on the other.
    noteA->tuning.transitionTime.setValue(150.0f);
    noteA->tuning.retuneSpeed.setValue(150.0f);
    noteB->tuning.transitionTime.setValue(20.0f);
    noteB->tuning.retuneSpeed.setValue(20.0f);
    const auto stretch = graphtest::makeUnvoiced(2000, 100);
    models.graphData->addObject(stretch);
    select({noteA, stretch, noteB});
    // Read before the gesture, so that the check after it does not depend on what a new unvoiced
    // stretch starts with.
    const float stretchTransition = stretch->tuning.transitionTime.getValue();
    auto* page = dynamic_cast<SidebarComponent*>(tab->getActiveTool()->getSidebarComponent());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title, juce::String("Correction"));
    // Relies on transition time being the first item of the page. The reference casts throw if the
    // layout changes, which fails the test instead of reading a wrong control.
    auto& transitionSlider = dynamic_cast<varnok_audio::Slider&>(
        *dynamic_cast<varnok_audio::LabeledComponent&>(*page->items.at(0)).component);
    // Reads the text the user would see, from the label among the slider's children. It returns a
    // placeholder when there is none, so it can be polled while the page is still being built.
    const auto shown = [&]
    {
        for (auto* child : transitionSlider.getChildren())
            if (auto* box = dynamic_cast<juce::Label*>(child))
                return transitionSlider.getValueBoxText(*box);
        return juce::String("(no value box)");
    };
    // The page catches up only while the message loop runs, hence the wait. The comparison after
    // it repeats the condition so that a failure prints the text actually shown.
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return shown() == "20ms - 150ms"; },
                                             "the page to show the selection's range"));
    EXPECT_EQ(shown(), juce::String("20ms - 150ms"));

    pressAt(3.0f, 64.0f);
    dragGestureBy(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(transition(noteA), 150.0f) << "at the top, stays there";
    EXPECT_GT(transition(noteB), 20.0f);
    // The lower end is taken from B's new value, rounded to whole milliseconds as the page shows
    // it; the upper end is still A's 150.
    const auto dragged = juce::String(juce::roundToInt(transition(noteB))) + "ms - 150ms";
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return shown() == dragged; }, "the page to follow the drag"));
    EXPECT_EQ(shown(), dragged) << "the page follows the drag";
    // A small travel below the press is enough. Counted on from the step before, it would leave B
    // above 20, and a tool that remembered A's excess travel beyond the limit would still hold A
    // at 150.
    dragGestureBy(0.0f, -0.1f);
    EXPECT_LT(transition(noteA), 150.0f) << "below the press, below the top again";
    EXPECT_LT(tightness(noteA), 150.0f);
    EXPECT_LT(transition(noteB), 20.0f);
    releaseGesture();
    EXPECT_EQ(undoSteps(), 1u);
    // Compared exactly, without a float tolerance, because the value must not have been written at
    // all.
    EXPECT_EQ(stretch->tuning.transitionTime.getValue(), stretchTransition) << "unvoiced: never changed";

    // Checks one value on each note, so the single undo has to cover both notes and both
    // parameters.
    models.graphData->undo();
    EXPECT_FLOAT_EQ(transition(noteA), 150.0f);
    EXPECT_FLOAT_EQ(tightness(noteB), 20.0f);
}

} // namespace
} // namespace toolstest
