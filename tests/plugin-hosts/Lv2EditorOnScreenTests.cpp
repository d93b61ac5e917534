// The LV2 bundle's UI as a Linux host shows it: opened inside the host's own X window with the
// running plug-in's instance, given its idle calls on the test thread (the plug-in's framework
// handles its events there), real clicks and keys made by the X server. The note editor's OpenGL
// view leaves every page and the about page whole, and the UI closes cleanly while the plug-in
// keeps running.

#include "HostedEditorRoundTrip.h"
#include "HostedVoice.h"
#include "Lv2EditorHost.h"
#include "StderrCapture.h"

#include "RealMouse.h"

#include <gtest/gtest.h>

#include <memory>

// Last: it brings in Xlib, whose macros clash with names in the headers above.
#include "HostRunLoop.h"

namespace
{
// A fresh instance's editor opens at the product's minimum size, in logical pixels.
constexpr int editorWidth = 970;
constexpr int editorHeight = 710;
} // namespace

TEST(Lv2EditorOnScreen, NoteEditorLeavesThePagesAndTheAboutPageWholeAndTheUiClosesCleanly)
{
    const vst3_host::HostWindow window;
    ASSERT_TRUE(window.isOpen());
    // Inside the host's window, away from the editor, so that no control shows its hover colour.
    ASSERT_TRUE(testkit::moveMouseTo({1150, 850}));

    auto plugin = std::make_unique<Lv2Host>(VARNOK_LV2_PATH, VARNOK_LV2_URI, hosted::sampleRate, 512);
    ASSERT_TRUE(plugin->error().empty()) << plugin->error();
    {
        Lv2EditorHost ui(*plugin, window.id());
        ASSERT_TRUE(ui.error().empty()) << ui.error();
        const auto serve = [&](int milliseconds) { ui.run(std::chrono::milliseconds(milliseconds)); };

        ASSERT_TRUE(plugin_host_tests::roundTripInHostWindow(window.id(), editorWidth, editorHeight, serve));

        // Closed on the Graphical page, where the view's OpenGL window is shown.
        ui.close();
        EXPECT_TRUE(plugin_host_tests::awaitNoEditorInHostWindow(window.id(), serve));
    }
    // The plug-in goes on after its UI.
    EXPECT_FALSE(plugin->render(std::vector<float>(2048, 0.0f)).empty());

    // In debug builds the framework counts the objects left when the plug-in's library goes.
    StderrCapture unloading;
    plugin.reset();
    const auto log = unloading.finish();
    EXPECT_EQ(log.find("Leaked objects detected"), std::string::npos) << log;
}
