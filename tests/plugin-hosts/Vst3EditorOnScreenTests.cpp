// The built VST3 module's editor as a Linux host shows it: the view attached into the host's own
// X window, the host's run loop serving the plug-in's descriptors and timers on the test thread
// (the plug-in's framework takes it as its message thread), real clicks and keys made by the X
// server. The note editor's OpenGL view leaves every page and the about page whole, and the view
// and then the module go cleanly.

#include "EditorLayout.h"
#include "HostedEditorRoundTrip.h"
#include "StderrCapture.h"
#include "Vst3Effect.h"
#include "Vst3Module.h"

#include "RealMouse.h"

#include <gtest/gtest.h>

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

} // namespace

TEST(Vst3EditorOnScreen, NoteEditorLeavesThePagesAndTheAboutPageWholeAndTheModuleUnloadsCleanly)
{
    const vst3_host::HostWindow window;
    ASSERT_TRUE(window.isOpen());
    // Inside the host's window, away from the editor, so that no control shows its hover colour.
    ASSERT_TRUE(testkit::moveMouseTo({1150, 850}));

    auto module = std::make_unique<Vst3Module>(VARNOK_VST3_BUNDLE);
    ASSERT_TRUE(module->error().empty()) << module->error();
    // The view is made before the host's thread becomes the framework's message thread: only
    // under the framework's lock. Its debug checks (debug builds) must find nothing amiss.
    StderrCapture editorLog;
    {
        vst3_host::Vst3Effect effect(*module->factory(), Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo);
        ASSERT_TRUE(effect.error().empty()) << effect.error();
        ASSERT_TRUE(effect.connectController()) << effect.error();

        vst3_host::HostRunLoop loop;
        const auto serve = [&](int milliseconds) { loop.run(std::chrono::milliseconds(milliseconds)); };
        OpenView open{effect.createEditorView()};
        ASSERT_NE(open.view, nullptr);
        ViewRect size{};
        ASSERT_EQ(open.view->getSize(&size), kResultTrue);
        ASSERT_EQ(size.getWidth(), physical(editorWidth));
        ASSERT_EQ(size.getHeight(), physical(editorHeight));
        ASSERT_EQ(open.view->setFrame(&loop), kResultTrue);
        ASSERT_EQ(open.view->attached(reinterpret_cast<void*>(window.id()), kPlatformTypeX11EmbedWindowID),
                  kResultTrue);
        open.attached = true;

        ASSERT_TRUE(plugin_host_tests::roundTripInHostWindow(window.id(), editorWidth, editorHeight, serve));

        // Closed on the Graphical page, where the view's OpenGL window is shown.
        open.attached = false;
        EXPECT_EQ(open.view->removed(), kResultTrue);
        EXPECT_TRUE(plugin_host_tests::awaitNoEditorInHostWindow(window.id(), serve));
        EXPECT_EQ(open.view->setFrame(nullptr), kResultTrue);
        open.view.reset();
        serve(100);
    }
    const auto editorMessages = editorLog.finish();
    EXPECT_EQ(editorMessages.find("JUCE Assertion failure"), std::string::npos) << editorMessages;

    // In debug builds the framework counts the objects left when the module goes.
    StderrCapture unloading;
    module.reset();
    const auto log = unloading.finish();
    EXPECT_EQ(log.find("Leaked objects detected"), std::string::npos) << log;
}
