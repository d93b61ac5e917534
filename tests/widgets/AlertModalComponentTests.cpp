/*
 * Tests the alert that makeStateLoadAlert builds from a title and a message. The text layout sets
 * the height, and the close button's place follows from that, so the expected positions are
 * derived from the alert's own layout instead of being fixed. Further tests check the fonts, the
 * change message sent by a click on the button, and the rendered picture pixel by pixel. The
 * message test needs a running message loop, because change messages are delivered asynchronously.
 */
#include "MessageLoop.h"
#include "MouseEvents.h"
#include "Screenshots.h"
#include "Settling.h"
#include "SharedResources.h"
#include "StateLoadAlert.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace varnok_audio;

const juce::String unknownError = "An unknown Error occurred.";

// Counts deliveries, not sends: JUCE merges change messages that are still pending into one
// callback.
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

TEST(AlertModalComponent, LaysOutIconTextAndCloseButton)
{
    const juce::String longMessage =
        juce::String::repeatedString("The data was saved with a newer, incompatible version. ", 6);
    struct Case
    {
        juce::String title, message;
    };
    for (const auto& c : {Case{"Error loading Settings", unknownError}, Case{"Error loading ", longMessage}})
    {
        const auto alert = makeStateLoadAlert(c.title, c.message);
        ASSERT_NE(alert, nullptr);
        // The sum is cut to whole pixels, not rounded. With a text 100 high the alert is 240 high
        // and the button spans 170 to 220, which leaves 20 below it.
        const int expectedHeight = static_cast<int>(alert->textLayout.getHeight() + 140.0f);
        EXPECT_EQ(alert->getWidth(), 390);
        EXPECT_EQ(alert->getHeight(), expectedHeight);
        EXPECT_EQ(alert->closeButton.getBounds(), juce::Rectangle<int>(20, expectedHeight - 70, 350, 50));
        EXPECT_EQ(alert->icon->getBounds(), juce::Rectangle<int>(20, 20, 50, 50));
        EXPECT_TRUE(alert->icon->isVisible());
        EXPECT_TRUE(alert->closeButton.isVisible());
        EXPECT_EQ(alert->closeButton.text, "Close");
        // 280 is what remains of 390 after 90 on the left for the icon and 20 on the right.
        EXPECT_LE(alert->textLayout.getWidth(), 280.0f);
        EXPECT_TRUE(alert->getName().isEmpty());
    }
}

TEST(AlertModalComponent, LongMessageWrapsAndMakesTheAlertTaller)
{
    const auto shortAlert = makeStateLoadAlert("Error loading Graph Data", unknownError);
    const auto longAlert =
        makeStateLoadAlert("Error loading Graph Data",
                           juce::String::repeatedString("The data was saved with an older, incompatible version. ", 5));
    // More than two extra lines, so a message that barely wraps is not enough.
    EXPECT_GT(longAlert->textLayout.getNumLines(), shortAlert->textLayout.getNumLines() + 2);
    EXPECT_GT(longAlert->getHeight(), shortAlert->getHeight());
    EXPECT_EQ(longAlert->getWidth(), 390);
}

TEST(AlertModalComponent, HeadingIsBoldAndMessageRegular)
{
    const auto alert = makeStateLoadAlert("Error loading GUI State", unknownError);
    const auto& layout = alert->textLayout;
    // With a single line, heading and message could not be told apart by first and last line as
    // done below.
    ASSERT_GE(layout.getNumLines(), 2);
    const auto& headingRun = *layout.getLine(0).runs.getFirst();
    const auto& messageRun = *layout.getLine(layout.getNumLines() - 1).runs.getLast();
    // Compares typeface pointers: the layout has to use the shared typeface object itself, not one
    // that merely looks bold.
    EXPECT_EQ(headingRun.font.getTypefacePtr(), SharedResources::get().bold);
    EXPECT_FLOAT_EQ(headingRun.font.getHeight(), 16.0f);
    EXPECT_EQ(messageRun.font.getTypefacePtr(), SharedResources::get().regular);
    EXPECT_FLOAT_EQ(messageRun.font.getHeight(), 15.0f);
    EXPECT_EQ(headingRun.colour.getARGB(), 0xffffffffu);
}

TEST(AlertModalComponent, CloseButtonSendsTheChangeMessage)
{
    const auto alert = makeStateLoadAlert("Error loading Settings", unknownError);
    ChangeCounter listener;
    alert->addChangeListener(&listener);

    auto& button = alert->closeButton;
    // The button is 350 wide, so x = 400 lies outside it.
    button.mouseUp(widgets_test::mouseEventAt(button, 400, 10)); // released outside: no click
    // Pending messages are delivered first; otherwise a count of zero could just mean that the
    // message had not arrived yet.
    ASSERT_TRUE(testkit::deliverEchoes());
    EXPECT_EQ(listener.count, 0);

    button.mouseUp(widgets_test::mouseEventAt(button, 175, 25));
    EXPECT_TRUE(testkit::runMessageLoopUntil([&listener] { return listener.count == 1; }));
    // The listener is declared after the alert and so destroyed before it; removing it keeps the
    // alert from holding a dangling pointer.
    alert->removeChangeListener(&listener);
}

// Renders the alert, keeps the picture as a test artefact and checks the places of its parts.
TEST(AlertModalComponent, SnapshotShowsRedIconTextAndCloseButtonInPlace)
{
    const auto alert =
        makeStateLoadAlert("Error loading Settings", "The data was saved with a newer, incompatible version.");
    const auto image = alert->createComponentSnapshot(alert->getLocalBounds());
    ASSERT_EQ(image.getWidth(), 390);
    ASSERT_EQ(image.getHeight(), alert->getHeight());

    EXPECT_GT(testkit::saveScreenshot(image).getSize(), 0);

    const juce::uint32 background = 0xff23363e;
    EXPECT_EQ(image.getPixelAt(5, 5).getARGB(), background);
    EXPECT_EQ(image.getPixelAt(385, 5).getARGB(), background);
    // A point in the gap between icon and text, 10 pixels above the button.
    EXPECT_EQ(image.getPixelAt(80, alert->getHeight() - 80).getARGB(), background);

    // The icon's circle left of the exclamation mark is pure red.
    EXPECT_EQ(image.getPixelAt(30, 45).getARGB(), 0xffff0000u);
    EXPECT_EQ(image.getPixelAt(60, 45).getARGB(), 0xffff0000u);

    // The Close button's resting surface, away from its text and rounded corners.
    const int buttonTop = alert->getHeight() - 70;
    EXPECT_EQ(image.getPixelAt(40, buttonTop + 25).getARGB(), 0xffe3e3e3u);
    EXPECT_EQ(image.getPixelAt(350, buttonTop + 25).getARGB(), 0xffe3e3e3u);
    // The button starts at x = 20, so 15 is still the margin beside it.
    EXPECT_EQ(image.getPixelAt(15, buttonTop + 25).getARGB(), background);

    // Its label is dark text in the middle of the button.
    int darkLabelPixels = 0;
    // 50 columns around the alert's centre at 195, with 10 rows left out at the button's top and
    // bottom.
    for (int x = 170; x < 220; ++x)
        for (int y = buttonTop + 10; y < buttonTop + 40; ++y)
            darkLabelPixels += image.getPixelAt(x, y).getBrightness() < 0.3f ? 1 : 0;
    EXPECT_GT(darkLabelPixels, 20);

    // White text lies right of the icon only, inside the text rectangle.
    int whiteTextPixels = 0;
    int whiteOutsideText = 0;
    // Stops above the button, whose light surface could otherwise be taken for white text.
    for (int y = 0; y < buttonTop - 10; ++y)
        for (int x = 0; x < 390; ++x)
        {
            const auto c = image.getPixelAt(x, y);
            const bool white = c.getRed() > 230 && c.getGreen() > 230 && c.getBlue() > 230;
            // The text rectangle: 90 to 370 across, from 20 downwards. White found elsewhere means
            // that text has run under the icon or into the margin.
            const bool insideText = x >= 90 && x < 370 && y >= 20;
            (insideText ? whiteTextPixels : whiteOutsideText) += white ? 1 : 0;
        }
    EXPECT_GT(whiteTextPixels, 100);
    EXPECT_EQ(whiteOutsideText, 0);
}

} // namespace
