// A host that opens and closes projects loads and unloads the plug-in again and again: each
// instance must give back what it took, the editor's shared typefaces included, so that nothing
// is left for the framework's leak detector when the module goes (it reports in debug builds).

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdlib>

TEST(PluginReload, ThreeLoadsWithTheEditorOpenOnEveryPageLeaveNoLeakedObjects)
{
    // The sanitizer's own leak check is not what this asks: the framework's detector is.
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    juce::ChildProcess child;
    ASSERT_TRUE(child.start(juce::StringArray{VARNOK_RELOAD_CYCLES, VARNOK_VST3_BUNDLE},
                            juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    const auto output = child.readAllProcessOutput();
    ASSERT_TRUE(child.waitForProcessToFinish(180000)) << "the cycles did not end within 3 minutes";
    EXPECT_EQ(child.getExitCode(), 0u) << output;
    EXPECT_TRUE(output.contains("3 load, edit and unload cycles done")) << output;
    EXPECT_FALSE(output.contains("Leaked objects detected")) << output;
#ifdef NDEBUG
    GTEST_SKIP() << "the framework counts leaked objects in debug builds only; the cycles ran";
#endif
}
