#pragma once
// Drives the product's editor on the screen as a user does, wherever it runs (the standalone
// program, a host's window): real clicks on the tabs and the logo, a real Escape, and probes of
// the screen that wait until the page, the about page or the note editor's window shows as it
// must.

#include "EditorLayout.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace plugin_host_tests
{

// What the driver needs of the editor under test.
struct EditorOnScreen
{
    // The editor's area, in screen pixels.
    juce::Rectangle<int> area;
    // Lets the editor work for about the given time: a program of its own runs meanwhile, a
    // plug-in in the test's process needs its host's run loop served. False once it is gone.
    std::function<bool(int milliseconds)> serve;
    // Whether a window of the note editor's OpenGL view is mapped over the editor.
    std::function<bool()> noteEditorWindowShown;
    // Added to a failure (a program's output, say).
    std::function<juce::String()> describe;
};

// Rounds of the page path for a test; VARNOK_PAGE_ROUNDS asks for more (50 under the sanitizers
// by hand).
int pageRounds();

class PageDriver
{
public:
    static constexpr int simple = 0;
    static constexpr int advanced = 1;
    static constexpr int graphical = 2;

    PageDriver(const EditorLayout& layout, EditorOnScreen editor);

    // Each round: Graphical, Simple and Graphical again, each with the about page opened by the
    // logo and closed by Escape; then Simple, Advanced, Graphical, Advanced, Simple, Graphical.
    testing::AssertionResult roundTrips(int rounds);
    // Each page as the rounds left it, and the about page over it: screenshots <page> and
    // about-over-<page>.
    testing::AssertionResult screenshotEachPage();

    // A click on the page's tab, until the tab is selected and the page shows: the note editor's
    // window on the Graphical page, the page's own colour and no such window on the others.
    testing::AssertionResult showPage(int index);
    // A click on the logo, until the about page shows whole and no note editor's window is left.
    testing::AssertionResult openAboutPage();
    // Escape, until the page under the about page shows again.
    testing::AssertionResult closeAboutPage(int index);

    // The tab whose text is drawn in the accent colour: -1 with none (the modal layer darkens the
    // bar), nothing when the screen could not be read.
    std::optional<int> selectedTab() const;

    // How many inputs the editor took only after a nudge of the pointer or made again, into the
    // test's report and its output.
    void reportInputs() const;

private:
    juce::Point<int> onScreen(juce::Point<int> logical) const;
    juce::Colour pixelAt(juce::Point<int> logical) const;
    bool awaitScreen(const std::function<bool()>& condition);
    bool waitFor(const std::function<bool()>& condition, int milliseconds);
    testing::AssertionResult click(juce::Rectangle<int> logical);
    void nudgePointer();
    bool showsPageColour(int index) const;
    bool aboutPageWhole() const;
    testing::AssertionResult actUntil(const std::function<testing::AssertionResult()>& act,
                                      const std::function<bool()>& taken, const juce::String& what,
                                      bool mayComeTwice = true);
    testing::AssertionResult failure(const juce::String& awaited);

    EditorLayout layout;
    EditorOnScreen editor;
    juce::Point<int> pointer;
    int inputsNudged = 0;
    int inputsRepeated = 0;
};

} // namespace plugin_host_tests
