// The standalone build as a user starts it: its own process on the test display, with a home
// folder whose settings file holds a state block that a real processor saved. The editor opens at
// the saved size, with its pages and settings strip, and a state that failed to load before the
// editor existed shows its alert over the whole editor.

#include "EditorLayout.h"
#include "PageDriver.h"
#include "ProcessWindows.h"

#include "PixelProbe.h"
#include "RealMouse.h"
#include "ScreenCapture.h"
#include "Screenshots.h"
#include "VarnokTunerAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace
{

using plugin_host_tests::layoutOf;
using plugin_host_tests::PageDriver;
using plugin_host_tests::pageRounds;
using plugin_host_tests::physical;

// The wrapper's window around the editor, in logical pixels: its own title bar (with the Options
// button) and resizable border, and the strip that says the input is muted, which it shows while
// input and output could feed back into each other. An editor of 1100 x 800 makes a window of
// 942 x 734 screen pixels: (1100 + 2 * 4) x (800 + 2 * 4 + 26 + 30), at 0.85.
constexpr int windowBorder = 4;
constexpr int titleBarHeight = 26;
constexpr int mutedInputNoticeHeight = 30;

const juce::Colour page(0xff15242a);
const juce::Colour alertPanel(0xff23363e);
const juce::Colour alertIcon(0xffff0000);
const juce::Colour sliderFill(0xffe3e3e3);
const juce::Colour sliderTrack(0xff8ea1ab);
const juce::Colour accent(0xff00f0ff);

struct ParameterSetting
{
    const char* id;
    float normalised;
};

// Away from the defaults, so that a strip showing unbound sliders fails. In the strip's order.
const ParameterSetting stripSettings[] = {
    {"a4frequency", 0.75f}, {"pitchShift", 0.25f}, {"timeTolerance", 0.8f}, {"pitchTolerance", 0.2f}};

juce::RangedAudioParameter* parameterOf(juce::AudioProcessor& processor, const juce::String& id)
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
            ranged && ranged->getParameterID() == id)
            return ranged;
    return nullptr;
}

// A state block as the product saves it, at the given editor size, with the strip's parameters
// moved; their stored normalised values come back in the order of stripSettings.
juce::MemoryBlock savedState(juce::int32 width, juce::int32 height, std::vector<float>& storedValues)
{
    VarnokTunerAudioProcessor processor;
    plugin_host_tests::setEditorSize(processor, width, height);
    storedValues.clear();
    for (const auto& setting : stripSettings)
    {
        auto* parameter = parameterOf(processor, setting.id);
        if (parameter == nullptr)
            throw std::runtime_error(std::string("no parameter ") + setting.id);
        parameter->setValueNotifyingHost(setting.normalised);
        storedValues.push_back(parameter->getValue());
    }
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    return state;
}

// The strip parameters' defaults, normalised, in the order of stripSettings.
std::vector<float> defaultStripValues()
{
    VarnokTunerAudioProcessor processor;
    std::vector<float> values;
    for (const auto& setting : stripSettings)
        if (auto* parameter = parameterOf(processor, setting.id))
            values.push_back(parameter->getDefaultValue());
    return values;
}

// The same block with the record of its third chunk (the graph data) claiming a newer version:
// the GUI state before it still loads, the graph data fails.
juce::MemoryBlock withNewerGraphData(const juce::MemoryBlock& state)
{
    juce::MemoryBlock damaged(state);
    auto* bytes = static_cast<char*>(damaged.getData());
    const auto size = static_cast<juce::int64>(damaged.getSize());
    juce::int64 offset = 0;
    for (int chunk = 0; chunk < 2; ++chunk)
    {
        if (offset + 4 > size)
            throw std::runtime_error("state block too short");
        offset += 4 + static_cast<juce::int64>(juce::ByteOrder::littleEndianInt(bytes + offset));
    }
    if (offset + 8 > size)
        throw std::runtime_error("state block too short");
    const auto newer = juce::ByteOrder::swapIfBigEndian(static_cast<juce::uint32>(1000));
    std::memcpy(bytes + offset + 4, &newer, 4);
    return damaged;
}

// A home folder of its own for one start of the program: the wrapper's settings file under
// ~/.config, where it keeps the plug-in state, and the maker's application data beside it.
class StandaloneHome
{
public:
    StandaloneHome()
        : folder(
              juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("standalone-home", ""))
    {
        folder.getChildFile(".config").createDirectory();
    }
    ~StandaloneHome() { folder.deleteRecursively(); }
    StandaloneHome(const StandaloneHome&) = delete;
    StandaloneHome& operator=(const StandaloneHome&) = delete;

    // As the wrapper's own options name it: "~/.config/<product>.settings", XML.
    juce::File settingsFile() const { return folder.getChildFile(".config").getChildFile("VarnokTuner.settings"); }

    bool storePluginState(const juce::MemoryBlock& state) const
    {
        juce::PropertiesFile settings(settingsFile(), juce::PropertiesFile::Options());
        settings.setValue("filterState", state.toBase64Encoding());
        return settings.save();
    }

    const juce::File folder;
};

// The standalone program started in the home folder, on the test display, its output kept in a
// file; ended with SIGTERM (SIGKILL when it does not go) and reaped, whatever the test did.
class StandaloneProgram
{
public:
    StandaloneProgram() = default;
    ~StandaloneProgram() { stop(); }
    StandaloneProgram(const StandaloneProgram&) = delete;
    StandaloneProgram& operator=(const StandaloneProgram&) = delete;

    testing::AssertionResult start(const StandaloneHome& home)
    {
        log = home.folder.getChildFile("standalone-output.txt");
        std::vector<std::string> variables;
        std::string sanitizerOptions;
        for (char** entry = environ; *entry != nullptr; ++entry)
        {
            const std::string variable(*entry);
            if (variable.rfind("ASAN_OPTIONS=", 0) == 0)
                sanitizerOptions = variable.substr(std::strlen("ASAN_OPTIONS="));
            else if (variable.rfind("HOME=", 0) != 0 && variable.rfind("XDG_CONFIG_HOME=", 0) != 0)
                variables.push_back(variable);
        }
        // Leaks reported at a clean exit are the framework's (the visual of every OpenGL context it
        // attaches) and Mesa's, whose driver is unloaded by then and so cannot be told apart; the
        // project suppresses both in its own programs. Memory errors are still reported.
        if (! checkLeaksAtExit)
            sanitizerOptions += (sanitizerOptions.empty() ? "" : ":") + std::string("detect_leaks=0");
        if (! sanitizerOptions.empty())
            variables.push_back("ASAN_OPTIONS=" + sanitizerOptions);
        variables.push_back("HOME=" + home.folder.getFullPathName().toStdString());
        variables.push_back("XDG_CONFIG_HOME=" + home.folder.getChildFile(".config").getFullPathName().toStdString());
        std::vector<char*> environment;
        for (auto& variable : variables)
            environment.push_back(variable.data());
        environment.push_back(nullptr);

        std::string program(VARNOK_STANDALONE);
        char* arguments[] = {program.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const auto logPath = log.getFullPathName().toStdString();
        posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        pid_t child = -1;
        const auto failed = posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environment.data());
        posix_spawn_file_actions_destroy(&actions);
        if (failed != 0)
            return testing::AssertionFailure() << "cannot start " << program << ": " << std::strerror(failed);
        pid = child;
        return testing::AssertionSuccess();
    }

    bool isRunning()
    {
        if (pid <= 0)
            return false;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
        {
            pid = -1;
            return false;
        }
        return true;
    }

    // True when the program went on SIGTERM within the time.
    bool stop(int timeoutMilliseconds = 5000)
    {
        if (pid <= 0)
            return true;
        kill(pid, SIGTERM);
        const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMilliseconds);
        while (juce::Time::getMillisecondCounter() < deadline)
        {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
            {
                pid = -1;
                return true;
            }
            juce::Thread::sleep(20);
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return false;
    }

    // Ends the program as Ctrl-C in its terminal does, through the application's own quit; the
    // exit status once it went within the time, nothing when it had to be killed.
    std::optional<int> quit(int timeoutMilliseconds)
    {
        if (pid <= 0)
            return {};
        kill(pid, SIGINT);
        const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMilliseconds);
        while (juce::Time::getMillisecondCounter() < deadline)
        {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
            {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            juce::Thread::sleep(20);
        }
        stop();
        return {};
    }

    int processId() const { return pid; }
    juce::String output() const { return log.loadFileAsString(); }

    // Off for a program that is ended by its own quit after OpenGL views were shown (see start).
    bool checkLeaksAtExit = true;

private:
    pid_t pid = -1;
    juce::File log;
};

// Waits for the program's window to show and keep its size for a while (the wrapper sizes it
// again once the editor is in it).
std::optional<juce::Rectangle<int>> settledWindowOf(StandaloneProgram& program, int timeoutMilliseconds = 20000)
{
    std::optional<juce::Rectangle<int>> last;
    int steadyPolls = 0;
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMilliseconds);
    while (juce::Time::getMillisecondCounter() < deadline && program.isRunning())
    {
        const auto now = plugin_host_tests::shownWindowOf(program.processId());
        steadyPolls = (now && now == last) ? steadyPolls + 1 : 0;
        last = now;
        if (steadyPolls >= 5)
            return last;
        juce::Thread::sleep(100);
    }
    return {};
}

// The editor's area inside the window, in screen pixels, from the wrapper's chrome around it.
juce::Rectangle<int> editorAreaOf(juce::Rectangle<int> window)
{
    const int left = physical(windowBorder);
    const int top = physical(windowBorder + titleBarHeight + mutedInputNoticeHeight);
    return {window.getX() + left, window.getY() + top, window.getWidth() - 2 * left,
            window.getBottom() - physical(windowBorder) - (window.getY() + top)};
}

// The pixels in the accent colour in the navigation bar along the top of a capture of the editor.
int accentPixelsInBar(const juce::Image& editor)
{
    const auto bar = editor.getClippedImage({0, 0, editor.getWidth(), physical(70)});
    return testkit::countPixels(bar, bar.getBounds(), testkit::near(accent, 30));
}

// One slider bar of the strip as drawn: where it runs and how far its light part reaches.
struct SliderBar
{
    int left = 0;
    int right = 0;
    int filledTo = 0;
    float fraction() const { return static_cast<float>(filledTo - left) / static_cast<float>(right - left); }
};

// The runs of bar colour along one row, each at least minimumLength long.
std::vector<SliderBar> barsAlongRow(const juce::Image& image, int y, int minimumLength)
{
    const auto isFill = testkit::near(sliderFill, 12);
    const auto isTrack = testkit::near(sliderTrack, 12);
    std::vector<SliderBar> bars;
    int x = 0;
    while (x < image.getWidth())
    {
        const auto colour = image.getPixelAt(x, y);
        if (! isFill(colour) && ! isTrack(colour))
        {
            ++x;
            continue;
        }
        SliderBar bar{x, x, x};
        while (x < image.getWidth() && (isFill(image.getPixelAt(x, y)) || isTrack(image.getPixelAt(x, y))))
        {
            if (isFill(image.getPixelAt(x, y)))
                bar.filledTo = x + 1;
            ++x;
        }
        bar.right = x;
        if (bar.right - bar.left >= minimumLength)
            bars.push_back(bar);
    }
    return bars;
}

// The four bars of the settings strip: the row of the strip with the most long runs, taken a
// few pixels into the bars, clear of their rounded ends and of the value text in their middle.
std::vector<SliderBar> stripBars(const juce::Image& strip)
{
    const int minimumLength = physical(100);
    for (int y = 0; y < strip.getHeight(); ++y)
        if (barsAlongRow(strip, y, minimumLength).size() == 4)
        {
            auto inside = barsAlongRow(strip, std::min(y + 3, strip.getHeight() - 1), minimumLength);
            return inside.size() == 4 ? inside : barsAlongRow(strip, y, minimumLength);
        }
    return {};
}

// The settings strip along the bottom of a capture of the editor, 120 high.
juce::Image stripOf(const juce::Image& editor)
{
    const int height = physical(120);
    return editor.getClippedImage({0, editor.getHeight() - height, editor.getWidth(), height});
}

class StandaloneOnScreen : public testing::Test
{
protected:
    void TearDown() override
    {
        // The processors made here set no scale; an editor in this process would have.
        juce::Desktop::getInstance().setGlobalScaleFactor(1.0f);
        if (program.processId() > 0)
        {
            EXPECT_TRUE(program.stop()) << "the standalone program ignored SIGTERM";
        }
    }

    // Starts the program on the state and waits for its window, then for the screen to show
    // what the condition wants in the editor's area while the window keeps its bounds.
    testing::AssertionResult open(const juce::MemoryBlock& state, const std::function<bool(const juce::Image&)>& ready)
    {
        if (! home.storePluginState(state))
            return testing::AssertionFailure() << "cannot write " << home.settingsFile().getFullPathName();
        // Away from the window, so that no control shows its hover colour.
        if (auto moved = testkit::moveMouseTo({0, 0}); ! moved)
            return moved;
        if (auto started = program.start(home); ! started)
            return started;
        const auto shown = settledWindowOf(program);
        if (! shown)
            return testing::AssertionFailure() << "no window shown; its output:\n" << program.output();
        window = *shown;
        // As patient as the kit's waits: a loaded machine draws the first picture late.
        const auto deadline = juce::Time::getMillisecondCounter() + 30000u;
        do
        {
            editor = testkit::captureScreen(editorAreaOf(window));
            const auto now = plugin_host_tests::shownWindowOf(program.processId());
            if (editor.isValid() && now == window && ready(editor))
                return testing::AssertionSuccess();
            if (now)
                window = *now;
            juce::Thread::sleep(100);
        } while (juce::Time::getMillisecondCounter() < deadline && program.isRunning());
        testkit::saveScreenshot(testkit::captureScreen(window));
        return testing::AssertionFailure()
               << "the editor did not show as expected in " << window.toString() << "; its output:\n"
               << program.output();
    }

    StandaloneHome home;
    StandaloneProgram program;
    juce::Rectangle<int> window;
    juce::Image editor;
};

TEST_F(StandaloneOnScreen, OpensTheEditorAtItsSavedSizeWithPageAndBoundSettingsStrip)
{
    std::vector<float> stored;
    const auto state = savedState(1100, 800, stored);
    // Drawn whole: the strip's bars, and the selected tab, which fades into the accent colour.
    ASSERT_TRUE(open(state, [](const juce::Image& shown)
                     { return stripBars(stripOf(shown)).size() == 4 && accentPixelsInBar(shown) > 50; }));
    testkit::saveScreenshot(testkit::captureScreen(window));

    // The editor's 1100 x 800 at 0.85, inside the wrapper's border, title bar and notice.
    EXPECT_NEAR(window.getWidth(), physical(1100 + 2 * windowBorder), 2) << window.toString();
    EXPECT_NEAR(window.getHeight(), physical(800 + 2 * windowBorder + titleBarHeight + mutedInputNoticeHeight), 2)
        << window.toString();
    EXPECT_NEAR(editor.getWidth(), physical(1100), 2);
    EXPECT_NEAR(editor.getHeight(), physical(800), 2);

    // The navigation bar along the top, its selected tab ("Simple") in the accent colour.
    const auto bar = editor.getClippedImage({0, 0, editor.getWidth(), physical(70)});
    EXPECT_GT(accentPixelsInBar(editor), 50);
    EXPECT_GT(testkit::countPixels(bar, bar.getBounds(), [](juce::Colour c) { return c.getBrightness() > 0.8f; }), 200);

    // The Simple page's colour in its left half, clear of the keyboard panel, below the bar (70 high).
    EXPECT_TRUE(testkit::pixelNear(editor, physical(30), physical(70 + 30), page, 3));

    // Four bars in the strip at the bottom, the tuning pair from x 50 and the tolerance pair
    // ending at 50 before the right edge, each lit as far as its parameter's stored value.
    const auto bars = stripBars(stripOf(editor));
    ASSERT_EQ(bars.size(), 4u);
    EXPECT_NEAR(bars.front().left, physical(50), 3);
    EXPECT_NEAR(bars.back().right, physical(1100 - 50), 3);
    for (size_t k = 0; k < bars.size(); ++k)
        EXPECT_NEAR(bars[k].fraction(), stored[k], 0.03f) << stripSettings[k].id;
}

TEST_F(StandaloneOnScreen, ShowsTheAlertOfAStateThatFailedBeforeTheEditorOpened)
{
    std::vector<float> stored;
    const auto state = withNewerGraphData(savedState(1100, 800, stored));
    const auto isIcon = testkit::near(alertIcon, 40);
    // The alert layer fades in over about 160 ms: wait until the icon is fully red.
    ASSERT_TRUE(open(state, [&](const juce::Image& shown)
                     { return testkit::countPixels(shown, shown.getBounds(), testkit::near(alertIcon, 8)) > 200; }));
    testkit::saveScreenshot(testkit::captureScreen(window));

    // The GUI state came before the failed chunk, so the saved size still holds.
    EXPECT_NEAR(editor.getWidth(), physical(1100), 2);
    EXPECT_NEAR(editor.getHeight(), physical(800), 2);

    // The alert's panel (390 wide) with its red icon near the middle of the editor, and the rest
    // of the editor under the layer's 80 % black.
    const auto icon = testkit::boundsOfPixels(editor, isIcon);
    ASSERT_FALSE(icon.isEmpty());
    EXPECT_NEAR(icon.getWidth(), physical(50), 6);
    const auto panelLeft = (editor.getWidth() - physical(390)) / 2;
    EXPECT_NEAR(icon.getX(), panelLeft + physical(20), 6);
    EXPECT_TRUE(testkit::pixelNear(editor, icon.getX() - physical(10), icon.getBottom() + physical(5), alertPanel, 3));
    // On the Simple page's own background, above its keyboard panel.
    const juce::Point<int> dimmed(physical(30), physical(70 + 30));
    EXPECT_TRUE(testkit::pixelNear(editor, dimmed.x, dimmed.y, page.interpolatedWith(juce::Colours::black, 0.8f), 5));
    // The strip under the layer: no bar keeps its own light colour.
    const auto strip = stripOf(editor);
    EXPECT_EQ(testkit::countPixels(strip, strip.getBounds(), testkit::near(sliderFill, 12)), 0);

    // A real click on Close (the wide light button, centred under the text) uncovers the editor,
    // whose strip shows the defaults that the failed load went back to.
    std::vector<int> buttonRows;
    for (int y = 0; y < editor.getHeight(); ++y)
        if (testkit::countPixels(editor, {0, y, editor.getWidth(), 1}, testkit::near(sliderFill, 12)) > physical(300))
            buttonRows.push_back(y);
    ASSERT_FALSE(buttonRows.empty());
    const auto area = editorAreaOf(window);
    const juce::Point<int> close(area.getCentreX(), area.getY() + buttonRows[buttonRows.size() / 2]);
    ASSERT_TRUE(testkit::moveMouseTo(close));
    // The program is another process, which shows nothing of the motion: a moment before the press.
    juce::Thread::sleep(100);
    ASSERT_TRUE(testkit::pressMouseButton());
    ASSERT_TRUE(testkit::releaseMouseButton());

    const auto defaults = defaultStripValues();
    std::vector<SliderBar> bars;
    const auto deadline = juce::Time::getMillisecondCounter() + 10000u;
    do
    {
        juce::Thread::sleep(100);
        const auto uncovered = testkit::captureScreen(area);
        bars = stripBars(stripOf(uncovered));
        if (bars.size() == 4)
        {
            editor = uncovered;
            break;
        }
    } while (juce::Time::getMillisecondCounter() < deadline);
    ASSERT_EQ(bars.size(), 4u) << "the alert did not go";
    EXPECT_TRUE(testkit::pixelNear(editor, dimmed.x, dimmed.y, page, 3));
    EXPECT_EQ(testkit::countPixels(editor, editor.getBounds(), testkit::near(alertIcon, 40)), 0);
    ASSERT_EQ(defaults.size(), bars.size());
    for (size_t k = 0; k < bars.size(); ++k)
        EXPECT_NEAR(bars[k].fraction(), defaults[k], 0.03f) << stripSettings[k].id;
}

class StandalonePageRoundTrip : public StandaloneOnScreen
{
};

TEST_F(StandalonePageRoundTrip, NoteEditorLeavesThePagesAndTheAboutPageWholeAndTheProgramQuitsCleanly)
{
    std::vector<float> stored;
    const auto state = savedState(1100, 800, stored);
    const auto layout = layoutOf(1100, 800);
    program.checkLeaksAtExit = false;
    ASSERT_TRUE(open(state, [](const juce::Image& shown) { return stripBars(stripOf(shown)).size() == 4; }));

    PageDriver driver(layout, {editorAreaOf(window),
                               [&](int milliseconds)
                               {
                                   juce::Thread::sleep(milliseconds);
                                   return program.isRunning();
                               },
                               [&] { return ! plugin_host_tests::shownChildWindowsOf(program.processId()).empty(); },
                               [&] { return "its output:\n" + program.output(); }});
    ASSERT_TRUE(driver.roundTrips(pageRounds()));
    ASSERT_TRUE(driver.screenshotEachPage());
    driver.reportInputs();

    const auto status = program.quit(60000);
    const auto output = program.output();
    ASSERT_TRUE(status.has_value()) << "the program did not quit on SIGINT; its output:\n" << output;
    EXPECT_EQ(*status, 0) << output;
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
        EXPECT_FALSE(output.contains(report)) << output;
}

} // namespace
