#include "PageDriver.h"

#include "AdvancedTab.h"
#include "PixelProbe.h"
#include "RealKeyboard.h"
#include "RealMouse.h"
#include "ScreenCapture.h"
#include "Screenshots.h"
#include "SimpleTab.h"

#include <X11/keysym.h>

#include <algorithm>
#include <iostream>

namespace plugin_host_tests
{

namespace
{
const juce::Colour aboutPanel(0xff23363e);
const juce::Colour buttonSurface(0xffe3e3e3);
const juce::Colour accent(0xff00f0ff);

// How long one change of the screen may take on a loaded machine.
constexpr int budgetMs = 30000;

const char* const pageNames[] = {"simple", "advanced", "graphical"};
} // namespace

int pageRounds()
{
    const auto asked = juce::SystemStats::getEnvironmentVariable("VARNOK_PAGE_ROUNDS", "3").getIntValue();
    return std::max(1, asked);
}

PageDriver::PageDriver(const EditorLayout& editorLayout, EditorOnScreen onScreenEditor)
    : layout(editorLayout), editor(std::move(onScreenEditor))
{
}

testing::AssertionResult PageDriver::roundTrips(int rounds)
{
    for (int round = 0; round < rounds; ++round)
    {
        const auto inRound = " in round " + juce::String(round);
        // The path that freed the view's native context while the window still listed it.
        for (const int index : {graphical, simple, graphical})
        {
            if (auto shown = showPage(index); ! shown)
                return shown << inRound;
            if (auto opened = openAboutPage(); ! opened)
                return opened << " over page " << index << inRound;
            if (auto closed = closeAboutPage(index); ! closed)
                return closed << inRound;
        }
        for (const int index : {simple, advanced, graphical, advanced, simple, graphical})
            if (auto shown = showPage(index); ! shown)
                return shown << inRound;
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult PageDriver::screenshotEachPage()
{
    for (const int index : {simple, advanced, graphical})
    {
        if (auto shown = showPage(index); ! shown)
            return shown;
        // The page as it stays, once whatever it starts has settled.
        editor.serve(300);
        testkit::saveScreenshot(testkit::captureScreen(editor.area), pageNames[index]);
        if (auto opened = openAboutPage(); ! opened)
            return opened;
        testkit::saveScreenshot(testkit::captureScreen(editor.area), juce::String("about-over-") + pageNames[index]);
        if (auto closed = closeAboutPage(index); ! closed)
            return closed;
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult PageDriver::showPage(int index)
{
    if (auto clicked = actUntil([&] { return click(layout.tabButtons[index]); }, [&] { return selectedTab() == index; },
                                "the click on tab " + juce::String(index));
        ! clicked)
        return clicked;
    const bool shown = awaitScreen(
        [&]
        {
            const bool graphicalShown = editor.noteEditorWindowShown();
            return index == graphical ? graphicalShown : ! graphicalShown && showsPageColour(index);
        });
    if (! shown)
        return failure("awaited page " + juce::String(index) +
                       (index == graphical ? " with the note editor's window"
                                           : " in its own colour with no note editor's window over it"));
    return testing::AssertionSuccess();
}

testing::AssertionResult PageDriver::openAboutPage()
{
    // The layer darkens the bar as it fades in: no tab shows the accent colour any more. A second
    // click on the logo could land on the layer it opened and close it: it is only waited for.
    if (auto clicked = actUntil([&] { return click(layout.logo); }, [&] { return selectedTab() == -1; },
                                "the click on the logo", false);
        ! clicked)
        return clicked;
    if (! awaitScreen([&] { return ! editor.noteEditorWindowShown() && aboutPageWhole(); }))
        return failure("awaited the whole about page (panel corners and Close) over the editor");
    return testing::AssertionSuccess();
}

testing::AssertionResult PageDriver::closeAboutPage(int index)
{
    const auto uncovered = [&]
    {
        if (index == graphical)
            return editor.noteEditorWindowShown();
        return ! aboutPageWhole() && showsPageColour(index);
    };
    return actUntil([] { return testkit::typeKey(XK_Escape); }, uncovered, "Escape over page " + juce::String(index));
}

std::optional<int> PageDriver::selectedTab() const
{
    const auto& first = layout.tabButtons[0];
    const auto& last = layout.tabButtons[2];
    const auto at = onScreen(first.getTopLeft());
    const auto image =
        testkit::captureScreen({at.x, at.y, physical(last.getRight() - first.getX()), physical(first.getHeight())});
    if (! image.isValid())
        return {};
    for (int index = 0; index < 3; ++index)
    {
        const auto& button = layout.tabButtons[index];
        const juce::Rectangle<int> area(physical(button.getX() - first.getX()), 0, physical(button.getWidth()),
                                        image.getHeight());
        if (testkit::countPixels(image, area, testkit::near(accent, 30)) > 20)
            return index;
    }
    return -1;
}

void PageDriver::reportInputs() const
{
    testing::Test::RecordProperty("inputsNudged", inputsNudged);
    testing::Test::RecordProperty("inputsRepeated", inputsRepeated);
    std::cout << "inputs taken after a nudge of the pointer: " << inputsNudged << ", made again: " << inputsRepeated
              << "\n";
}

juce::Point<int> PageDriver::onScreen(juce::Point<int> logical) const
{
    return {editor.area.getX() + physical(logical.x), editor.area.getY() + physical(logical.y)};
}

juce::Colour PageDriver::pixelAt(juce::Point<int> logical) const
{
    const auto at = onScreen(logical);
    const auto image = testkit::captureScreen({at.x, at.y, 1, 1});
    return image.isValid() ? image.getPixelAt(0, 0) : juce::Colour();
}

bool PageDriver::waitFor(const std::function<bool()>& condition, int milliseconds)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    while (! condition())
        if (juce::Time::getMillisecondCounter() > deadline || ! editor.serve(20))
            return false;
    return true;
}

bool PageDriver::awaitScreen(const std::function<bool()>& condition)
{
    return waitFor(condition, budgetMs);
}

testing::AssertionResult PageDriver::click(juce::Rectangle<int> logical)
{
    pointer = onScreen(logical.getCentre());
    if (auto moved = testkit::moveMouseTo(pointer); ! moved)
        return moved;
    editor.serve(50);
    if (auto pressed = testkit::pressMouseButton(); ! pressed)
        return pressed;
    return testkit::releaseMouseButton();
}

// Now and then the framework does not act on a real click or key until another event reaches its
// X connection; a one-pixel move of the pointer is such an event.
void PageDriver::nudgePointer()
{
    ++inputsNudged;
    testkit::moveMouseTo(pointer + juce::Point<int>(1, 0));
    testkit::moveMouseTo(pointer);
}

// The page's background at points near its top-left corner, which the note editor's keyboard
// covers when its picture is left over the page.
bool PageDriver::showsPageColour(int index) const
{
    const juce::Colour colour(index == simple ? SimpleTab::backgroundColour : AdvancedTab::backgroundColour);
    for (const auto point : {juce::Point<int>(15, 15), juce::Point<int>(15, 120)})
        if (! testkit::colourNear(pixelAt(layout.pages.getTopLeft() + point), colour, 3))
            return false;
    return true;
}

bool PageDriver::aboutPageWhole() const
{
    const auto panel = testkit::near(aboutPanel, 12);
    const auto surface = testkit::near(buttonSurface, 12);
    const auto& a = layout.about;
    const auto& c = layout.close;
    return panel(pixelAt(a.getTopLeft() + juce::Point<int>(6, 6))) &&
           panel(pixelAt({a.getRight() - 7, a.getY() + 6})) && panel(pixelAt({a.getX() + 6, c.getY() - 6})) &&
           surface(pixelAt({c.getX() + 12, c.getCentreY()})) && surface(pixelAt({c.getRight() - 13, c.getCentreY()}));
}

// Input the editor did not take within a while (the page, the about page or the tab did not
// change) is given a nudge of the pointer and, when it may safely come twice (a tab's click,
// Escape), is made again as a user would, at most twice.
testing::AssertionResult PageDriver::actUntil(const std::function<testing::AssertionResult()>& act,
                                              const std::function<bool()>& taken, const juce::String& what,
                                              bool mayComeTwice)
{
    const int attempts = mayComeTwice ? 3 : 1;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        if (attempt > 0)
            ++inputsRepeated;
        if (auto done = act(); ! done)
            return done;
        if (waitFor(taken, 3000))
            return testing::AssertionSuccess();
        for (int nudge = 0; nudge < (mayComeTwice ? 1 : 3); ++nudge)
        {
            nudgePointer();
            if (waitFor(taken, 4000))
                return testing::AssertionSuccess();
        }
    }
    // A loaded machine, sanitised and rendering in software, may take longer still to show it.
    if (waitFor(taken, budgetMs))
        return testing::AssertionSuccess();
    return failure(what + " was not taken");
}

testing::AssertionResult PageDriver::failure(const juce::String& awaited)
{
    testkit::saveScreenshot(testkit::captureScreen(editor.area), "failure");
    auto result = testing::AssertionFailure() << awaited;
    if (editor.describe)
        result << "; " << editor.describe();
    return result;
}

} // namespace plugin_host_tests
