/*
 * Binds sliders and knobs to parameters of a test processor, through the framework's attachment or
 * the reversed one, and checks both directions of travel. Simulated mouse events act as the user,
 * and a RecordingHost counts the values and gestures that come out; automation acts as the host,
 * and the widget must follow without sending anything back. The host is created after the binding
 * in most tests, so setup traffic is not counted. The last test covers a two-way link between
 * plain values, which settles through the message loop.
 */
#include "FlippedSliderAttachment.h"
#include "Knob.h"
#include "MappingValueLink.h"
#include "MessageLoop.h"
#include "MouseEvents.h"
#include "ParameterHost.h"
#include "Settling.h"
#include "Slider.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace varnok_audio;
using namespace widgets_test;

enum class Widget
{
    slider,
    knob
};

enum class Binding
{
    framework, // the framework's slider attachment, owned by the widget
    flipped    // the reversed-travel attachment, held beside the widget
};

const char* describe(Widget widget, Binding binding)
{
    if (widget == Widget::slider)
        return binding == Binding::framework ? "slider, framework attachment" : "slider, flipped attachment";
    return binding == Binding::framework ? "knob, framework attachment" : "knob, flipped attachment";
}

// One of the toolkit's parameter widgets bound to a parameter as the editor's pages bind them.
struct BoundWidget
{
    // Creates the widget first, since both attachments take a reference to its slider. Just one of
    // bar and knob is set, and flipped stays null for the framework binding.
    BoundWidget(ParameterProcessor& processor, Widget kind, Binding binding, const juce::String& id) : widget(kind)
    {
        if (kind == Widget::slider)
            bar = std::make_unique<varnok_audio::Slider>();
        else
            knob = std::make_unique<Knob>("Tightness");
        if (binding == Binding::framework)
        {
            auto attachment =
                std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(processor.state, id, slider());
            // The widget takes ownership here, so the framework attachment is destroyed along with
            // it.
            if (bar != nullptr)
                bar->attachment = std::move(attachment);
            else
                knob->attachment = std::move(attachment);
        }
        else
        {
            flipped = std::make_unique<FlippedSliderAttachment>(processor.state, id, slider());
        }
    }

    // The cast gives both branches the common base type; without it the conditional would have to
    // reconcile two different widget classes. One of the pointers must be set.
    juce::Slider& slider() { return bar != nullptr ? static_cast<juce::Slider&>(*bar) : *knob; }

    // A drag that moves the value: along the bar, or up the knob.
    void drag(juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        // Both drags cover 40 pixels. With the flipped binding the value falls instead of rising,
        // so callers may rely on a change but not on its direction.
        if (widget == Widget::slider)
            dragAcross(slider(), {20, 15}, {60, 15}, mods);
        else
            dragAcross(slider(), {75, 60}, {75, 20}, mods);
    }

    const Widget widget;
    std::unique_ptr<varnok_audio::Slider> bar;
    std::unique_ptr<Knob> knob;
    std::unique_ptr<FlippedSliderAttachment> flipped; // declared last, so it goes before its widget
};

const Widget allWidgets[] = {Widget::slider, Widget::knob};
const Binding allBindings[] = {Binding::framework, Binding::flipped};

// Holds the right button down for the modifier state every listener can read, as a real press does.
struct RightButtonHeld
{
    // The modifier state is global to the process, so the old one is saved and put back when the
    // scope ends, for the tests that follow.
    RightButtonHeld() : saved(juce::ModifierKeys::currentModifiers)
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);
    }
    ~RightButtonHeld() { juce::ModifierKeys::currentModifiers = saved; }
    const juce::ModifierKeys saved;
};

TEST(FlippedSliderAttachment, ReversesTheTravelOfALinearParameter)
{
    ParameterProcessor processor;
    varnok_audio::Slider slider;
    FlippedSliderAttachment attachment(processor.state, linearID, slider);

    // The limits keep their normal order; the reversal lies only in the mapping between position
    // and value.
    EXPECT_DOUBLE_EQ(slider.getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ(slider.getMaximum(), 400.0);
    EXPECT_DOUBLE_EQ(slider.getValue(), 100.0) << "the parameter's value, in its own units";

    struct Case
    {
        double proportion, value;
    };
    // The value is 400 * (1 - proportion), so a quarter of the way along gives 400 * 0.75 = 300.
    // Each row is checked in both directions.
    const Case cases[] = {{0.0, 400.0}, {0.25, 300.0}, {0.5, 200.0}, {0.75, 100.0}, {1.0, 0.0}};
    for (const auto& c : cases)
    {
        EXPECT_NEAR(slider.proportionOfLengthToValue(c.proportion), c.value, 1e-3) << c.proportion;
        EXPECT_NEAR(slider.valueToProportionOfLength(c.value), c.proportion, 1e-6) << c.value;
    }
}

TEST(FlippedSliderAttachment, MirrorsTheSkewOfItsParameter)
{
    ParameterProcessor processor;
    varnok_audio::Slider plain;
    // The framework's own attachment on the same parameter serves as the reference: the reversed
    // slider at p must match it at 1 - p.
    plain.attachment =
        std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(processor.state, skewedID, plain);
    varnok_audio::Slider reversed;
    FlippedSliderAttachment attachment(processor.state, skewedID, reversed);

    for (const double proportion : {0.0, 0.05, 0.2, 0.5, 0.8, 0.95, 1.0})
        EXPECT_NEAR(reversed.proportionOfLengthToValue(proportion), plain.proportionOfLengthToValue(1.0 - proportion),
                    1e-2)
            << proportion;

    // The fine resolution of the range's start is at the reversed slider's end.
    const double nearEnd = reversed.proportionOfLengthToValue(0.95) - reversed.proportionOfLengthToValue(1.0);
    // With the skew, the first twentieth of the reversed bar covers more than 50 units, while the
    // last twentieth covers fewer than 5.
    const double nearStart = reversed.proportionOfLengthToValue(0.0) - reversed.proportionOfLengthToValue(0.05);
    EXPECT_LT(nearEnd, 5.0);
    EXPECT_GT(nearStart, 50.0);
}

TEST(FlippedSliderAttachment, SnapsToTheParameterStepsWithoutMirroringThem)
{
    ParameterProcessor processor;
    varnok_audio::Slider slider;
    FlippedSliderAttachment attachment(processor.state, steppedID, slider);

    // The synchronous notification reaches the attachment inside this call, so the parameter can
    // be checked at once without running the loop.
    slider.setValue(123.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ(slider.getValue(), 120.0);
    EXPECT_FLOAT_EQ(processor.valueOf(steppedID), 120.0f);
}

TEST(FlippedSliderAttachment, DraggingRightLowersTheParameterAndSendsTheSliderValue)
{
    struct Case
    {
        float start;
        int dx;
        float expected;
    };
    // A 130-pixel bar: 130 pixels of drag cover the whole range.
    const Case cases[] = {{200.0f, 65, 0.0f}, {200.0f, -65, 400.0f}, {400.0f, 130, 0.0f}, {200.0f, 26, 120.0f}};
    for (const auto& c : cases)
    {
        ParameterProcessor processor;
        // Set before the attachment exists, so the slider takes its starting position from the
        // parameter when it is bound.
        processor.automate(linearID, c.start);
        varnok_audio::Slider slider;
        FlippedSliderAttachment attachment(processor.state, linearID, slider);
        RecordingHost host(processor);

        // Moving right lowers the value: 26 pixels are 26 / 130 = 0.2 of the range, or 80 units,
        // so 200 falls to 120. The -65 case ends at x = -35, outside the slider, and the drag
        // still counts in full.
        dragAcross(slider, {30, 15}, {30 + c.dx, 15});

        EXPECT_NEAR(processor.valueOf(linearID), c.expected, 0.01f) << c.start << " dragged by " << c.dx;
        // The host sees the parameter's own scale and not the reversed position: 120 of 400
        // arrives as 0.3.
        EXPECT_NEAR(host.lastValueFromEditor.load(), c.expected / 400.0f, 1e-5f) << "normalised by the parameter";
    }
}

TEST(FlippedSliderAttachment, RightButtonDragMovesTheSliderAndSendsNothing)
{
    ParameterProcessor processor;
    processor.automate(linearID, 200.0f);
    varnok_audio::Slider slider;
    FlippedSliderAttachment attachment(processor.state, linearID, slider);
    RecordingHost host(processor);

    {
        // The event's own modifiers are not enough here, as a listener may read the global state.
        // The scope ends that state before the checks.
        const RightButtonHeld held;
        dragAcross(slider, {30, 15}, {60, 15}, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
    }

    // The 30 pixels are about 92 of the 400 units on a 130-pixel bar, so the slider ends well
    // below 190.
    EXPECT_LT(slider.getValue(), 190.0) << "the slider follows the drag";
    EXPECT_FLOAT_EQ(processor.valueOf(linearID), 200.0f);
    EXPECT_EQ(host.valuesFromEditor.load(), 0);
}

TEST(FlippedSliderAttachment, UnknownParameterLeavesTheSliderAsItWas)
{
    ParameterProcessor processor;
    varnok_audio::Slider slider;
    // A range and value that no parameter here supplied, so a change by the attachment would show.
    slider.setRange(0.0, 10.0);
    slider.setValue(3.0);
    RecordingHost host(processor);
    {
        // The inner scope also takes in the destruction of the attachment, which must work when
        // there was no parameter to bind.
        FlippedSliderAttachment attachment(processor.state, "noSuchParameter", slider);
        EXPECT_DOUBLE_EQ(slider.getMaximum(), 10.0);
        EXPECT_DOUBLE_EQ(slider.getValue(), 3.0);
        dragAcross(slider, {10, 15}, {50, 15});
        slider.mouseDoubleClick(mouseEventAt(slider, 10, 15));
    }
    // The drag to the right raised the value, so the slider kept its ordinary direction.
    EXPECT_GT(slider.getValue(), 3.0);
    EXPECT_EQ(host.valuesFromEditor.load() + host.gestureBegins.load(), 0);
}

TEST(AttachedWidgets, OneGestureBeginAndEndPerDrag)
{
    for (const auto widget : allWidgets)
        for (const auto binding : allBindings)
        {
            ParameterProcessor processor;
            // The middle of the range leaves room both ways, as the flipped binding moves the
            // value down where the other moves it up.
            processor.automate(linearID, 200.0f);
            BoundWidget bound(processor, widget, binding, linearID);
            RecordingHost host(processor);

            bound.drag();

            EXPECT_EQ(host.gestureBegins.load(), 1) << describe(widget, binding);
            EXPECT_EQ(host.gestureEnds.load(), 1) << describe(widget, binding);
            // More than one value shows that the drag is sent as it proceeds and not just on
            // release, all within the one gesture.
            EXPECT_GT(host.valuesFromEditor.load(), 1) << describe(widget, binding);
            EXPECT_NE(processor.valueOf(linearID), 200.0f) << describe(widget, binding);
        }
}

TEST(AttachedWidgets, DoubleClickAndAltClickRestoreTheDefault)
{
    for (const auto widget : allWidgets)
        for (const auto binding : allBindings)
            for (const bool altClick : {false, true})
            {
                ParameterProcessor processor;
                // Away from the default of 100, so the reset is a visible change.
                processor.automate(linearID, 300.0f);
                BoundWidget bound(processor, widget, binding, linearID);
                RecordingHost host(processor);
                auto& slider = bound.slider();
                const juce::Point<int> spot(40, 15);
                const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);

                // An alt-click is expected to give the reset gesture alone, with no drag gesture
                // around it.
                if (altClick)
                {
                    const auto altLeft = left.withFlags(juce::ModifierKeys::altModifier);
                    slider.mouseDown(mouseEventAt(slider, spot, altLeft, spot));
                    slider.mouseUp(mouseEventAt(slider, spot, altLeft, spot));
                }
                else
                {
                    // What a double-click delivers: two clicks, the double-click after the second release.
                    slider.mouseDown(mouseEventAt(slider, spot, left, spot, 1));
                    slider.mouseUp(mouseEventAt(slider, spot, left, spot, 1));
                    slider.mouseDown(mouseEventAt(slider, spot, left, spot, 2));
                    slider.mouseUp(mouseEventAt(slider, spot, left, spot, 2));
                    slider.mouseDoubleClick(mouseEventAt(slider, spot, left, spot, 2));
                }

                EXPECT_FLOAT_EQ(processor.valueOf(linearID), 100.0f)
                    << describe(widget, binding) << (altClick ? ", alt-click" : ", double-click");
                EXPECT_DOUBLE_EQ(slider.getValue(), 100.0) << describe(widget, binding);
                // The reset is a gesture of its own; each press of a double-click opens and closes one too.
                EXPECT_EQ(host.gestureBegins.load(), altClick ? 1 : 3) << describe(widget, binding);
                EXPECT_EQ(host.gestureEnds.load(), host.gestureBegins.load()) << describe(widget, binding);
            }
}

TEST(AttachedWidgets, AutomationFromAnotherThreadArrivesAsOneMoveWithNoEcho)
{
    for (const auto widget : allWidgets)
        for (const auto binding : allBindings)
        {
            ParameterProcessor processor;
            BoundWidget bound(processor, widget, binding, linearID);
            RecordingHost host(processor);
            // Attached after the binding, so the slider's first positioning is not counted as a
            // move.
            SliderMoves moves(bound.slider());

            // All of it happens between two turns of the message loop.
            std::thread automation(
                [&processor]
                {
                    for (int step = 1; step <= 500; ++step)
                        processor.automate(linearID, static_cast<float>(step % 400));
                    // The loop before this ends on 500 % 400 = 100, so a slider at 321 has taken
                    // the latest value and not one queued earlier.
                    processor.automate(linearID, 321.0f);
                });
            automation.join();
            EXPECT_TRUE(moves.values.empty()) << "the slider is moved on the message thread only";

            EXPECT_TRUE(testkit::runMessageLoopUntil([&moves] { return ! moves.values.empty(); }, "the slider's move"));
            // Gives a second move or a value sent back to the host time to show up before the
            // counts are checked.
            ASSERT_TRUE(testkit::deliverEchoes());

            ASSERT_EQ(moves.values.size(), 1u) << describe(widget, binding);
            EXPECT_DOUBLE_EQ(moves.values.front(), 321.0) << describe(widget, binding);
            EXPECT_EQ(host.valuesFromEditor.load(), 0) << describe(widget, binding);
            EXPECT_FLOAT_EQ(processor.valueOf(linearID), 321.0f) << describe(widget, binding);
        }
}

TEST(AttachmentsThreaded, AutomationWhileTheMessageLoopRunsEndsOnTheLatestValueWithNoEcho)
{
    for (const auto widget : allWidgets)
        for (const auto binding : allBindings)
        {
            ParameterProcessor processor;
            BoundWidget bound(processor, widget, binding, linearID);
            RecordingHost host(processor);
            std::atomic<bool> finished{false};

            std::thread automation(
                [&processor, &finished]
                {
                    for (int step = 1; step <= 3000; ++step)
                    {
                        // Multiplying by 7 makes neighbouring values differ by 7 units, and the
                        // remainder keeps them between 0 and 399.
                        processor.automate(linearID, static_cast<float>((step * 7) % 400));
                        // Spreads the automation over many turns of the loop; nothing waits on it.
                        if (step % 50 == 0)
                            std::this_thread::sleep_for(std::chrono::microseconds(200));
                    }
                    processor.automate(linearID, 123.0f);
                    // Set after the final value, so once the test sees the flag the parameter
                    // already holds 123.
                    finished = true;
                });
            // The widget keeps taking updates while the automation runs.
            EXPECT_TRUE(testkit::runMessageLoopUntil([&finished] { return finished.load(); }));
            automation.join();

            // The slider may still lag behind when the thread has ended, as its update is
            // delivered by the loop; hence a wait and not a direct check.
            EXPECT_TRUE(testkit::runMessageLoopUntil([&bound] { return bound.slider().getValue() == 123.0; }))
                << describe(widget, binding) << ": shows " << bound.slider().getValue();
            EXPECT_EQ(host.valuesFromEditor.load(), 0) << describe(widget, binding);
            EXPECT_FLOAT_EQ(processor.valueOf(linearID), 123.0f) << describe(widget, binding);
        }
}

TEST(AttachedWidgets, DestroyedBindingsNoLongerFollowTheParameter)
{
    ParameterProcessor processor;
    for (const auto widget : allWidgets)
        for (const auto binding : allBindings)
        {
            auto bound = std::make_unique<BoundWidget>(processor, widget, binding, linearID);
            // This runs on the message thread, so the slider has to show the value without a turn
            // of the loop.
            processor.automate(linearID, 250.0f);
            EXPECT_DOUBLE_EQ(bound->slider().getValue(), 250.0) << describe(widget, binding);
            bound.reset();
        }
    // Reports to a binding that is gone would reach freed memory.
    processor.automate(linearID, 50.0f);
    // The change above is reported on the message thread and this one from another thread. The
    // loop then runs so that an update left for a destroyed binding would surface.
    std::thread([&processor] { processor.automate(linearID, 60.0f); }).join();
    ASSERT_TRUE(testkit::deliverEchoes());
    EXPECT_FLOAT_EQ(processor.valueOf(linearID), 60.0f);
}

TEST(FlippedSliderAttachment, ReleasedAttachmentLetsTheSliderMoveWithoutTellingTheHost)
{
    ParameterProcessor processor;
    varnok_audio::Slider slider;
    RecordingHost host(processor);
    auto attachment = std::make_unique<FlippedSliderAttachment>(processor.state, linearID, slider);
    // Binding had set the slider to the parameter's 100; from here its moves must no longer reach
    // the parameter.
    attachment.reset();
    slider.setValue(10.0, juce::sendNotificationSync);
    EXPECT_EQ(host.valuesFromEditor.load(), 0);
    EXPECT_FLOAT_EQ(processor.valueOf(linearID), 100.0f);
}

// Counts the notifications a value sends, to see a chain of echoes come to rest.
struct ValueNotifications : juce::Value::Listener
{
    // Listens through its own Value, which shares the source of the watched one, so it is told of
    // changes made through other Values on that source as well.
    explicit ValueNotifications(juce::Value& watched) : value(watched) { value.addListener(this); }
    ~ValueNotifications() override { value.removeListener(this); }
    void valueChanged(juce::Value&) override { ++count; }
    juce::Value value;
    int count = 0;
};

TEST(MappingValueLink, KeepsTheLiveSelectorAndTheLiveFlagInStep)
{
    // The navigation bar's link: selector index 0 ("Live") is the live flag on.
    const auto flip = [](double x) { return x == 0.0 ? 1.0 : 0.0; };
    // Starts out of step on purpose: index 1 does not match a live flag that is on. The link lets
    // the flag win and sets the index to flip(1) = 0.
    juce::Value selectorIndex(juce::var(1));
    juce::Value live(juce::var(true));
    ValueNotifications indexChanges(selectorIndex);
    ValueNotifications liveChanges(live);

    MappingValueLink link(selectorIndex, live, flip, flip);
    // The index began as an int, so a double shows that the link wrote it.
    EXPECT_TRUE(selectorIndex.getValue().isDouble()) << "set at once, during construction";
    EXPECT_EQ(static_cast<double>(selectorIndex.getValue()), 0.0);

    struct Step
    {
        const char* what;
        juce::Value* written; // null: only let the echoes run
        juce::var value;
        double expectedIndex, expectedLive;
    };
    // The steps build on each other. Index 1 maps to flip(1) = 0, so the flag goes off; switching
    // the flag on later maps back to index 0.
    const Step steps[] = {
        {"construction settles", nullptr, {}, 0.0, 1.0},
        {"\"Mixing\" clicked", &selectorIndex, juce::var(1), 1.0, 0.0},
        {"\"Live\" clicked", &selectorIndex, juce::var(0), 0.0, 1.0},
        {"live flag switched off", &live, juce::var(false), 1.0, 0.0},
        {"live flag switched on", &live, juce::var(true), 0.0, 1.0},
    };
    for (const auto& step : steps)
    {
        if (step.written != nullptr)
            step.written->setValue(step.value);
        // Value listeners are told asynchronously, so the other side changes only when the loop
        // runs.
        ASSERT_TRUE(testkit::deliverEchoes());
        EXPECT_EQ(static_cast<double>(selectorIndex.getValue()), step.expectedIndex) << step.what;
        EXPECT_EQ(static_cast<double>(live.getValue()), step.expectedLive) << step.what;

        // The echo comes to rest: nothing more is sent once both values agree.
        const int indexCount = indexChanges.count;
        const int liveCount = liveChanges.count;
        // A second run must leave both counts unchanged; if each side kept answering the other,
        // they would go on growing.
        ASSERT_TRUE(testkit::deliverEchoes());
        EXPECT_EQ(indexChanges.count, indexCount) << step.what;
        EXPECT_EQ(liveChanges.count, liveCount) << step.what;
    }
}

} // namespace
