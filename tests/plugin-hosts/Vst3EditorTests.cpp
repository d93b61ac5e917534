// The built VST3 module's editor as a host sees it before opening the plug-in's window: the
// product's own editor, with its size and limits, not the framework's generic parameter list.

#include "Vst3Effect.h"
#include "Vst3Module.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Steinberg;

namespace
{
// The product's limits in logical pixels; the host sees them in screen pixels, at the 0.85
// desktop scale every editor of the product sets.
constexpr int minimumWidth = 970;
constexpr int minimumHeight = 710;
constexpr int maximumWidth = 2200;
constexpr int maximumHeight = 1800;
constexpr double scale = 0.85;

bool isProductSize(int actual, int logical)
{
    return std::abs(actual - static_cast<int>(logical * scale + 0.5)) <= 1;
}
} // namespace

TEST(Vst3Editor, ControllerGivesTheProductsResizableEditorWithinItsLimits)
{
    Vst3Module module(VARNOK_VST3_BUNDLE);
    ASSERT_TRUE(module.error().empty()) << module.error();
    vst3_host::Vst3Effect effect(*module.factory(), Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo);
    ASSERT_TRUE(effect.error().empty()) << effect.error();

    auto view = effect.createEditorView();
    ASSERT_NE(view, nullptr) << effect.error();
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);

    // A fresh instance opens at the minimum size; the framework's generic editor is a narrow
    // list of parameters that no limits hold.
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultTrue);
    EXPECT_TRUE(isProductSize(size.getWidth(), minimumWidth)) << size.getWidth();
    EXPECT_TRUE(isProductSize(size.getHeight(), minimumHeight)) << size.getHeight();
    EXPECT_EQ(view->canResize(), kResultTrue);

    ViewRect huge{0, 0, 10000, 10000};
    ASSERT_EQ(view->checkSizeConstraint(&huge), kResultTrue);
    EXPECT_TRUE(isProductSize(huge.getWidth(), maximumWidth)) << huge.getWidth();
    EXPECT_TRUE(isProductSize(huge.getHeight(), maximumHeight)) << huge.getHeight();

    ViewRect tiny{0, 0, 100, 100};
    ASSERT_EQ(view->checkSizeConstraint(&tiny), kResultTrue);
    EXPECT_TRUE(isProductSize(tiny.getWidth(), minimumWidth)) << tiny.getWidth();
    EXPECT_TRUE(isProductSize(tiny.getHeight(), minimumHeight)) << tiny.getHeight();
}
