// The Simple page off screen: where its two steps sit, how its keys follow the note states and
// light under the output pitch, and that automation reaching a hidden page moves nothing else.

#include "GuiMessageServer.h"
#include "MessageLoop.h"
#include "ParameterIds.h"
#include "SimpleTab.h"
#include "TunerOptions.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>

namespace
{

struct SimplePage
{
    std::shared_ptr<TunerOptions> options = std::make_shared<TunerOptions>(nullptr);
    std::shared_ptr<GuiMessageServer> server = std::make_shared<GuiMessageServer>();
    SimpleTab tab{options, server};

    varnok_audio::VerticalKey& key(int pitchClass)
    {
        return *tab.keyboardSegment->keyboard.keys.at(static_cast<size_t>(pitchClass));
    }

    // One record through the server's queue, then one animation tick of the page.
    void showOutputPitch(std::optional<float> outputNote)
    {
        GuiMessage message;
        message.inputNote = 60.0f;
        message.outputNote = outputNote;
        message.targetNote = 60;
        server->queue.try_enqueue(message);
        server->timerCallback();
        EXPECT_FALSE(tab.advanceFrame());
    }
};

TEST(SimpleTab, AtTheEditorsSmallestPageBothStepsSitWhereTheyShould)
{
    SimplePage page;
    page.tab.setSize(970, 520);
    EXPECT_EQ(page.tab.keyboardSegment->getBounds(), juce::Rectangle<int>(50, 177, 384, 270));
    EXPECT_EQ(page.tab.keyboardSegment->getBounds().getCentre(), juce::Point<int>(242, 312));
    EXPECT_EQ(page.tab.tuningKnob.getBounds().getCentre(), juce::Point<int>(727, 312));
    EXPECT_EQ(page.tab.tuningKnob.getHeight(), 152);
    EXPECT_EQ(page.tab.keyboardSegment->keyboard.getBounds().getWidth(), 324);
    EXPECT_EQ(page.tab.tuningKnob.getTooltip(), "simple.tuning");
    EXPECT_EQ(page.tab.keyboardSegment->keyboard.getTooltip(), "simple.keyboard");
    EXPECT_EQ(page.tab.tuningKnob.startCaption, "Subtle");
    EXPECT_EQ(page.tab.tuningKnob.endCaption, "Extreme");
}

// Pitch classes only: the fractional distance to each key, never wrapped past B.
TEST(SimpleTab, KeysLightByTheOutputPitchClassAndGoDarkWithoutOne)
{
    struct Case
    {
        std::optional<float> outputNote;
        float expected[12];
    };
    const Case cases[] = {
        {61.5f, {0, 0.5f, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  {71.5f, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5f}},
        {64.0f, {0, 0, 0, 0, 1.0f, 0, 0, 0, 0, 0, 0, 0}},     {45.25f, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0.75f, 0.25f, 0}},
        {std::nullopt, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    SimplePage page;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.outputNote ? std::to_string(*c.outputNote) : std::string("no output pitch"));
        page.showOutputPitch(c.outputNote);
        for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
            EXPECT_FLOAT_EQ(page.key(pitchClass).highlight, c.expected[pitchClass]) << "key " << pitchClass;
    }
}

TEST(SimpleTab, KeysShowTheStoredStatesAtOnceAndAfterEveryScaleChange)
{
    auto options = std::make_shared<TunerOptions>(nullptr);
    options->setActiveScale(1, 0);
    SimpleTab tab(options, std::make_shared<GuiMessageServer>());
    const auto shown = [&]
    {
        std::array<int, 12> states{};
        for (int i = 0; i < 12; ++i)
            states[static_cast<size_t>(i)] = tab.keyboardSegment->keyboard.keys[static_cast<size_t>(i)]->noteState;
        return states;
    };
    EXPECT_EQ(shown(), (std::array<int, 12>{0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0}));

    // F# switched on in every octave reaches the key through the scale-change message.
    options->setNoteState(30, 0, true, true);
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return shown()[6] == 0; }))
        << "awaited F# shown as allowed after the scale-change message";
}

// Automation reaches the knob on every page, but a hidden page moves the transition time with it
// no more: only a user who sees the page turns both.
TEST(SimpleTab, RetuneSpeedAutomationWhileThePageIsHiddenLeavesTheTransitionTime)
{
    SimplePage page;
    const float transitionBefore = page.options->getTransitionTime();
    page.options->setParameterValue(parameter_ids::retuneSpeed, 100.0f);
    testkit::runMessageLoopUntil([&] { return std::abs(page.tab.tuningKnob.getValue() - 100.0) < 0.01; });
    EXPECT_NEAR(page.tab.tuningKnob.getValue(), 100.0, 0.01) << "awaited the knob following the automation";
    EXPECT_FLOAT_EQ(page.options->getTransitionTime(), transitionBefore);
}

} // namespace
