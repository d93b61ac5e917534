#include "DesktopWindows.h"
#include "IndexFromVar.h"
#include "LoopbackHttpServer.h"
#include "MessageLoop.h"
#include "Navbar.h"
#include "PixelProbe.h"
#include "RealMouse.h"
#include "RealtimeSafeChangeBroadcaster.h"
#include "ScreenCapture.h"
#include "Screenshots.h"
#include "TunerOptions.h"
#include "WebApiRequest.h"

#include <gtest/gtest.h>

namespace
{

struct ServiceAddress
{
    explicit ServiceAddress(const juce::String& address) { setWebApiBaseAddress(address); }
    ~ServiceAddress() { setWebApiBaseAddress({}); }
};

// The text colour of a plain text button at rest, and its hover colour.
bool isNoticeInk(juce::Colour c)
{
    return c.getRed() > 100 && c.getBlue() > 130 && std::abs(c.getRed() - c.getGreen()) < 40;
}

bool isWhiteInk(juce::Colour c)
{
    return c.getBrightness() > 0.8f && c.getSaturation() < 0.2f;
}

// Value notifications are asynchronous and the live property broadcasts at its timer's ticks.
testing::AssertionResult settle()
{
    return testkit::runMessageLoopForTicks(4, varnok_audio::RealtimeSafeChangeBroadcaster::tickMilliseconds);
}

// The product's bar, 1000 wide on its own window, its checker pointed at a loopback service
// that reports a newer version.
struct BarOnScreen
{
    BarOnScreen()
    {
        std::vector<std::shared_ptr<juce::Component>> pages;
        for (int i = 0; i < 3; ++i)
            pages.push_back(std::make_shared<juce::Component>());
        tabs = std::make_shared<varnok_audio::Tabs>(pages);
        bar = std::make_unique<varnok_tuner::Navbar>(checker, tabs, options);
        bar->openUrl = [this](const juce::String& address)
        {
            opened.add(address);
            return true;
        };
        bar->onLogoClick = [this] { ++logoClicks; };
        bar->setSize(1000, bar->getHeight());
    }

    bool itemIsOn(varnok_audio::RadioButtons& group, int index)
    {
        return varnok_audio::indexFromVar(group.selectedIndex.getValue()) == index;
    }

    juce::Component& item(varnok_audio::RadioButtons& group, int index)
    {
        return *group.items[static_cast<size_t>(index)];
    }

    static juce::Point<int> centreOf(const juce::Component& c) { return {c.getWidth() / 2, c.getHeight() / 2}; }

    const juce::String page{"https://dl.example/varnok-tuner/download"};
    LoopbackHttpServer server{
        {200, "{\"data\": {\"attributes\": {\"latest-version\": \"9.0.0\", \"download-page\": \"" + page + "\"}}}"}};
    ServiceAddress service{server.baseAddress()};
    std::shared_ptr<TunerOptions> options = std::make_shared<TunerOptions>(nullptr);
    std::shared_ptr<varnok_audio::UpdateChecker> checker =
        std::make_shared<varnok_audio::UpdateChecker>("varnok-tuner");
    std::shared_ptr<varnok_audio::Tabs> tabs;
    std::unique_ptr<varnok_tuner::Navbar> bar;
    juce::StringArray opened;
    int logoClicks = 0;
};

TEST(NavbarOnScreen, TheUpdateNoticeAppearsUnderTheLogoAndARealClickOpensThePage)
{
    BarOnScreen s;
    ASSERT_TRUE(testkit::showOnDesktop(*s.bar, {40, 100}));
    const auto notice = s.bar->updateButton.getBounds();
    s.checker->checkForUpdateAsync();
    juce::Image picture;
    ASSERT_TRUE(testkit::waitForScreen(
        *s.bar,
        [&](const juce::Image& shown)
        {
            const int logoTop = s.bar->getLogo().getY();
            return s.bar->updateButton.isVisible() && testkit::countPixels(shown, notice, isNoticeInk) > 40 &&
                   testkit::boundsOfPixels(shown.getClippedImage({0, 0, 200, 38}), isWhiteInk).getY() <= logoTop + 6 &&
                   testkit::boundsOfPixels(shown.getClippedImage({0, 38, 260, 32}), isNoticeInk).getWidth() > 100;
        },
        "the whole notice under the logo, moved up", picture))
        << "the notice never showed";
    testkit::saveScreenshot(picture);

    const auto logo = s.bar->getLogo().getBounds();
    EXPECT_EQ(logo.getY(), (70 - logo.getHeight()) / 2 - 10);
    const auto logoInk = testkit::boundsOfPixels(picture.getClippedImage({0, 0, 200, 38}), isWhiteInk);
    EXPECT_LE(logoInk.getY(), logo.getY() + 6) << "the logo's ink moved up with it: " << logoInk.toString();
    const auto noticeInk = testkit::boundsOfPixels(picture.getClippedImage({0, 38, 260, 32}), isNoticeInk);
    EXPECT_GE(noticeInk.getX(), 17) << noticeInk.toString();
    EXPECT_LE(noticeInk.getX(), 22) << noticeInk.toString();
    EXPECT_GT(noticeInk.getWidth(), 100) << "\"New version available\" at 15 px";
    // Nothing of the notice outside its bounds below the logo.
    EXPECT_EQ(testkit::countPixels(picture, {notice.getRight() + 4, 40, 200, 20}, isNoticeInk), 0);

    // The version text sits at the logo's right end, its baseline on the logo's bottom.
    const auto versionInk =
        testkit::boundsOfPixels(picture.getClippedImage({logo.getRight() - 10, 0, 60, logo.getBottom()}), isWhiteInk);
    EXPECT_FALSE(versionInk.isEmpty()) << "no version text";

    ASSERT_TRUE(testkit::clickAt(s.bar->updateButton, BarOnScreen::centreOf(s.bar->updateButton)));
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return s.opened.size() == 1; }));
    EXPECT_EQ(s.opened[0], s.page);
}

TEST(NavbarOnScreen, RealClicksOnTheTabsAndTheSwitchFollowTheLiveRule)
{
    BarOnScreen s;
    ASSERT_TRUE(testkit::showOnDesktop(*s.bar, {40, 100}));
    ASSERT_TRUE(settle());

    auto click = [&](varnok_audio::RadioButtons& group, int index)
    {
        auto& target = s.item(group, index);
        // Not awaited: now and then the program never reads the press on the disabled switch.
        EXPECT_TRUE(testkit::clickAt(target, BarOnScreen::centreOf(target)));
        EXPECT_TRUE(settle());
    };

    click(s.bar->liveSwitch, 0);
    EXPECT_TRUE(s.options->live.property.getValue()) << "a click on Live";

    click(s.bar->tabButtons, 2);
    EXPECT_EQ(varnok_audio::indexFromVar(s.tabs->pageIndex.getValue()), 2);
    EXPECT_FALSE(s.options->live.property.getValue());
    EXPECT_TRUE(s.options->graphicalMode.load());
    EXPECT_FALSE(s.bar->liveSwitch.isEnabled());
    EXPECT_TRUE(s.itemIsOn(s.bar->liveSwitch, 1)) << "the switch shows Mixing";
    const auto graphical = testkit::captureOnScreen(*s.bar);
    testkit::saveScreenshot(graphical);
    // A disabled switch is drawn in the disabled colour.
    const auto liveItem = s.item(s.bar->liveSwitch, 0).getBounds() + s.bar->liveSwitch.getPosition();
    EXPECT_GT(testkit::countPixels(graphical, liveItem, testkit::near(juce::Colour(0xff53707d), 24)), 10);

    click(s.bar->liveSwitch, 0);
    EXPECT_FALSE(s.options->live.property.getValue()) << "a click on the disabled switch changes nothing";

    click(s.bar->tabButtons, 0);
    EXPECT_TRUE(s.options->live.property.getValue()) << "leaving the Graphical tab restores live";
    EXPECT_FALSE(s.options->graphicalMode.load());
    EXPECT_TRUE(s.bar->liveSwitch.isEnabled());
    EXPECT_TRUE(s.itemIsOn(s.bar->liveSwitch, 0));
}

TEST(NavbarOnScreen, ARealPressOnTheLogoWithAnyButtonRunsTheAction)
{
    BarOnScreen s;
    ASSERT_TRUE(testkit::showOnDesktop(*s.bar, {40, 100}));
    ASSERT_TRUE(settle());
    auto& logo = s.bar->getLogo();
    for (unsigned int button : {1u, 3u, 2u})
    {
        ASSERT_TRUE(testkit::moveMouseAndAwait(logo, BarOnScreen::centreOf(logo)));
        ASSERT_TRUE(testkit::pressMouseAndAwait(button));
        ASSERT_TRUE(testkit::releaseMouseAndAwait(button));
        ASSERT_TRUE(testkit::deliverChangeMessages());
    }
    EXPECT_EQ(s.logoClicks, 3);

    // Beside the logo, on the bar itself: nothing.
    ASSERT_TRUE(testkit::clickAtAndAwait(*s.bar, {logo.getRight() + 60, 60}));
    ASSERT_TRUE(testkit::deliverChangeMessages());
    EXPECT_EQ(s.logoClicks, 3);
}

} // namespace
