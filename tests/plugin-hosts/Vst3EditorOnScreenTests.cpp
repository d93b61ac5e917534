// The built VST3 module's editor as a Linux host shows it: the view attached into the host's own
// X window, the host's run loop serving the plug-in's descriptors and timers on the test thread
// (the plug-in's framework takes it as its message thread), real clicks and keys made by the X
// server. The note editor's OpenGL view leaves every page and the about page whole, and the view
// and then the module go cleanly.

#include "EditorLayout.h"
#include "PageDriver.h"
#include "ProcessWindows.h"
#include "StderrCapture.h"
#include "Vst3Effect.h"
#include "Vst3Module.h"

#include "DesktopWindows.h"
#include "RealMouse.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

// Last: it brings in Xlib, whose macros clash with names in the headers above.
#include "HostRunLoop.h"

using namespace Steinberg;
using plugin_host_tests::physical;

namespace
{

// A fresh instance's editor opens at the product's minimum size, in logical pixels.
constexpr int editorWidth = 970;
constexpr int editorHeight = 710;

// The view as a host holds it while it is open: removed from the host's window before it is
// released, however the test ends.
struct OpenView
{
    vst3_host::Owned<IPlugView> view;
    bool attached = false;

    ~OpenView()
    {
        if (view == nullptr)
            return;
        if (attached)
            view->removed();
        view->setFrame(nullptr);
    }
};

// Serves the host's run loop until the condition holds.
testing::AssertionResult serveUntil(vst3_host::HostRunLoop& loop, const std::function<bool()>& condition,
                                    const std::string& awaited)
{
    const auto deadline =
        juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(testkit::patientWaitMilliseconds);
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return testing::AssertionFailure()
                   << "awaited " << awaited << " for " << testkit::patientWaitMilliseconds << " ms";
        loop.run(std::chrono::milliseconds(20));
    }
    return testing::AssertionSuccess();
}

} // namespace

TEST(Vst3EditorOnScreen, NoteEditorLeavesThePagesAndTheAboutPageWholeAndTheModuleUnloadsCleanly)
{
    const auto layout = plugin_host_tests::layoutOf(editorWidth, editorHeight);
    const vst3_host::HostWindow window;
    ASSERT_TRUE(window.isOpen());
    // Inside the host's window, away from the editor, so that no control shows its hover colour.
    ASSERT_TRUE(testkit::moveMouseTo({1150, 850}));

    auto module = std::make_unique<Vst3Module>(VARNOK_VST3_BUNDLE);
    ASSERT_TRUE(module->error().empty()) << module->error();
    {
        vst3_host::Vst3Effect effect(*module->factory(), Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo);
        ASSERT_TRUE(effect.error().empty()) << effect.error();
        ASSERT_TRUE(effect.connectController()) << effect.error();

        vst3_host::HostRunLoop loop;
        OpenView open{effect.createEditorView()};
        ASSERT_NE(open.view, nullptr);
        ViewRect size{};
        ASSERT_EQ(open.view->getSize(&size), kResultTrue);
        ASSERT_NEAR(size.getWidth(), physical(editorWidth), 1);
        ASSERT_NEAR(size.getHeight(), physical(editorHeight), 1);
        ASSERT_EQ(open.view->setFrame(&loop), kResultTrue);
        ASSERT_EQ(open.view->attached(reinterpret_cast<void*>(window.id()), kPlatformTypeX11EmbedWindowID),
                  kResultTrue);
        open.attached = true;

        // The editor's own window inside the host's, at the size the view reported.
        juce::Rectangle<int> area;
        ASSERT_TRUE(serveUntil(
            loop,
            [&]
            {
                const auto shown = testkit::viewableChildWindows(window.id());
                if (shown.size() != 1)
                    return false;
                area = shown.front();
                return area.getWidth() == size.getWidth() && area.getHeight() == size.getHeight();
            },
            "the editor's window in the host's window"));

        plugin_host_tests::PageDriver driver(
            layout, {area,
                     [&](int milliseconds)
                     {
                         loop.run(std::chrono::milliseconds(milliseconds));
                         return true;
                     },
                     [&] { return ! plugin_host_tests::shownGrandchildWindowsOf(window.id()).empty(); },
                     {}});
        ASSERT_TRUE(serveUntil(
            loop, [&] { return driver.selectedTab() == plugin_host_tests::PageDriver::simple; },
            "the editor drawn on its first page"));
        ASSERT_TRUE(driver.roundTrips(plugin_host_tests::pageRounds()));
        ASSERT_TRUE(driver.screenshotEachPage());
        driver.reportInputs();

        // Closed on the Graphical page, where the view's OpenGL window is shown.
        open.attached = false;
        EXPECT_EQ(open.view->removed(), kResultTrue);
        EXPECT_TRUE(serveUntil(
            loop, [&] { return testkit::viewableChildWindows(window.id()).empty(); },
            "the editor's window gone from the host's window"));
        EXPECT_EQ(open.view->setFrame(nullptr), kResultTrue);
        open.view.reset();
        loop.run(std::chrono::milliseconds(100));
    }

    // In debug builds the framework counts the objects left when the module goes.
    StderrCapture unloading;
    module.reset();
    const auto log = unloading.finish();
    EXPECT_EQ(log.find("Leaked objects detected"), std::string::npos) << log;
}
