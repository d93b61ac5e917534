// The product's editor in a real window, as a host or the standalone build opens it: at its saved
// size, with a load error that happened before it opened shown in its alert layer, closed with a
// real click; and the editor-shot program writing its picture under the same display.

#include "EditorShellFixture.h"

#include "DesktopWindows.h"
#include "MessageLoop.h"
#include "PixelProbe.h"
#include "RealMouse.h"
#include "ScreenCapture.h"
#include "ScreenPixels.h"
#include "Screenshots.h"
#include "SpecialFiles.h"

#include <cmath>
#include <filesystem>
#include <optional>
#include <utility>

using editor_tests::EditorShellTest;
using editor_tests::sizeRecord;
using editor_tests::stateWithGuiStateVersion;

namespace
{
// Key of the stored editor size, a binary record of version, body length, width and height that
// sizeRecord writes and storedSize reads back.
const juce::Identifier guiSize("guiSize");
// Colours expected in the pictures: panel for the alert box, the About page and the Simple page's
// right half, page for its left half.
const juce::Colour panel(0xff23363e);
const juce::Colour page(0xff15242a);

// Screen pixels, not logical units: the editor is drawn at 0.85, and both the captures and the
// real mouse work in pixels.
juce::Point<int> physicalPoint(const juce::Component& component, juce::Point<int> local)
{
    return testkit::screenPixelPosition(component, local);
}

juce::Rectangle<int> physicalBounds(const juce::Component& component)
{
    return testkit::screenPixelBounds(component);
}

// Where a point of a component lands in a capture of the whole editor.
juce::Point<int> inCapture(const juce::Component& editorShown, const juce::Component& component, juce::Point<int> local)
{
    // Both positions are screen pixels, so their difference counts from the top left corner of a
    // capture that starts at the editor's own corner.
    return physicalPoint(component, local) - physicalBounds(editorShown).getTopLeft();
}

juce::Rectangle<int> areaInCapture(const juce::Component& editorShown, const juce::Component& component)
{
    return physicalBounds(component) - physicalBounds(editorShown).getTopLeft();
}

// True at the last step of the fade. Colours compared earlier would meet a layer that is still
// partly transparent.
bool alertFadedIn(PluginEditor& shown)
{
    return shown.getAlertModalHost().getAnimationStep() == varnok_audio::ModalHost::fadeSteps;
}

// Bright pixels (texts, slider fills, the logo): a picture with content, not a blank window.
int contentPixels(const juce::Image& image)
{
    return testkit::countPixels(image, image.getBounds(), [](juce::Colour c) { return c.getBrightness() > 0.5f; });
}

struct ProgramRun
{
    // Stays -1 when the program does not start or does not finish in time, which matches neither
    // the 0 nor the 2 the tests expect.
    int exitCode = -1;
    juce::String output;
};

// Removed with what it holds, devices and pipes included.
struct ScratchFolder
{
    // createTempFile only picks an unused name, so the folder has to be made here. Members are set
    // up before the constructor's body runs, so path is ready although it is declared last.
    ScratchFolder() { path.createDirectory(); }
    ~ScratchFolder() { path.deleteRecursively(); }
    const juce::File path = juce::File::createTempFile("");
};

ProgramRun runEditorShot(const juce::StringArray& arguments)
{
    juce::ChildProcess child;
    juce::StringArray command{VARNOK_EDITOR_SHOT};
    command.addArray(arguments);
    ProgramRun run;
    if (! child.start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;
    // Reading comes before waiting: it goes on until the program closes its output, so a full pipe
    // cannot hold the program up. The 60 seconds below count from that point.
    run.output = child.readAllProcessOutput();
    if (child.waitForProcessToFinish(60000))
        run.exitCode = static_cast<int>(child.getExitCode());
    return run;
}
} // namespace

TEST_F(EditorShellTest, OpensOnScreenAtItsSavedSizeWithTheParkedLoadErrorOnTop)
{
    // The size is stored before the bad state is loaded, so finding 1200 by 900 further down also
    // shows that the refused block left the stored size alone.
    guiValue(guiSize).setValue(juce::var(sizeRecord({1200, 900})));
    loadState(stateWithGuiStateVersion(1));
    auto& shown = open();
    ASSERT_TRUE(testkit::showOnDesktop(shown, {0, 0}));
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return alertFadedIn(shown); }, "the alert's fade-in"));

    EXPECT_EQ(shown.getWidth(), 1200);
    EXPECT_EQ(shown.getHeight(), 900);
    auto* alert = shown.getAlertModalHost().getContent().get();
    ASSERT_NE(alert, nullptr);
    const auto onAlert = inCapture(shown, *alert, {10, 10});
    // Everything else lies under the layer's 80 % black (here the Simple page's empty top corner).
    const auto dimmed = inCapture(shown, shown, {20, 90});
    // A fifth of each channel is left: red 21, green 36 and blue 42 become about 4, 7 and 8.
    const auto dimmedPage = page.interpolatedWith(juce::Colours::black, 0.8f);
    juce::Image screen;
    // EXPECT rather than ASSERT, so that after a timeout the test still goes on to the screenshot
    // and checks the two points separately.
    EXPECT_TRUE(testkit::waitForScreen(
        shown,
        [&](const juce::Image& picture)
        {
            return testkit::pixelNear(picture, onAlert.x, onAlert.y, panel, 3) &&
                   testkit::pixelNear(picture, dimmed.x, dimmed.y, dimmedPage, 5);
        },
        "the alert over the dimmed editor", screen));
    testkit::saveScreenshot(screen);
    // Drawn at 0.85 of its logical size.
    EXPECT_NEAR(screen.getWidth(), 1020, 1);
    // 1200 times 0.85 is 1020 and 900 times 0.85 is 765; a pixel either way is left for rounding.
    EXPECT_NEAR(screen.getHeight(), 765, 1);
    EXPECT_TRUE(testkit::pixelNear(screen, onAlert.x, onAlert.y, panel, 3));
    EXPECT_TRUE(testkit::pixelNear(screen, dimmed.x, dimmed.y, dimmedPage, 5));

    // A real click on Close fades the layer out and uncovers the page.
    auto* close = alert->getChildComponent(alert->getNumChildComponents() - 1);
    // Close is looked up by position, as the alert's last child, so the test stops here if
    // something of another kind takes that place.
    ASSERT_NE(dynamic_cast<varnok_audio::SurfaceTextButton*>(close), nullptr);
    ASSERT_TRUE(testkit::moveMouseTo(physicalPoint(*close, close->getLocalBounds().getCentre())));
    // The pointer's move is handled by the message loop, so the press waits until the button has
    // seen it; pressing sooner could act on the old position.
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return close->isMouseOver(); }, "the pointer over Close"));
    ASSERT_TRUE(testkit::pressMouseButton());
    ASSERT_TRUE(testkit::releaseMouseButton());
    ASSERT_TRUE(
        testkit::runMessageLoopUntil([&] { return ! shown.getAlertModalHost().isVisible(); }, "the alert's hiding"));
    juce::Image uncovered;
    EXPECT_TRUE(testkit::waitForScreen(
        shown, [&](const juce::Image& picture) { return testkit::pixelNear(picture, dimmed.x, dimmed.y, page, 3); },
        "the page uncovered", uncovered));
}

TEST_F(EditorShellTest, FreshEditorOnScreenShowsBarPageAndSettingsStrip)
{
    auto& shown = open();
    ASSERT_TRUE(testkit::showOnDesktop(shown, {0, 0}));

    auto& content = contentOf(shown);
    // The Simple page's two halves at their empty top corners, and the strip's sliders below them.
    const auto left = inCapture(shown, *content.tabs, {20, 20});
    const auto right = inCapture(shown, *content.tabs, {content.tabs->getWidth() - 20, 20});
    const auto strip = areaInCapture(shown, content.globalSettings);
    const auto bar = areaInCapture(shown, *shown.getNavbar());
    juce::Image screen;
    EXPECT_TRUE(testkit::waitForScreen(
        shown,
        [&](const juce::Image& picture)
        {
            // The two colours alone would pass with an empty strip or bar, so both must also hold
            // bright pixels. 500 and 200 are lower bounds, not expected counts.
            return testkit::pixelNear(picture, left.x, left.y, page, 3) &&
                   testkit::pixelNear(picture, right.x, right.y, panel, 3) &&
                   contentPixels(picture.getClippedImage(strip)) > 500 &&
                   contentPixels(picture.getClippedImage(bar)) > 200;
        },
        "the page, the settings strip and the bar drawn", screen));
    testkit::saveScreenshot(screen);
    EXPECT_TRUE(testkit::pixelNear(screen, left.x, left.y, page, 3));
    EXPECT_TRUE(testkit::pixelNear(screen, right.x, right.y, panel, 3));
    EXPECT_GT(contentPixels(screen.getClippedImage(strip)), 500);
    EXPECT_GT(contentPixels(screen.getClippedImage(bar)), 200);
}

// At the 0.85 scale the window's whole physical pixels round some logical sizes by one (970 is
// 824.5 pixels wide); that rounding must not reach the stored size, or every reopening drifts.
TEST_F(EditorShellTest, StoredSizeSurvivesTheWindowsPixelRounding)
{
    // Reads the size out of the record, passing over version and body length. Without a binary
    // record it gives 0 by 0, which matches no case below.
    const auto storedSize = [&]
    {
        const auto record = guiValue(guiSize).getValue();
        if (record.getBinaryData() == nullptr)
            return std::pair<int, int>(0, 0);
        juce::MemoryInputStream in(*record.getBinaryData(), true);
        in.readInt();
        in.readInt();
        // Read on its own first: two readInt calls among the arguments of one call have no fixed
        // order, and width and height could change places.
        const int width = in.readInt();
        return std::pair<int, int>(width, in.readInt());
    };
    struct Case
    {
        const char* opening;
        int width;
        int height;
    };
    // Times 0.85, 970 by 710 is 824.5 by 603.5 pixels and 1001 by 733 is 850.85 by 623.05, so both
    // get rounded, while 1200 by 900 is exactly 1020 by 765. The fresh case has to come first,
    // because the cases share one processor and with it the stored size.
    for (const Case c : {Case{"fresh, at the minimum size", 970, 710}, Case{"at a stored odd size", 1001, 733},
                         Case{"at a size that maps to whole pixels", 1200, 900}})
    {
        SCOPED_TRACE(c.opening);
        if (c.width != 970)
            guiValue(guiSize).setValue(juce::var(sizeRecord({c.width, c.height})));
        // The test does not write the record again between openings, so a pixel lost at one of
        // them would carry over to the next and show up here.
        for (int reopening = 0; reopening < 3; ++reopening)
        {
            auto& shown = open();
            ASSERT_TRUE(testkit::showOnDesktop(shown, {0, 0}));
            EXPECT_TRUE(testkit::runMessageLoopUntil(
                [&]
                {
                    return std::abs(shown.getWidth() - c.width) <= 1 && std::abs(shown.getHeight() - c.height) <= 1 &&
                           storedSize() == std::make_pair(c.width, c.height);
                },
                "the editor at its size, and that size stored"));
            // A later store, of a rounded size say, would have come by now.
            ASSERT_TRUE(testkit::deliverChangeMessages());
            EXPECT_NEAR(shown.getWidth(), c.width, 1);
            EXPECT_NEAR(shown.getHeight(), c.height, 1);
            EXPECT_EQ(storedSize(), std::make_pair(c.width, c.height)) << "reopening " << reopening;
            close();
        }
    }

    // A real resize by more than the rounding is stored.
    auto& shown = open();
    ASSERT_TRUE(testkit::showOnDesktop(shown, {0, 0}));
    // The last case left 1200 by 900 stored, so this pair has to come from the resize. It is 935
    // by 680 pixels at 0.85, both whole, so rounding does not blur the exact comparison.
    shown.setSize(1100, 800);
    EXPECT_TRUE(
        testkit::runMessageLoopUntil([&] { return storedSize() == std::make_pair(1100, 800); }, "the new size stored"));
    EXPECT_EQ(storedSize(), std::make_pair(1100, 800));
}

TEST(EditorShot, WritesTheEditorOfASavedStateAtItsSizeAndPage)
{
    const juce::TemporaryFile stateFile(".state");
    // TemporaryFile picks a name and deletes the file at the end of the scope, but does not create
    // it: the PNG has to come from the program.
    const juce::TemporaryFile pngFile(".png");
    {
        VarnokTunerAudioProcessor processor;
        processor.guiState->getValue(guiSize).setValue(juce::var(sizeRecord({1200, 900})));
        processor.guiState->getValue(PluginEditorComponent::tabIndexKey).setValue(1);
        juce::MemoryBlock state;
        processor.getStateInformation(state);
        ASSERT_TRUE(stateFile.getFile().replaceWithData(state.getData(), state.getSize()));
    }

    const auto run =
        runEditorShot({"--state", stateFile.getFile().getFullPathName(), "--out", pngFile.getFile().getFullPathName()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto picture = juce::ImageFileFormat::loadFrom(pngFile.getFile());
    ASSERT_TRUE(picture.isValid());
    testkit::saveScreenshot(picture);
    // Logical size: the picture is not scaled by 0.85 as the screen captures are, which would make
    // it 1020 by 765.
    EXPECT_EQ(picture.getWidth(), 1200);
    EXPECT_EQ(picture.getHeight(), 900);
    EXPECT_GT(contentPixels(picture), 2000);
    // The Advanced page's own colour fills the pages.
    EXPECT_TRUE(testkit::pixelNear(picture, 600, 400, juce::Colour(0xff131d21), 2));
}

// Runs the program once per bad command line and wants exit code 2 from each, with no picture
// written and the special files still what they were.
TEST(EditorShot, RefusesBadArgumentsAndUnreadableStatesWithExitCodeTwo)
{
    const juce::TemporaryFile pngFile(".png");
    const juce::TemporaryFile emptyFile(".state");
    const juce::TemporaryFile hugeFile(".state");
    ASSERT_TRUE(emptyFile.getFile().create());
    ASSERT_TRUE(hugeFile.getFile().create());
    // One byte over the limit. resize_file sets the length without the test having to build that
    // much data in memory.
    std::filesystem::resize_file(hugeFile.getFile().getFullPathName().toStdString(),
                                 static_cast<std::uintmax_t>(VarnokTunerAudioProcessor::largestStateBytes + 1));
    const ScratchFolder folder;
    const auto scratch = folder.path.getFullPathName().toStdString();
    const juce::String fifo = testkit::makeFifo(scratch, "fifo");
    const juce::String socket = testkit::makeSocket(scratch, "socket");
    const juce::String device = testkit::nullDevice(scratch);

    const auto out = pngFile.getFile().getFullPathName();
    const auto empty = emptyFile.getFile().getFullPathName();
    const auto huge = hugeFile.getFile().getFullPathName();
    const juce::StringArray cases[] = {
        {},
        {"--state"},
        {"--out", out},
        {"--state", "/nonexistent/state.bin", "--out", out},
        {"--state", out, "--out", out, "--size", "12x"},
        {"--state", out, "--out", out, "--size", "0x100"},
        {"--state", out, "--out", out, "--tab", "-1"},
        // The help lists pages 0 to 2 and no others.
        {"--state", out, "--out", out, "--tab", "3"},
        {"--state", out, "--out", out, "--settle-ms", "soon"},
        {"--state", out, "--out", out, "--colour", "red"},
        // A state file holds a state: not nothing, not a device, a pipe or a socket, and no more
        // than any state the plug-in saves.
        {"--state", empty, "--out", out},
        {"--state", device, "--out", out},
        {"--state", "/dev/zero", "--out", out},
        {"--state", fifo, "--out", out},
        {"--state", socket, "--out", out},
        {"--state", huge, "--out", out},
    };
    // /dev/zero has no end and nobody writes to the FIFO, so a program that simply read them to
    // the end would not come back.
    for (const auto& arguments : cases)
    {
        const auto run = runEditorShot(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.joinIntoString(" ") << "\n" << run.output;
    }
    EXPECT_FALSE(pngFile.getFile().exists());
    EXPECT_EQ(testkit::fileTypeOf(fifo.toStdString()), S_IFIFO);
    EXPECT_EQ(testkit::fileTypeOf(device.toStdString()), S_IFCHR);
}

// What the help says of sizes and outputs: any size is clamped to the editor's limits, and a
// device or a FIFO is written in place (its reader gets the PNG) while a socket is refused; none
// of them is replaced.
TEST(EditorShot, ClampsAnySizeToTheEditorsLimitsAndWritesDevicesAndPipesInPlace)
{
    const juce::TemporaryFile stateFile(".state");
    {
        VarnokTunerAudioProcessor processor;
        juce::MemoryBlock state;
        processor.getStateInformation(state);
        ASSERT_TRUE(stateFile.getFile().replaceWithData(state.getData(), state.getSize()));
    }
    const auto statePath = stateFile.getFile().getFullPathName();
    const ScratchFolder folder;
    const auto scratch = folder.path.getFullPathName().toStdString();
    const auto pngPath = folder.path.getChildFile("shot.png").getFullPathName();

    struct Size
    {
        const char* asked;
        int width, height;
    };
    // Width and height are clamped separately: in the last case the width drops to 2200 while 1200
    // is within the limits and stays. That width is also beyond a 32-bit int, which ends at
    // 2147483647, so it must not wrap round.
    const Size sizes[] = {
        {"100x100", 970, 710},
        {"10001x10001", 2200, 1800},
        {"99999999999x1200", 2200, 1200},
    };
    for (const auto& size : sizes)
    {
        // The runs write to the same path. The expected heights are 710, 1800 and 1200, so a
        // picture left by the run before would not pass.
        const auto run =
            runEditorShot({"--state", statePath, "--out", pngPath, "--size", size.asked, "--settle-ms", "100"});
        ASSERT_EQ(run.exitCode, 0) << size.asked << "\n" << run.output;
        // Within a pixel: the window holds the editor in screen pixels at 0.85, so a size like
        // 970 comes back from the window as 969.
        const auto picture = juce::ImageFileFormat::loadFrom(juce::File(pngPath));
        EXPECT_NEAR(picture.getWidth(), size.width, 1) << size.asked;
        EXPECT_NEAR(picture.getHeight(), size.height, 1) << size.asked;
    }

    const auto fifo = testkit::makeFifo(scratch, "fifo");
    const auto socket = testkit::makeSocket(scratch, "socket");
    const auto device = testkit::nullDevice(scratch);
    {
        // The reader comes first: opening a FIFO for writing normally waits for a reader, and
        // runEditorShot does not return until the program has ended or timed out.
        testkit::FifoReader reader(fifo, 60000);
        const auto run = runEditorShot({"--state", statePath, "--out", juce::String(fifo), "--settle-ms", "100"});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        const auto bytes = reader.bytes();
        ASSERT_TRUE(bytes) << "nothing came through the FIFO";
        // A PNG starts with one non-text byte followed by these three letters.
        EXPECT_EQ(bytes->substr(1, 3), "PNG");
    }
    EXPECT_EQ(runEditorShot({"--state", statePath, "--out", juce::String(device), "--settle-ms", "100"}).exitCode, 0);
    const auto refused = runEditorShot({"--state", statePath, "--out", juce::String(socket), "--settle-ms", "100"});
    EXPECT_EQ(refused.exitCode, 2) << refused.output;
    EXPECT_TRUE(refused.output.contains("is a socket")) << refused.output;
    // Checked after the runs: a program that wrote a new file and moved it over the path would
    // have left a regular file here.
    EXPECT_EQ(testkit::fileTypeOf(fifo), S_IFIFO);
    EXPECT_EQ(testkit::fileTypeOf(socket), S_IFSOCK);
    EXPECT_EQ(testkit::fileTypeOf(device), S_IFCHR);
}

TEST_F(EditorShellTest, LogoClickOpensTheAboutPageOverTheEditor)
{
    auto& shown = open();
    ASSERT_TRUE(testkit::showOnDesktop(shown, {0, 0}));
    auto* bar = shown.getNavbar();
    ASSERT_NE(bar, nullptr);
    // Child 0 is a start value; the loop replaces it with the logo wherever that sits in the bar.
    // If there is none, the check after the loop stops the test before it clicks something else.
    auto* logo = bar->getChildComponent(0);
    for (int i = 0; i < bar->getNumChildComponents(); ++i)
        if (auto* clickable = dynamic_cast<varnok_audio::Navbar::ClickableSoftwareLogo*>(bar->getChildComponent(i)))
            logo = clickable;
    ASSERT_NE(dynamic_cast<varnok_audio::Navbar::ClickableSoftwareLogo*>(logo), nullptr);

    ASSERT_TRUE(testkit::moveMouseTo(physicalPoint(*logo, logo->getLocalBounds().getCentre())));
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return logo->isMouseOver(); }, "the pointer over the logo"));
    ASSERT_TRUE(testkit::pressMouseButton());
    ASSERT_TRUE(testkit::releaseMouseButton());
    ASSERT_TRUE(testkit::runMessageLoopUntil(
        [&] { return shown.getModalHost().getAnimationStep() == varnok_audio::ModalHost::fadeSteps; },
        "the About page's fade-in"));

    auto& about = *shown.getAboutScreen();
    EXPECT_EQ(shown.getModalHost().getContent().get(), &about);
    const auto corner = inCapture(shown, about, {5, 5});
    const auto aboutArea = areaInCapture(shown, about);
    juce::Image screen;
    EXPECT_TRUE(testkit::waitForScreen(
        shown,
        [&](const juce::Image& picture)
        {
            // The corner shows the page's background and the bright pixels its content; either
            // alone could pass with a half-drawn page.
            return testkit::pixelNear(picture, corner.x, corner.y, panel, 3) &&
                   contentPixels(picture.getClippedImage(aboutArea)) > 1000;
        },
        "the About page drawn", screen));
    testkit::saveScreenshot(screen);
    EXPECT_TRUE(testkit::pixelNear(screen, corner.x, corner.y, panel, 3));
    EXPECT_GT(contentPixels(screen.getClippedImage(aboutArea)), 1000);
}
