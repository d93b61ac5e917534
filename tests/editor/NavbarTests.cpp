#include "IndexFromVar.h"
#include "LoopbackHttpServer.h"
#include "MessageLoop.h"
#include "Navbar.h"
#include "RealtimeSafeChangeBroadcaster.h"
#include "StartedThreads.h"
#include "TunerOptions.h"
#include "UpdateChecker.h"
#include "UrlLauncher.h"
#include "WebApiRequest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using varnok_audio::indexFromVar;

constexpr int simpleTab = 0;
constexpr int advancedTab = 1;
constexpr int graphicalTab = 2;

std::shared_ptr<varnok_audio::Tabs> makeTabs()
{
    std::vector<std::shared_ptr<juce::Component>> pages;
    for (int i = 0; i < 3; ++i)
        pages.push_back(std::make_shared<juce::Component>());
    return std::make_shared<varnok_audio::Tabs>(pages);
}

juce::String productReply(const juce::String& latestVersion, const juce::String& downloadPage)
{
    return "{\"data\": {\"attributes\": {\"latest-version\": \"" + latestVersion + "\", \"download-page\": \"" +
           downloadPage + "\"}}}";
}

struct ServiceAddress
{
    explicit ServiceAddress(const juce::String& address) { setWebApiBaseAddress(address); }
    ~ServiceAddress() { setWebApiBaseAddress({}); }
};

// The product's bar over its own options, tab container and update checker, with a launcher
// that only records what it was asked to open.
struct NavbarFixture
{
    std::shared_ptr<TunerOptions> options = std::make_shared<TunerOptions>(nullptr);
    std::shared_ptr<varnok_audio::Tabs> tabs = makeTabs();
    std::shared_ptr<varnok_audio::UpdateChecker> checker =
        std::make_shared<varnok_audio::UpdateChecker>("varnok-tuner");
    std::unique_ptr<varnok_tuner::Navbar> bar;
    std::vector<juce::String> opened;

    void open()
    {
        bar = std::make_unique<varnok_tuner::Navbar>(checker, tabs, options);
        bar->openUrl = [this](const juce::String& address)
        {
            opened.push_back(address);
            return true;
        };
        bar->setSize(1000, bar->getHeight());
        // The groups' first notifications are asynchronous; a value set before they arrive would
        // meet a stale one (as no user can, whose first click comes later).
        settle();
    }

    void setLive(bool on)
    {
        options->live.property.setValue(on);
        settle();
    }

    void showTab(int tab)
    {
        tabs->pageIndex = tab;
        settle();
    }

    // Value notifications are asynchronous and the live property broadcasts at its timer's ticks.
    static void settle()
    {
        EXPECT_TRUE(testkit::runMessageLoopForTicks(4, varnok_audio::RealtimeSafeChangeBroadcaster::tickMilliseconds));
    }

    bool live() const { return options->live.property.getValue(); }
    int switchIndex() const { return indexFromVar(bar->liveSwitch.selectedIndex.getValue()); }
};

// What the user sees and the engine reads after each step.
testing::AssertionResult barShows(const NavbarFixture& f, bool live, bool graphical)
{
    if (f.live() != live)
        return testing::AssertionFailure() << "live is " << f.live();
    if (f.options->graphicalMode.load() != graphical)
        return testing::AssertionFailure() << "graphical mode is " << f.options->graphicalMode.load();
    if (f.bar->liveSwitch.isEnabled() == graphical)
        return testing::AssertionFailure() << "the switch is " << (graphical ? "enabled" : "disabled");
    if (f.switchIndex() != (live ? 0 : 1))
        return testing::AssertionFailure() << "the switch shows index " << f.switchIndex();
    if (static_cast<bool>(f.options->live.valueObject.getValue()) != live)
        return testing::AssertionFailure() << "the live value disagrees with the property";
    return testing::AssertionSuccess();
}

TEST(Navbar, GraphicalTabForcesLiveOffAndRestoresItOnLeaving)
{
    struct Step
    {
        int tab;
        bool live;
    };
    struct Case
    {
        const char* name;
        int openOnTab;
        bool liveAtOpen;
        bool liveAfterOpen;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"Simple, live on, Graphical, Advanced", simpleTab, true, true, {{graphicalTab, false}, {advancedTab, true}}},
        {"Simple, live off, Graphical, Simple", simpleTab, false, false, {{graphicalTab, false}, {simpleTab, false}}},
        {"opened on Graphical with live on", graphicalTab, true, false, {{simpleTab, true}}},
        {"opened on Graphical with live off", graphicalTab, false, false, {{advancedTab, false}}},
        {"Simple and Advanced leave live alone", simpleTab, true, true, {{advancedTab, true}, {simpleTab, true}}},
        {"Simple and Advanced leave live off", advancedTab, false, false, {{simpleTab, false}, {advancedTab, false}}},
        {"twice through Graphical",
         simpleTab,
         true,
         true,
         {{graphicalTab, false}, {simpleTab, true}, {graphicalTab, false}, {advancedTab, true}}},
    };
    for (const auto& c : cases)
    {
        NavbarFixture f;
        f.tabs->pageIndex = c.openOnTab;
        f.setLive(c.liveAtOpen);
        f.open();
        f.settle();
        EXPECT_TRUE(barShows(f, c.liveAfterOpen, c.openOnTab == graphicalTab)) << c.name << ", after opening";
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            f.showTab(c.steps[i].tab);
            EXPECT_EQ(indexFromVar(f.bar->tabButtons.selectedIndex.getValue()), c.steps[i].tab) << c.name;
            EXPECT_TRUE(barShows(f, c.steps[i].live, c.steps[i].tab == graphicalTab)) << c.name << ", step " << i;
        }
    }
}

TEST(Navbar, LiveChangesTheEngineReadsAtOnce)
{
    NavbarFixture f;
    f.setLive(true);
    f.open();
    f.settle();
    // The atomic, not the value, is what the audio thread reads: it must not wait for a broadcast.
    f.tabs->pageIndex = graphicalTab;
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return f.options->graphicalMode.load(); }, "graphical mode"));
    EXPECT_FALSE(f.live());
    f.settle();
    EXPECT_EQ(f.switchIndex(), 1) << "the switch follows after the broadcast";
}

TEST(Navbar, TheTabButtonsAndTheContainerShareOneIndex)
{
    NavbarFixture f;
    f.open();
    f.bar->tabButtons.selectedIndex = advancedTab;
    f.settle();
    EXPECT_EQ(indexFromVar(f.tabs->pageIndex.getValue()), advancedTab);
    EXPECT_EQ(f.tabs->getChildComponent(0), f.tabs->pages[advancedTab].get());
    f.bar->tabButtons.selectedIndex = graphicalTab;
    f.settle();
    EXPECT_TRUE(f.options->graphicalMode.load()) << "a click on the button applies the rule as well";
}

TEST(Navbar, TheSwitchSetsLive)
{
    NavbarFixture f;
    f.open();
    f.bar->liveSwitch.selectedIndex = 0;
    f.settle();
    EXPECT_TRUE(barShows(f, true, false));
    f.bar->liveSwitch.selectedIndex = 1;
    f.settle();
    EXPECT_TRUE(barShows(f, false, false));
}

TEST(Navbar, LiveTurnedOnWhileGraphicalIsShownGoesOffAgain)
{
    struct Case
    {
        const char* how;
        std::function<void(NavbarFixture&)> turnOn;
    };
    const Case cases[] = {
        {"the property, as a restored state sets it",
         [](NavbarFixture& f) { f.options->live.property.setValue(true); }},
        {"the value, as a widget sets it", [](NavbarFixture& f) { f.options->live.valueObject = juce::var(true); }},
        {"the switch's index", [](NavbarFixture& f) { f.bar->liveSwitch.selectedIndex = 0; }},
    };
    for (const auto& c : cases)
    {
        NavbarFixture f;
        f.open();
        f.showTab(graphicalTab);
        c.turnOn(f);
        f.settle();
        f.settle();
        EXPECT_TRUE(barShows(f, false, true)) << c.how;
        f.showTab(simpleTab);
        EXPECT_TRUE(barShows(f, false, false)) << c.how << ": live was off on entering";
    }
}

TEST(Navbar, ReopeningOnGraphicalForgetsTheLiveSettingAndClosingTouchesNothing)
{
    NavbarFixture f;
    f.setLive(true);
    f.open();
    f.showTab(graphicalTab);
    f.bar.reset();
    f.settle();
    EXPECT_FALSE(f.live());
    EXPECT_TRUE(f.options->graphicalMode.load()) << "closing leaves graphical mode as it was";

    f.open();
    f.settle();
    f.showTab(advancedTab);
    EXPECT_TRUE(barShows(f, false, false)) << "the new bar saw live off on the Graphical tab";
}

TEST(Navbar, IndicesThatNameNoTabCountAsNotGraphical)
{
    for (const juce::var& index : {juce::var(-1), juce::var(7), juce::var(2.5), juce::var("2"),
                                   juce::var(std::numeric_limits<double>::quiet_NaN())})
    {
        NavbarFixture f;
        f.setLive(true);
        f.open();
        f.showTab(graphicalTab);
        f.tabs->pageIndex = index;
        f.settle();
        const bool graphical = indexFromVar(index) == graphicalTab;
        EXPECT_TRUE(barShows(f, ! graphical, graphical)) << index.toString();
    }
}

TEST(Navbar, InvertToggleValueMapsTheSwitchToLive)
{
    const std::pair<double, double> cases[] = {
        {0.0, 1.0}, {-0.0, 1.0}, {1.0, 0.0}, {0.5, 0.0}, {-3.0, 0.0}, {std::numeric_limits<double>::quiet_NaN(), 0.0},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(varnok_tuner::Navbar::invertToggleValue(in), out) << in;
}

TEST(Navbar, LaysOutTheTabsCentredAndTheSwitchBetweenThemAndTheHelpToggle)
{
    NavbarFixture f;
    f.open();
    f.bar->helpToggle.setSize(60, 38);
    f.bar->setSize(1000, 70);
    f.bar->resized();
    EXPECT_EQ(f.bar->getHeight(), 70);
    EXPECT_EQ(f.bar->helpToggle.getBounds(), juce::Rectangle<int>(930, 16, 60, 38));
    EXPECT_EQ(f.bar->tabButtons.getBounds(), juce::Rectangle<int>(370, 15, 260, 40));
    EXPECT_EQ(f.bar->liveSwitch.getBounds(), juce::Rectangle<int>(725, 15, 110, 40));
    EXPECT_EQ(f.bar->getLogo().getX(), 18);
}

TEST(Navbar, ThePressOnTheLogoRunsTheActionForAnyButton)
{
    NavbarFixture f;
    f.open();
    auto& logo = f.bar->getLogo();
    EXPECT_EQ(logo.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::PointingHandCursor));
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto pressWith = [&](juce::ModifierKeys buttons)
    {
        const juce::MouseEvent press(source, {5.0f, 5.0f}, buttons, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &logo, &logo,
                                     juce::Time::getCurrentTime(), {5.0f, 5.0f}, juce::Time::getCurrentTime(), 1,
                                     false);
        logo.mouseDown(press);
    };
    pressWith(juce::ModifierKeys::leftButtonModifier); // no action yet: nothing happens
    int clicks = 0;
    f.bar->onLogoClick = [&] { ++clicks; };
    for (const auto button : {juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::rightButtonModifier,
                              juce::ModifierKeys::middleButtonModifier})
        pressWith(juce::ModifierKeys(button));
    EXPECT_EQ(clicks, 3);
}

TEST(Navbar, ShowsTheNoticeWhenTheServiceReportsANewerVersion)
{
    const juce::String page = "https://dl.example/varnok-tuner/download?from=app";
    LoopbackHttpServer server({200, productReply("9.0.0", page)});
    ServiceAddress address(server.baseAddress());
    NavbarFixture f;
    f.open();
    const int centredY = (70 - f.bar->getLogo().getHeight()) / 2;
    EXPECT_FALSE(f.bar->updateButton.isVisible());
    EXPECT_EQ(f.bar->getLogo().getY(), centredY);

    f.checker->checkForUpdateAsync();
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return f.bar->updateButton.isVisible(); }));
    EXPECT_EQ(f.bar->getLogo().getY(), centredY - 10);
    const auto& button = f.bar->updateButton;
    EXPECT_EQ(button.getBounds(), juce::Rectangle<int>(18, 40, button.minWidth - 20, button.minHeight - 10));
    EXPECT_EQ(button.text, "New version available");

    // Another message for the same answer leaves the logo where it is.
    f.checker->sendSynchronousChangeMessage();
    EXPECT_EQ(f.bar->getLogo().getY(), centredY - 10);

    f.bar->updateButton.onClick();
    ASSERT_EQ(f.opened.size(), 1u);
    EXPECT_EQ(f.opened[0], page);
}

TEST(Navbar, AnUpdateFoundBeforeTheBarOpensShowsAtOnce)
{
    LoopbackHttpServer server({200, productReply("9.0.0", "https://dl.example/v")});
    ServiceAddress address(server.baseAddress());
    NavbarFixture f;
    f.checker->checkForUpdateAsync();
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return f.checker->updateAvailable; }));
    f.open();
    EXPECT_TRUE(f.bar->updateButton.isVisible());
    EXPECT_EQ(f.bar->getLogo().getY(), (70 - f.bar->getLogo().getHeight()) / 2 - 10);
}

TEST(Navbar, NoNoticeWithoutANewerVersionOrWhenTheCheckFails)
{
    const LoopbackHttpServer::Reply replies[] = {
        {200, productReply("1.0.12", "https://dl.example/v")},
        {500, "oops"},
        {200, "{\"data\": "},
    };
    for (const auto& reply : replies)
    {
        LoopbackHttpServer server(reply);
        ServiceAddress address(server.baseAddress());
        NavbarFixture f;
        f.open();
        // The checker says nothing when it finds no newer version, but its worker posts the finding
        // before it ends: a notice would follow that.
        const testkit::StartedThreads worker([&] { f.checker->checkForUpdateAsync(); });
        ASSERT_TRUE(worker.ended("the check")) << reply.body;
        ASSERT_TRUE(testkit::deliverChangeMessages()) << reply.body;
        EXPECT_EQ(server.requests(), 1) << reply.body;
        EXPECT_FALSE(f.bar->updateButton.isVisible()) << reply.body;
        EXPECT_EQ(f.bar->getLogo().getY(), (70 - f.bar->getLogo().getHeight()) / 2) << reply.body;
        f.bar->updateButton.onClick();
        EXPECT_TRUE(f.opened.empty());
    }
}

TEST(Navbar, ADownloadAddressThatIsNotPlainHttpsIsNeverOpened)
{
    // Pages the checker lets through as https, each one refused by the bar.
    const char* const pages[] = {
        "https://dl.example/`reboot`", "https://dl.example/$(reboot)", "https://dl.example/a;reboot",
        "https://dl.example/a|sh",     "https://user@dl.example/",
    };
    for (const auto* page : pages)
    {
        LoopbackHttpServer server({200, productReply("9.0.0", page)});
        ServiceAddress address(server.baseAddress());
        NavbarFixture f;
        f.open();
        f.checker->checkForUpdateAsync();
        ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return f.bar->updateButton.isVisible(); })) << page;
        EXPECT_FALSE(f.bar->openDownloadPage()) << page;
        f.bar->updateButton.onClick();
        EXPECT_TRUE(f.opened.empty()) << page << " was handed to the launcher";
    }
}

TEST(UrlLauncher, OnlyPlainHttpsAddressesPass)
{
    struct Case
    {
        const char* address;
        bool plain;
    };
    const Case cases[] = {
        {"https://dl.example", true},
        {"https://dl.example/", true},
        {"https://dl.example:8443/varnok/tuner-1.0.13.zip", true},
        {"https://dl.example/download?from=app&os=linux", true},
        {"https://dl.example/download?from=app#top", true},
        {"HTTPS://DL.EXAMPLE/x", true},
        {"https://dl.example/a%20b", true},
        {"", false},
        {"http://dl.example/", false},
        {"file:///etc/passwd", false},
        {"/etc/passwd", false},
        {"~/bin/run", false},
        {"javascript:alert(1)", false},
        {"data:text/html,<script>", false},
        {"ftp://dl.example/", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"https://dl.example/a b", false},
        {"https://dl.example/a\nb", false},
        {"https://dl.example/a\tb", false},
        {"https://dl.example/a\rb", false},
        {"https://dl.example/\"quoted\"", false},
        {"https://dl.example/'quoted'", false},
        {"https://dl.example/$(reboot)", false},
        {"https://dl.example/${HOME}", false},
        {"https://dl.example/`reboot`", false},
        {"https://dl.example/a;reboot", false},
        {"https://dl.example/a|reboot", false},
        {"https://dl.example/a>out", false},
        {"https://dl.example/a\\b", false},
        {"https://dl.example/*", false},
        {"https://dl example/", false},
        {"https://dl.example:port/", false},
        {"https://dl.example:/", false},
        {"https://dl.example:123456/", false},
        {"https://user:pass@dl.example/", false},
        {"https://-dl.example/", false},
        {"https://dl..example/", false},
        {" https://dl.example/", false},
        {"https://dl.example/ ", false},
        {"--help https://dl.example/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(varnok_audio::isPlainHttpsAddress(c.address), c.plain) << "'" << c.address << "'";

    EXPECT_FALSE(varnok_audio::isPlainHttpsAddress(juce::String::fromUTF8("https://dl.example/\xc3\xa9")))
        << "non-ASCII";
    EXPECT_FALSE(
        varnok_audio::isPlainHttpsAddress(juce::String("https://dl.example/") + juce::String::charToString(0x7f)))
        << "a control character";
    EXPECT_FALSE(varnok_audio::isPlainHttpsAddress("https://dl.example/" + juce::String::repeatedString("a", 3000)))
        << "longer than any page";
}

// A stand-in opener on PATH that writes the number of its arguments and each argument on a line.
struct FakeOpener
{
    FakeOpener()
    {
        folder.createDirectory();
        const auto script = folder.getChildFile("xdg-open");
        script.replaceWithText("#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"" +
                                   record.getFullPathName() + ".part\"\nmv \"" + record.getFullPathName() +
                                   ".part\" \"" + record.getFullPathName() + "\"\n",
                               false, false, "\n");
        script.setExecutePermission(true);
        savedPath = juce::SystemStats::getEnvironmentVariable("PATH", {});
        setenv("PATH", (folder.getFullPathName() + ":" + savedPath).toRawUTF8(), 1);
    }
    ~FakeOpener()
    {
        setenv("PATH", savedPath.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    juce::File folder = juce::File::createTempFile("fake-opener");
    juce::File record = folder.getChildFile("arguments.txt");
    juce::String savedPath;
};

TEST(UrlLauncher, HandsTheAddressToTheOpenerAsOneArgument)
{
    FakeOpener opener;
    const juce::String address = "https://dl.example/varnok-tuner/download?from=app&os=linux#top";
    ASSERT_TRUE(varnok_audio::openInDesktopBrowser(address));
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return opener.record.existsAsFile(); }));
    juce::StringArray lines;
    opener.record.readLines(lines);
    lines.removeEmptyStrings();
    ASSERT_EQ(lines.size(), 2) << lines.joinIntoString("|");
    EXPECT_EQ(lines[0], "1");
    EXPECT_EQ(lines[1], address);
}

TEST(UrlLauncher, RefusedAddressesNeverReachTheOpener)
{
    FakeOpener opener;
    for (const char* address : {"https://dl.example/$(touch x)", "file:///etc/passwd", "/usr/bin/xterm"})
        EXPECT_FALSE(varnok_audio::openInDesktopBrowser(address)) << address;
    // An opener that was started anyway runs as a process of its own, with nothing to wait on:
    // time for it to write its record.
    testkit::runMessageLoopFor(300);
    EXPECT_FALSE(opener.record.existsAsFile());
}

TEST(UrlLauncher, AMissingOpenerIsReportedAsFailure)
{
    const juce::String savedPath = juce::SystemStats::getEnvironmentVariable("PATH", {});
    const auto empty = juce::File::createTempFile("no-opener");
    empty.createDirectory();
    setenv("PATH", empty.getFullPathName().toRawUTF8(), 1);
    EXPECT_FALSE(varnok_audio::openInDesktopBrowser("https://dl.example/"));
    setenv("PATH", savedPath.toRawUTF8(), 1);
    empty.deleteRecursively();
}

} // namespace
