#include "ControlFixture.h"
#include "DesktopWindows.h"
#include "PixelProbe.h"
#include "RealKeyboard.h"
#include "RealMouse.h"
#include "ScreenCapture.h"
#include "Screenshots.h"
#include "TuningSliders.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace
{
using namespace controlstest;

struct Panel : juce::Component
{
    explicit Panel(const std::shared_ptr<GraphData>& graph) : slider(graph, "%", 0, false)
    {
        addAndMakeVisible(slider);
        // 160 pixels for the 160 percent from -60 to 100.
        slider.setBounds(20, 20, 160, 30);
        setSize(200, 70);
    }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff1d2a30)); }

    CorrectionAmountSlider slider;
};

class SlidersOnScreenTest : public ControlFixture
{
};

TEST_F(SlidersOnScreenTest, RealDragIsOneStepAndAClickThenTypingSetsEveryNote)
{
    const auto notes = addNotes<Tuning::PercentageProperty, extractCorrectionAmount>({20.0f, 80.0f});
    select(notes);
    Panel panel(graph);
    ASSERT_TRUE(showsText(panel.slider, "20% - 80%"));
    ASSERT_TRUE(testkit::showOnDesktop(panel, {200, 150}));
    const auto amounts = [&] { return valuesOf<Tuning::PercentageProperty, extractCorrectionAmount>(notes); };

    // The press lands on the value box, which covers the bar; 30 pixels right are 30 percent.
    ASSERT_TRUE(testkit::moveMouseAndAwait(panel.slider, {80, 15}));
    ASSERT_TRUE(testkit::pressMouseAndAwait());
    for (int x = 83; x <= 110; x += 3)
        ASSERT_TRUE(testkit::moveMouseAndAwait(panel.slider, {x, 15}));
    ASSERT_TRUE(testkit::releaseMouseButton());
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return ! panel.slider.isDragging(); }))
        << "awaited the release to end the drag";
    EXPECT_EQ(amounts(), (std::vector<float>{50.0f, 100.0f}));
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_FALSE(graph->hasOpenTransaction());
    EXPECT_TRUE(showsText(panel.slider, "50% - 100%"));

    // A click opens the box for typing and records nothing of its own.
    auto* box = valueBoxOf(panel.slider);
    ASSERT_TRUE(testkit::clickAt(panel.slider, {100, 15}));
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return box->isBeingEdited(); }))
        << "awaited the value box to open for typing";
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_FALSE(graph->hasOpenTransaction());

    // The box opens on the shown range, all of it selected: typing the smallest value replaces it.
    for (const int key : {XK_5, XK_0, XK_Return})
        ASSERT_TRUE(testkit::typeKey(static_cast<unsigned long>(key)));
    EXPECT_TRUE(testkit::runMessageLoopUntil(
        [&] {
            return amounts() == std::vector<float>{50.0f, 50.0f};
        }))
        << "awaited the typed 50 on both notes";
    EXPECT_EQ(undoSteps(), 2u);
    EXPECT_TRUE(showsText(panel.slider, "50%"));

    // On screen: the box closed over the bar, lit (the pointer still hovers) up to its middle
    // and dark after it.
    const juce::Colour dark(0xff8ea1ab);
    const auto barShowsHalf = [&]
    {
        const auto picture = testkit::captureOnScreen(panel.slider);
        return picture.isValid() && ! testkit::pixelNear(picture, 5, 5, dark, 8) &&
               testkit::pixelNear(picture, 150, 5, dark, 2);
    };
    EXPECT_TRUE(testkit::runMessageLoopUntil(barShowsHalf)) << "awaited the closed box over a half lit bar on screen";
    testkit::saveScreenshot(testkit::captureOnScreen(panel));
}

} // namespace
