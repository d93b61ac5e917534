// The note editor's OpenGL view leaving the screen as a user leaves the Graphical page: real clicks
// on the tab buttons and on the logo, Escape for the about page, round after round. Whatever shows
// next must be the page chosen with nothing of the note editor over it: no window of the view's
// context left mapped, the page's own colour where the view was, and the about page whole.

#include "EditorShellFixture.h"

#include "AdvancedTab.h"
#include "DesktopWindows.h"
#include "IndexFromVar.h"
#include "MessageLoop.h"
#include "ModalHost.h"
#include "Navbar.h"
#include "OpenGLComponent.h"
#include "PixelProbe.h"
#include "RealKeyboard.h"
#include "RealMouse.h"
#include "ScreenCapture.h"
#include "ScreenPixels.h"
#include "Screenshots.h"
#include "SimpleTab.h"

#include <X11/keysym.h>

#include <vector>

using editor_tests::EditorShellTest;

namespace
{
constexpr int simple = 0;
constexpr int advanced = 1;
constexpr int graphical = 2;
// Loaded machines take their time; a round that works takes well under a second.
constexpr int budgetMs = 10000;

const juce::Colour aboutPanel(0xff23363e);
const juce::Colour closeSurface(0xffe3e3e3);

// Points of a page, from its top-left corner, that show the page's own background whatever it
// holds, and that the note editor covers with its keyboard column when it is left on screen.
struct PageProbe
{
    int page;
    juce::Colour background;
    std::vector<juce::Point<int>> points;
};

const char* const pageNames[] = {"simple", "advanced", "graphical"};

const PageProbe pageProbes[] = {
    {simple, juce::Colour(SimpleTab::backgroundColour), {{15, 15}, {15, 200}}},
    {advanced, juce::Colour(AdvancedTab::backgroundColour), {{15, 15}}},
};

class PageRoundTrip : public EditorShellTest
{
protected:
    void SetUp() override
    {
        shown = &open();
        ASSERT_TRUE(testkit::showOnDesktop(*shown, {0, 0}));
        bar = dynamic_cast<varnok_tuner::Navbar*>(shown->getNavbar());
        ASSERT_NE(bar, nullptr);
    }

    varnok_audio::Tabs& tabs() { return *contentOf(*shown).tabs; }
    int pageShown() { return varnok_audio::indexFromVar(tabs().pageIndex.getValue()); }

    juce::Point<int> onScreen(const juce::Component& component, juce::Point<int> local)
    {
        return testkit::screenPixelPosition(component, local);
    }

    testing::AssertionResult clickOn(const juce::Component& component)
    {
        pointer = onScreen(component, component.getLocalBounds().getCentre());
        if (auto moved = testkit::moveMouseTo(pointer); ! moved)
            return moved;
        // A plain click, a moment after the motion; one the tab does not take is made again.
        testkit::runMessageLoopFor(30);
        if (auto pressed = testkit::pressMouseButton(); ! pressed)
            return pressed;
        return testkit::releaseMouseButton();
    }

    // Now and then the framework leaves a click unread until the next event reaches its X
    // connection; a user's hand never keeps still that long, so the wait moves the pointer by a
    // pixel now and then, as the hand does.
    bool awaitNudging(const std::function<bool()>& condition, int budget = budgetMs)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(budget);
        for (int nudge = 1;; nudge = -nudge)
        {
            if (testkit::runMessageLoopUntil(condition, 1000))
                return true;
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;
            testkit::moveMouseTo(pointer + juce::Point<int>(nudge, 0));
        }
    }

    // The view's context has a window of its own inside the editor's while it is attached.
    bool noteEditorWindowShown() { return ! testkit::viewableChildWindows(*shown).empty(); }

    // A tab click made just after a page change is now and then never seen by the button at all
    // (a fault of its own, still open); one the tab did not take is made again, at most twice, as a
    // user would. Clicking the tab already shown changes nothing, so a late first click is harmless.
    testing::AssertionResult showPage(int index)
    {
        const auto arrivedAt = [&] { return pageShown() == index && noteEditorWindowShown() == (index == graphical); };
        bool arrived = false;
        for (int attempt = 0; attempt < 3 && ! arrived; ++attempt)
        {
            if (attempt > 0)
                ::testing::Test::RecordProperty("tabClicksRepeated", attempt);
            if (auto clicked = clickOn(*bar->tabButtons.items[static_cast<size_t>(index)]); ! clicked)
                return clicked;
            arrived = awaitNudging(arrivedAt, attempt < 2 ? budgetMs / 3 : budgetMs);
        }
        if (! arrived)
            return testing::AssertionFailure()
                   << "awaited page " << index << " with the note editor's window "
                   << (index == graphical ? "shown" : "gone") << "; page shown " << pageShown() << ", window "
                   << (noteEditorWindowShown() ? "shown" : "gone");
        return testing::AssertionSuccess();
    }

    // The page's background colour on screen at each probe, once painted.
    testing::AssertionResult showsOwnColours(const PageProbe& probe)
    {
        const auto& page = *tabs().pages[static_cast<size_t>(probe.page)];
        auto matches = [&]
        {
            for (const auto point : probe.points)
            {
                const auto at = onScreen(page, point);
                const auto pixel = testkit::captureScreen({at.x, at.y, 1, 1});
                if (! pixel.isValid() || ! testkit::colourNear(pixel.getPixelAt(0, 0), probe.background, 3))
                    return false;
            }
            return true;
        };
        if (testkit::runMessageLoopUntil(matches, budgetMs))
            return testing::AssertionSuccess();
        const auto screen = testkit::captureScreen(testkit::screenPixelBounds(*shown));
        testkit::saveScreenshot(screen);
        auto failure = testing::AssertionFailure();
        failure << "awaited the background of page " << probe.page << " at its probes:";
        for (const auto point : probe.points)
        {
            const auto at = onScreen(page, point) - testkit::screenPixelBounds(*shown).getTopLeft();
            failure << " (" << point.x << ", " << point.y << ") "
                    << testkit::pixelNear(screen, at.x, at.y, probe.background, 3).message();
        }
        return failure;
    }

    testing::AssertionResult openAboutPage()
    {
        auto* logo = dynamic_cast<varnok_audio::Navbar::ClickableSoftwareLogo*>(&bar->getLogo());
        if (logo == nullptr)
            return testing::AssertionFailure() << "the bar has no clickable logo";
        if (auto clicked = clickOn(*logo); ! clicked)
            return clicked;
        auto& host = shown->getModalHost();
        // Cheap to ask: the full condition below talks to the X server at every turn of the loop.
        if (! awaitNudging([&] { return host.isVisible(); }))
            return testing::AssertionFailure() << "awaited the about page opened by the click on the logo";

        const bool faded = awaitNudging(
            [&]
            {
                for (auto* view : varnok_audio::OpenGLComponent::getInstances())
                    if (view->isShowing() && ! view->isOpenGLSuspended())
                        return false;
                return host.getAnimationStep() == varnok_audio::ModalHost::fadeSteps && ! noteEditorWindowShown();
            });
        if (! faded)
            return testing::AssertionFailure()
                   << "awaited the about page faded in over a suspended note editor; step " << host.getAnimationStep()
                   << (host.isVisible() ? " (shown)" : " (hidden)") << ", note editor's window "
                   << (noteEditorWindowShown() ? "shown" : "gone");
        return testing::AssertionSuccess();
    }

    // The panel's corners and both ends of its Close button, each in its own colour on screen.
    testing::AssertionResult aboutPageWhole()
    {
        const auto& about = *shown->getAboutScreen();
        const auto& close = about.closeButton;
        struct Spot
        {
            const juce::Component* component;
            juce::Point<int> point;
            juce::Colour colour;
            const char* name;
        };
        const Spot spots[] = {
            {&about, {6, 6}, aboutPanel, "panel, top left"},
            {&about, {about.getWidth() - 7, 6}, aboutPanel, "panel, top right"},
            {&about, {6, close.getY() - 6}, aboutPanel, "panel, above Close"},
            {&close, {12, close.getHeight() / 2}, closeSurface, "Close, left end"},
            {&close, {close.getWidth() - 13, close.getHeight() / 2}, closeSurface, "Close, right end"},
        };
        auto failedSpot = [&]() -> const Spot*
        {
            for (const auto& spot : spots)
            {
                const auto at = onScreen(*spot.component, spot.point);
                const auto pixel = testkit::captureScreen({at.x, at.y, 1, 1});
                if (! pixel.isValid() || ! testkit::colourNear(pixel.getPixelAt(0, 0), spot.colour, 12))
                    return &spot;
            }
            return nullptr;
        };
        if (testkit::runMessageLoopUntil([&] { return failedSpot() == nullptr; }, budgetMs))
            return testing::AssertionSuccess();
        testkit::saveScreenshot(testkit::captureScreen(testkit::screenPixelBounds(*shown)));
        const auto* spot = failedSpot();
        return testing::AssertionFailure()
               << "awaited the whole about page; " << (spot ? spot->name : "(flickered)") << " is not in its colour";
    }

    testing::AssertionResult closeAboutPage()
    {
        if (auto typed = testkit::typeKey(XK_Escape); ! typed)
            return typed;
        if (! testkit::runMessageLoopUntil([&] { return ! shown->getModalHost().isVisible(); }, budgetMs))
            return testing::AssertionFailure() << "awaited the about page closed by Escape";
        return testing::AssertionSuccess();
    }

    PluginEditor* shown = nullptr;
    varnok_tuner::Navbar* bar = nullptr;
    juce::Point<int> pointer;
};

TEST_F(PageRoundTrip, PagesAfterTheGraphicalPageShowTheirOwnColoursWhereTheNoteEditorWas)
{
    const int path[] = {graphical, simple, advanced, graphical, advanced, simple, graphical, simple};
    for (int round = 0; round < 2; ++round)
        for (const int page : path)
        {
            SCOPED_TRACE(testing::Message() << "round " << round << ", page " << page);
            ASSERT_TRUE(showPage(page));
            for (const auto& probe : pageProbes)
            {
                if (probe.page == page)
                {
                    EXPECT_TRUE(showsOwnColours(probe));
                }
            }
        }
    // Each page as the round trip left it.
    for (const int page : {graphical, simple, advanced})
    {
        ASSERT_TRUE(showPage(page));
        // Only the screenshot waits on this, with nothing asserted: a moment for the last paint.
        testkit::runMessageLoopFor(200);
        testkit::saveScreenshot(testkit::captureScreen(testkit::screenPixelBounds(*shown)), pageNames[page]);
    }
}

TEST_F(PageRoundTrip, AboutPageShowsWholeOverEveryPageAfterTheGraphicalPage)
{
    // The path that used to free the view's native context while its window still listed it.
    const int path[] = {graphical, simple, graphical, advanced};
    for (int round = 0; round < 2; ++round)
        for (const int page : path)
        {
            SCOPED_TRACE(testing::Message() << "round " << round << ", page " << page);
            ASSERT_TRUE(showPage(page));
            ASSERT_TRUE(openAboutPage());
            EXPECT_TRUE(aboutPageWhole());
            ASSERT_TRUE(closeAboutPage());
            // Back live: the view takes a window again, the other pages none.
            EXPECT_TRUE(
                testkit::runMessageLoopUntil([&] { return noteEditorWindowShown() == (page == graphical); }, budgetMs))
                << "awaited the note editor's window " << (page == graphical ? "back" : "still gone");
        }
    for (const int page : {graphical, simple, advanced})
    {
        ASSERT_TRUE(showPage(page));
        ASSERT_TRUE(openAboutPage());
        ASSERT_TRUE(aboutPageWhole());
        testkit::saveScreenshot(testkit::captureScreen(testkit::screenPixelBounds(*shown)),
                                juce::String("about-over-") + pageNames[page]);
        ASSERT_TRUE(closeAboutPage());
    }
}

} // namespace
