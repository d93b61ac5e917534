// The Simple page in a real window with real clicks and drags: keys switch pitch classes in every
// octave, a press against the key in force shows "Custom", the overrides keep the keys and boxes on
// the forced scale, and the Tuning knob moves both times as one gesture.

#include "DesktopWindows.h"
#include "GuiMessageServer.h"
#include "MessageLoop.h"
#include "ParameterIds.h"
#include "PixelProbe.h"
#include "PropertyRanges.h"
#include "RealMouse.h"
#include "ScreenCapture.h"
#include "Screenshots.h"
#include "SimpleTab.h"
#include "TunerOptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

constexpr int noOverride = -1;

// Counts the host's change gestures of one parameter.
struct GestureCounter : juce::AudioProcessorListener
{
    explicit GestureCounter(int index) : parameterIndex(index) {}
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        begins += index == parameterIndex ? 1 : 0;
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        ends += index == parameterIndex ? 1 : 0;
    }
    const int parameterIndex;
    int begins = 0;
    int ends = 0;
};

class SimpleTabOnScreen : public testing::Test
{
protected:
    void SetUp() override
    {
        tab.setSize(970, 520);
        ASSERT_TRUE(testkit::showOnDesktop(tab, {10, 10}));
        ASSERT_TRUE(testkit::deliverChangeMessages());
    }

    varnok_audio::VerticalKey& key(int pitchClass)
    {
        return *tab.keyboardSegment->keyboard.keys.at(static_cast<size_t>(pitchClass));
    }

    // Below the black keys on a white key, halfway down a black one.
    testing::AssertionResult clickKey(int pitchClass)
    {
        auto& pressed = key(pitchClass);
        const juce::Point<int> spot(pressed.getWidth() / 2,
                                    varnok_audio::VerticalKey::isBlackNote(pitchClass) ? 50 : 120);
        return testkit::clickAtAndAwait(pressed, spot);
    }

    // Every key shows the state the options give its pitch class, on screen too.
    bool keysShowTheOptions()
    {
        for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
            if (key(pitchClass).noteState != options->getNoteState(24 + pitchClass))
                return false;
        return true;
    }

    juce::Colour onScreen(int pitchClass)
    {
        auto& shown = key(pitchClass);
        const auto picture = testkit::captureOnScreen(shown);
        const int y = varnok_audio::VerticalKey::isBlackNote(pitchClass) ? 50 : 120;
        return picture.isValid() ? picture.getPixelAt(shown.getWidth() / 2, y) : juce::Colour();
    }

    void setOverrides(int root, int scale)
    {
        options->setParameterValue(parameter_ids::forcedScaleRoot, static_cast<float>(root));
        options->setParameterValue(parameter_ids::forcedScaleIndex, static_cast<float>(scale));
    }

    juce::String shownScale()
    {
        const auto& box = *tab.keyboardSegment->scaleBox;
        return box.getSelectedItemIndex() < 0 ? box.getTextWhenNothingSelected() : box.getText();
    }

    std::shared_ptr<TunerOptions> options = std::make_shared<TunerOptions>(nullptr);
    SimpleTab tab{options, std::make_shared<GuiMessageServer>()};
};

TEST_F(SimpleTabOnScreen, AKeyClickSwitchesItsPitchClassInAllSixOctaves)
{
    struct Click
    {
        int pitchClass;
        int expectedState;
    };
    const Click clicks[] = {{4, 1}, {4, 0}, {1, 1}, {11, 1}, {1, 0}};
    for (const auto& click : clicks)
    {
        SCOPED_TRACE("pitch class " + std::to_string(click.pitchClass));
        ASSERT_TRUE(clickKey(click.pitchClass));
        EXPECT_TRUE(testkit::runMessageLoopUntil(
            [&] { return key(click.pitchClass).noteState == click.expectedState && keysShowTheOptions(); }))
            << "awaited the key showing state " << click.expectedState;
        for (int note = 24 + click.pitchClass; note <= 95; note += 12)
            EXPECT_EQ(options->getNoteState(note), click.expectedState) << note;
        EXPECT_TRUE(testkit::runMessageLoopUntil(
            [&] { return testkit::colourNear(onScreen(click.pitchClass), key(click.pitchClass).getKeyColour(), 3); }))
            << "awaited the key's colour on screen";
    }
    testkit::saveScreenshot(testkit::captureOnScreen(tab));
}

TEST_F(SimpleTabOnScreen, AClickAgainstTheKeyInForceShowsCustomAndKeepsTheRoot)
{
    options->setActiveScale(1, 2);
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return shownScale() == "Major"; }));
    // F# belongs to D major: switching it off contradicts the scale.
    ASSERT_TRUE(clickKey(6));
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return shownScale() == "Custom"; }))
        << "awaited Custom; the box shows " << shownScale();
    EXPECT_EQ(tab.keyboardSegment->rootBox->getText(), "D");
    EXPECT_FALSE(options->activeScale.active.load());
}

// While both overrides rule, a click writes the stored states (the opposite of what the forced
// scale shows) but the keys and boxes keep showing the forced scale until the overrides clear.
TEST_F(SimpleTabOnScreen, UnderBothOverridesAClickWritesTheStoredStatesBehindTheForcedScale)
{
    setOverrides(7, 1);
    ASSERT_TRUE(testkit::runMessageLoopUntil(
        [&] { return ! tab.keyboardSegment->scaleBox->isEnabled() && key(5).noteState == 1; }))
        << "awaited G major shown with the boxes locked";
    EXPECT_EQ(shownScale(), "Major");
    EXPECT_EQ(tab.keyboardSegment->rootBox->getText(), "G");

    // C is in G major, so it shows allowed; the click stores it as excluded in every octave.
    ASSERT_TRUE(clickKey(0));
    // The options hand the change on at their scale-change ticks, the keys follow through values.
    ASSERT_TRUE(testkit::runMessageLoopForTicks(3, TunerOptions::scaleChangeTickMilliseconds));
    ASSERT_TRUE(testkit::deliverChangeMessages());
    EXPECT_EQ(key(0).noteState, 0);
    EXPECT_TRUE(keysShowTheOptions());
    EXPECT_TRUE(testkit::colourNear(onScreen(0), juce::Colour(varnok_audio::VerticalKey::whiteKeyColour), 3));

    setOverrides(noOverride, noOverride);
    EXPECT_TRUE(testkit::runMessageLoopUntil(
        [&] { return key(0).noteState == 1 && tab.keyboardSegment->scaleBox->isEnabled(); }))
        << "awaited the stored C, excluded, once the overrides cleared";
    for (int note = 24; note <= 95; note += 12)
        EXPECT_EQ(options->getNoteState(note), 1) << note;
    // Every other pitch class kept its stored state.
    for (int pitchClass = 1; pitchClass < 12; ++pitchClass)
        EXPECT_EQ(key(pitchClass).noteState, 0) << pitchClass;
    EXPECT_EQ(shownScale(), "Custom");
}

// The knob's travel runs against the retune speed, and the transition time follows it to the same
// place in its own range.
TEST_F(SimpleTabOnScreen, TuningKnobSetsRetuneSpeedAndTransitionTimeTogether)
{
    struct Case
    {
        double position;
        float retuneSpeed, transitionTime;
    };
    const Case cases[] = {{0.0, 150.0f, 150.0f}, {1.0, 0.0f, 0.0f}, {0.5, 43.42f, 77.05f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE("knob at " + std::to_string(c.position));
        tab.tuningKnob.setValue(tab.tuningKnob.proportionOfLengthToValue(c.position), juce::sendNotificationSync);
        EXPECT_NEAR(options->getRetuneSpeed() * 1000.0f, c.retuneSpeed, 0.02f);
        EXPECT_NEAR(options->getTransitionTime() * 1000.0f, c.transitionTime, 0.02f);
    }

    // Automation of the retune speed while the page is shown moves the transition time too.
    options->setParameterValue(parameter_ids::retuneSpeed, 150.0f);
    EXPECT_TRUE(
        testkit::runMessageLoopUntil([&] { return std::abs(options->getTransitionTime() * 1000.0f - 150.0f) < 0.02f; }))
        << "awaited the transition time following automation of the retune speed";
}

TEST_F(SimpleTabOnScreen, ADragOnTheKnobIsOneGestureThatMovesBothTimes)
{
    options->setParameterValue(parameter_ids::retuneSpeed, 150.0f);
    ASSERT_TRUE(testkit::deliverChangeMessages());
    GestureCounter gestures(7);
    options->parameters.processor.addListener(&gestures);

    const auto centre = tab.tuningKnob.getLocalBounds().getCentre().withY(60);
    ASSERT_TRUE(testkit::moveMouseAndAwait(tab.tuningKnob, centre));
    ASSERT_TRUE(testkit::pressMouseAndAwait());
    for (int step = 1; step <= 8; ++step)
        ASSERT_TRUE(testkit::moveMouseAndAwait(tab.tuningKnob, centre.translated(0, -10 * step)));
    ASSERT_TRUE(testkit::releaseMouseButton());
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return gestures.ends == 1; }))
        << "awaited the end of the knob's gesture";
    options->parameters.processor.removeListener(&gestures);

    EXPECT_EQ(gestures.begins, 1);
    EXPECT_EQ(gestures.ends, 1);
    const float retuneSpeed = options->getRetuneSpeed() * 1000.0f;
    EXPECT_LT(retuneSpeed, 140.0f) << "dragging up lowers the milliseconds";
    EXPECT_NEAR(transitionTimeRange().convertTo0to1(options->getTransitionTime() * 1000.0f),
                retuneSpeedRange().convertTo0to1(retuneSpeed), 0.002f);
}

} // namespace
