/*
 * Checks an editor embedded in a host's X window by waiting for its window, then driving its pages
 * with simulated use. A throwaway editor of the same size supplies the places to click, and the
 * window's position on screen anchors them. Waiting runs through the caller's serve function,
 * which gives the host time to work, and the first failed step ends the check with its message.
 */
#include "HostedEditorRoundTrip.h"

#include "EditorLayout.h"
#include "PageDriver.h"
#include "ProcessWindows.h"

#include "DesktopWindows.h"
#include "MessageLoop.h"

namespace plugin_host_tests
{

namespace
{
testing::AssertionResult serveUntil(const ServeHost& serve, const std::function<bool()>& condition,
                                    const std::string& awaited)
{
    const auto deadline =
        juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(testkit::patientWaitMilliseconds);
    // The condition is tested before the deadline, so it gets one more chance after the last
    // serve, and one that already holds costs no wait.
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return testing::AssertionFailure()
                   << "awaited " << awaited << " for " << testkit::patientWaitMilliseconds << " ms";
        serve(20);
    }
    return testing::AssertionSuccess();
}
} // namespace

testing::AssertionResult roundTripInHostWindow(unsigned long hostWindow, int editorWidth, int editorHeight,
                                               const ServeHost& serve)
{
    const auto layout = layoutOf(editorWidth, editorHeight);

    // The editor's own window inside the host's, at its size in screen pixels.
    juce::Rectangle<int> area;
    if (auto shown = serveUntil(
            serve,
            [&]
            {
                const auto windows = testkit::viewableChildWindows(hostWindow);
                if (windows.size() != 1)
                    return false;
                // Kept outside the lambda: the last value seen explains a failure, and on success
                // it is the area the driver works in. A window of the wrong size keeps the wait
                // going, as it may still be resized; a logical width of 1000 has to arrive as 850.
                area = windows.front();
                return area.getWidth() == physical(editorWidth) && area.getHeight() == physical(editorHeight);
            },
            "the editor's window in the host's window at " + std::to_string(physical(editorWidth)) + " x " +
                std::to_string(physical(editorHeight)));
        ! shown)
        return shown << " (last seen: " << area.toString() << ")";

    PageDriver driver(layout, {area,
                               [&](int milliseconds)
                               {
                                   serve(milliseconds);
                                   return true;
                               },
                               [&] { return ! shownGrandchildWindowsOf(hostWindow).empty(); },
                               {}});
    // A window of the right size may still be blank, so input waits until the first page can be
    // recognised as selected.
    if (auto drawn = serveUntil(
            serve, [&] { return driver.selectedTab() == PageDriver::simple; }, "the editor drawn on its first page");
        ! drawn)
        return drawn;
    if (auto done = driver.roundTrips(pageRounds()); ! done)
        return done;
    if (auto done = driver.screenshotEachPage(); ! done)
        return done;
    // Reached only when all rounds and screenshots have succeeded.
    driver.reportInputs();
    return testing::AssertionSuccess();
}

testing::AssertionResult awaitNoEditorInHostWindow(unsigned long hostWindow, const ServeHost& serve)
{
    // An empty list of viewable children is enough, so a window that is merely unmapped also
    // counts as gone.
    return serveUntil(
        serve, [&] { return testkit::viewableChildWindows(hostWindow).empty(); },
        "the editor's window gone from the host's window");
}

} // namespace plugin_host_tests
