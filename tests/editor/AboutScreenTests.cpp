// The about page: its parts stacked from the two JSON texts (including malformed ones), the
// credits' " by ", the texts this build ships, and, in a real window, scrolling with the real wheel
// and the licence notice opening its page on a real press.

#include "AboutScreen.h"
#include "PluginEditor.h"
#include "VarnokEditorResources.h"
#include "VarnokTunerAudioProcessor.h"

#include "DesktopWindows.h"
#include "MessageLoop.h"
#include "PixelProbe.h"
#include "RealMouse.h"
#include "ScreenCapture.h"
#include "ScreenPixels.h"
#include "Screenshots.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

using varnok_audio::AboutScreen;
using varnok_audio::AboutScreenContent;

namespace
{
const juce::String licenceAddress("https://www.gnu.org/licenses/gpl-3.0.html");
const juce::String librariesHeading("This software uses the following third-party libraries:");
const juce::String fontsHeading("This software uses the following fonts:");
const juce::String thanksHeading("A special thank you to the following people:");
const juce::Colour panel(0xff23363e);
const juce::Colour accent(0xff00f0ff);

const char* const wellFormedCredits = R"({"libs": [{"name": "Alpha", "author": "Alpha Ltd."}, {"name": "Beta"}],
                                          "fonts": [{"name": "Gamma"}]})";

// What the code under test writes to standard output while it lives.
class CapturedStdout
{
public:
    CapturedStdout() : previous(std::cout.rdbuf(captured.rdbuf())) {}
    ~CapturedStdout() { std::cout.rdbuf(previous); }
    std::string text() const { return captured.str(); }

private:
    std::ostringstream captured;
    std::streambuf* previous;
};

juce::String embedded(const char* data, int size)
{
    return juce::String::fromUTF8(data, size);
}

juce::String shippedThankYouList()
{
    return embedded(VarnokEditorResources::thankyou_json, VarnokEditorResources::thankyou_jsonSize);
}

juce::String shippedCredits()
{
    return embedded(VarnokEditorResources::credits_json, VarnokEditorResources::credits_jsonSize);
}

std::vector<juce::Component*> partsInOrder(AboutScreenContent& content)
{
    return {&content.copyright,           &content.pluginFormats,    &content.thankYou,
            content.libraryCredits.get(), content.fontCredits.get(), &content.licenseInfo};
}

// A heading alone: the heading's line and the small break under it.
juce::String headingOnly(const juce::String& heading)
{
    return heading + "\n\n";
}

struct ContentCase
{
    const char* name;
    const char* thankYouList;
    const char* credits;
    int names;                       // names listed; none hides the part
    bool creditsParse;               // false: both credits parts show their headings alone
    const char* expectedOutputLeads; // "" when nothing may be printed
};

std::vector<ContentCase> contentCases()
{
    return {
        {"TwoNames", R"(["First Person", "Second Person"])", wellFormedCredits, 2, true, ""},
        {"EmptyList", "[]", wellFormedCredits, 0, true, ""},
        {"BothMalformed", R"(["Ada",)", R"({"libs": [)", 0, false,
         "Parsing of thank you list failed: |Parsing of credits failed: "},
        {"ThanksNotAnArray", R"({"name": "Ada"})", wellFormedCredits, 0, true, ""},
        {"CreditsNotAnObject", "[]", "[1, 2]", 0, false, ""},
    };
}

class AboutScreenContentCases : public testing::TestWithParam<ContentCase>
{
};

TEST_P(AboutScreenContentCases, StacksThePartsThatHaveSomethingToSay)
{
    const auto& testCase = GetParam();
    std::string printed;
    std::unique_ptr<AboutScreen> about;
    {
        const CapturedStdout output;
        about = std::make_unique<AboutScreen>(testCase.thankYouList, testCase.credits);
        printed = output.text();
    }
    auto& content = *about->content;

    EXPECT_EQ(about->getBounds(), juce::Rectangle<int>(0, 0, 420, 450));
    EXPECT_EQ(about->closeButton.getBounds(), juce::Rectangle<int>(20, 380, 380, 50));
    EXPECT_EQ(about->viewport.getBounds(), juce::Rectangle<int>(20, 20, 380, 340));
    EXPECT_TRUE(about->getName().isEmpty());

    // Each printed line is one lead and the parser's message; nothing else is printed.
    const auto leads = juce::StringArray::fromTokens(testCase.expectedOutputLeads, "|", "");
    const auto lines = juce::StringArray::fromLines(juce::String(printed).trimEnd());
    ASSERT_EQ(lines.size(), leads.size()) << printed;
    for (int i = 0; i < leads.size(); ++i)
    {
        EXPECT_TRUE(lines[i].startsWith(leads[i])) << printed;
        EXPECT_GT(lines[i].length(), leads[i].length()) << "no parser message: " << printed;
    }
    EXPECT_TRUE(printed.empty() || juce::String(printed).endsWith("\n"));

    EXPECT_EQ(content.thankYou.getNumNames(), testCase.names);
    EXPECT_EQ(content.thankYou.isVisible(), testCase.names > 0);
    if (testCase.names > 0)
    {
        EXPECT_TRUE(content.thankYou.getText().getText().startsWith(thanksHeading + "\n"));
    }
    if (! testCase.creditsParse)
    {
        EXPECT_EQ(content.libraryCredits->getText().getText(), headingOnly(librariesHeading));
        EXPECT_EQ(content.fontCredits->getText().getText(), headingOnly(fontsHeading));
    }

    // Shown parts: 347 wide, as tall as their text, from y 0 with 25 px between them; the content
    // ends at the last one.
    int expectedTop = 0;
    for (auto* part : partsInOrder(content))
    {
        ASSERT_NE(part, nullptr);
        if (! part->isVisible())
            continue;
        const auto& layout = dynamic_cast<AboutScreenContent::TextPart&>(*part).getTextLayout();
        EXPECT_EQ(part->getBounds(),
                  juce::Rectangle<int>(0, expectedTop, 347, static_cast<int>(std::ceil(layout.getHeight()))));
        expectedTop = part->getBottom() + 25;
    }
    EXPECT_EQ(content.getBounds().withPosition(0, 0), juce::Rectangle<int>(0, 0, 347, expectedTop - 25));
}

INSTANTIATE_TEST_SUITE_P(AboutScreen, AboutScreenContentCases, testing::ValuesIn(contentCases()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(AboutScreen, CreditsWriteByOnlyBeforeAnAuthor)
{
    struct Case
    {
        const char* entry;
        const char* line;
    };
    const std::vector<Case> cases{
        {R"({"name": "Alpha", "author": "Alpha Ltd."})", " - Alpha by Alpha Ltd.\n"},
        {R"({"name": "Beta"})", " - Beta\n"},
        {R"({"name": "Gamma", "author": ""})", " - Gamma\n"},
        {R"({"name": "Delta", "author": "  "})", " - Delta\n"},
    };
    for (const auto& testCase : cases)
    {
        const AboutScreenContent::CreditsComponent credits("Heading",
                                                           juce::JSON::parse("[" + juce::String(testCase.entry) + "]"));
        // The heading, the small break, the entry's line, the small break after it.
        EXPECT_EQ(credits.getText().getText(), "Heading\n\n" + juce::String(testCase.line) + "\n") << testCase.entry;
    }

    // The name in bold, the author in the regular face.
    const AboutScreenContent::CreditsComponent credits("Heading",
                                                       juce::JSON::parse(R"([{"name": "A", "author": "B"}])"));
    const auto& text = credits.getText();
    std::vector<juce::String> styles;
    for (int i = 0; i < text.getNumAttributes(); ++i)
    {
        const auto& attribute = text.getAttribute(i);
        styles.push_back(text.getText().substring(attribute.range.getStart(), attribute.range.getEnd()) + "|" +
                         attribute.font.getTypefaceStyle() + "|" + juce::String(attribute.font.getHeight()));
    }
    ASSERT_GE(styles.size(), 4u);
    EXPECT_EQ(styles[0], "Heading\n|Bold|16");
    EXPECT_EQ(styles[2], " - A|Bold|15");
    EXPECT_EQ(styles[3], " by B\n|Regular|15");
}

TEST(AboutScreen, ShippedTextsThankNoOneAndCreditEachLibraryAndFont)
{
    std::string printed;
    std::unique_ptr<AboutScreen> about;
    {
        const CapturedStdout output;
        about = std::make_unique<AboutScreen>(shippedThankYouList(), shippedCredits());
        printed = output.text();
    }
    EXPECT_TRUE(printed.empty()) << printed;
    auto& content = *about->content;
    EXPECT_EQ(content.thankYou.getNumNames(), 0);
    EXPECT_FALSE(content.thankYou.isVisible());

    const auto credits = juce::JSON::parse(shippedCredits());
    for (const char* list : {"libs", "fonts"})
    {
        const auto* entries = credits.getProperty(list, {}).getArray();
        ASSERT_NE(entries, nullptr) << list;
        EXPECT_FALSE(entries->isEmpty()) << list;
        for (const auto& entry : *entries)
            EXPECT_TRUE(entry.getProperty("name", {}).toString().isNotEmpty()) << list;
    }
    EXPECT_TRUE(content.libraryCredits->getText().getText().contains(" - JUCE 7.0.5 by "));
    EXPECT_TRUE(content.fontCredits->getText().getText().contains(" - Barlow\n"));
    // The licence notice ends on the licence's address.
    EXPECT_TRUE(content.licenseInfo.getText().getText().endsWith(licenceAddress + "."));
    EXPECT_GT(content.getHeight(), about->viewport.getHeight());
}

TEST(AboutScreen, ProductEditorBuildsItFromTheShippedTextsInTheirOrder)
{
    std::string printed;
    {
        const CapturedStdout output;
        VarnokTunerAudioProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
        auto& about = *dynamic_cast<PluginEditor&>(*editor).getAboutScreen();
        EXPECT_EQ(about.content->getHeight(),
                  AboutScreen(shippedThankYouList(), shippedCredits()).content->getHeight());
        processor.editorBeingDeleted(editor.get());
        editor.reset();
        // What the editor's life left posted (a connection attempt's hand-over, say) is delivered
        // while the processor still stands; an attempt still under way finds its owner gone later,
        // which the playhead allows for.
        EXPECT_TRUE(testkit::deliverPostedMessages());
        printed = output.text();
    }
    juce::Desktop::getInstance().setGlobalScaleFactor(1.0f);
    // Swapped texts would not parse: an object is no list of names, and a list has no "libs".
    EXPECT_EQ(printed.find("Parsing of"), std::string::npos) << printed;
}

// The page alone in a real window of the kit's X server, on the shipped texts.
class AboutScreenOnScreen : public testing::Test
{
protected:
    void SetUp() override
    {
        juce::Desktop::getInstance().setGlobalScaleFactor(1.0f);
        about = std::make_unique<AboutScreen>(shippedThankYouList(), shippedCredits());
        ASSERT_TRUE(testkit::showOnDesktop(*about, {40, 40}));
        content = about->content.get();
        ASSERT_TRUE(testkit::deliverChangeMessages());
    }

    void TearDown() override { about.reset(); }

    // One real wheel step down (X button 5) over the viewport; false if the content did not move.
    bool wheelDownOnce()
    {
        const int before = content->getY();
        if (! testkit::moveMouseTo(about->viewport, {100, 100}) || ! testkit::pressMouseButton(5) ||
            ! testkit::releaseMouseButton(5))
            return false;
        return testkit::runMessageLoopUntil([&] { return content->getY() != before; });
    }

    void scrollToTheEnd()
    {
        for (int step = 0; step < 100 && content->getBottom() > about->viewport.getHeight(); ++step)
            ASSERT_TRUE(wheelDownOnce()) << "awaited the content to move on wheel step " << step << " at y "
                                         << content->getY();
        ASSERT_EQ(content->getBottom(), about->viewport.getHeight()) << "awaited the content's end in view";
    }

    juce::Image capture() { return testkit::captureOnScreen(*about); }

    // The page once the server shows the link at the bottom; the scrolled picture may lag behind.
    juce::Image captureWithTheLinkShown()
    {
        juce::Image screen;
        const auto linkPixels = [&]
        { return testkit::countPixels(screen, shownArea(content->licenseInfo), testkit::near(accent, 12)); };
        const bool shown = testkit::runMessageLoopUntil(
            [&]
            {
                screen = capture();
                return linkPixels() > 40;
            });
        EXPECT_TRUE(shown) << "awaited the link in the accent colour on screen, found " << linkPixels() << " pixels";
        return screen;
    }

    // Where a part's shown area lands in a capture of the page.
    juce::Rectangle<int> shownArea(const juce::Component& part)
    {
        const auto inPage = about->getLocalArea(&part, part.getLocalBounds());
        return inPage.getIntersection(about->viewport.getBounds());
    }

    std::unique_ptr<AboutScreen> about;
    AboutScreenContent* content = nullptr;
};

TEST_F(AboutScreenOnScreen, ShowsThePageOnItsPanelFromTheTop)
{
    const auto screen = capture();
    testkit::saveScreenshot(screen);
    ASSERT_EQ(screen.getBounds(), juce::Rectangle<int>(0, 0, 420, 450));
    EXPECT_TRUE(testkit::pixelNear(screen, 5, 5, panel, 3));
    EXPECT_TRUE(testkit::pixelNear(screen, 414, 200, panel, 3));
    EXPECT_EQ(content->getPosition(), juce::Point<int>(0, 0));

    // White ink in the copyright part, and in the Close button's label area none of the panel.
    const auto white = [](juce::Colour c) { return c.getBrightness() > 0.8f && c.getSaturation() < 0.1f; };
    EXPECT_GT(testkit::countPixels(screen, shownArea(content->copyright), white), 300);
    EXPECT_EQ(testkit::countPixels(screen, about->closeButton.getBounds().reduced(4), testkit::near(panel, 3)), 0);
}

TEST_F(AboutScreenOnScreen, ScrollsVerticallyOnlyWithTheRealWheel)
{
    EXPECT_EQ(about->viewport.horizontalBar, nullptr);
    EXPECT_EQ(about->viewport.horizontalRange, nullptr);
    ASSERT_NE(about->viewport.verticalBar, nullptr);

    ASSERT_TRUE(wheelDownOnce()) << "awaited the first wheel step to scroll";
    EXPECT_LT(content->getY(), 0);
    EXPECT_EQ(content->getX(), 0);

    // A sideways wheel moves nothing.
    const auto before = content->getPosition();
    juce::MouseWheelDetails sideways{};
    sideways.deltaX = -1.0f;
    about->viewport.mouseWheelMove(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f,
                                                    0.0f, 0.0f, 0.0f, 0.0f, &about->viewport, &about->viewport,
                                                    juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1,
                                                    false),
                                   sideways);
    EXPECT_EQ(content->getPosition(), before);

    scrollToTheEnd();
    EXPECT_EQ(content->getX(), 0);
    // The licence notice is the last part, in full view at the bottom.
    EXPECT_EQ(shownArea(content->licenseInfo),
              about->getLocalArea(&content->licenseInfo, content->licenseInfo.getLocalBounds()));
    testkit::saveScreenshot(captureWithTheLinkShown());
}

TEST_F(AboutScreenOnScreen, APressAnywhereOnTheLicenceNoticeOpensTheLicencePage)
{
    juce::StringArray opened;
    content->licenseInfo.openUrl = [&](const juce::String& address)
    {
        opened.add(address);
        return true;
    };
    scrollToTheEnd();
    auto& notice = content->licenseInfo;
    EXPECT_EQ(notice.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::PointingHandCursor));

    // The link alone is in the accent colour: nowhere else on the page.
    const auto screen = captureWithTheLinkShown();
    const auto noticeArea = shownArea(notice);
    const auto aboveNotice = about->viewport.getBounds().withBottom(noticeArea.getY()).withWidth(347);
    EXPECT_EQ(testkit::countPixels(screen, aboveNotice, testkit::near(accent, 60)), 0);

    // A press on a part above the notice opens nothing.
    ASSERT_TRUE(testkit::clickAtAndAwait(*content->fontCredits, {20, 5}));
    ASSERT_TRUE(testkit::deliverChangeMessages());
    EXPECT_TRUE(opened.isEmpty()) << opened.joinIntoString(" ");

    // The start of the sentence, its middle, the last line's end: each press opens the page once.
    const std::vector<juce::Point<int>> points{
        {2, 2}, notice.getLocalBounds().getCentre(), {notice.getWidth() - 3, notice.getHeight() - 3}};
    for (const auto& point : points)
    {
        const int before = opened.size();
        ASSERT_TRUE(testkit::clickAt(notice, point));
        ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return opened.size() > before; }))
            << "awaited the launcher after a press at " << point.toString();
        EXPECT_EQ(opened.size(), before + 1);
        EXPECT_EQ(opened[before], licenceAddress);
    }
}

} // namespace
