#include "AnimationBase.h"
#include "DesktopWindows.h"
#include "GLShaderProgram.h"
#include "GLTestView.h"
#include "MessageLoop.h"
#include "MultisamplingLevel.h"
#include "OpenGLHandle.h"
#include "PixelProbe.h"
#include "ScreenCapture.h"
#include "ScreenPixels.h"
#include "Screenshots.h"
#include "Settling.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using namespace varnok_audio;
using namespace graphview_test;
using namespace juce::gl;

const juce::Colour viewBackground(0xff15242a);
const juce::Colour firstColour(0xffe04040);
const juce::Colour secondColour(0xff40c040);

// What the states of a test saw of their own lives. Touched only inside frames and at context
// close, like the states themselves.
struct Journal
{
    std::vector<std::string> events;
    int made = 0;
    int released = 0;
    int releasedOutsideTheirContext = 0;
    int releasedOnTheMessageThread = 0;
};

// A layer's GL resources: one buffer, made in the state's context and released in it.
struct CountingState
{
    CountingState(Journal& journalToUse, const std::string& nameToUse) : journal(journalToUse), name(nameToUse)
    {
        context = juce::OpenGLContext::getCurrentContext();
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        ++journal.made;
        journal.events.push_back("made " + name);
    }

    ~CountingState()
    {
        // The buffer only exists for GL in the context that made it.
        const bool inItsContext = juce::OpenGLContext::getCurrentContext() == context && context != nullptr &&
                                  context->isActive() && glIsBuffer(buffer) == GL_TRUE;
        glDeleteBuffers(1, &buffer);
        ++journal.released;
        journal.releasedOutsideTheirContext += inItsContext ? 0 : 1;
        journal.releasedOnTheMessageThread += juce::MessageManager::getInstance()->isThisTheMessageThread() ? 1 : 0;
        journal.events.push_back("released " + name);
    }

    Journal& journal;
    std::string name;
    juce::OpenGLContext* context = nullptr;
    GLuint buffer = 0;
};

struct StateLayer : ClearLayer
{
    StateLayer(OpenGLComponent& view, juce::Colour colourToUse, Journal& journal, const std::string& name)
        : ClearLayer(view, colourToUse), glState(view, journal, name)
    {
    }
    void renderOpenGL() override
    {
        framesWithState += glState.get() != nullptr ? 1 : 0;
        ClearLayer::renderOpenGL();
    }

    OpenGLHandle<CountingState> glState;
    int framesWithState = 0;
};

bool screenShows(const juce::Component& component, juce::Point<int> spot, juce::Colour expected)
{
    const auto picture = testkit::captureOnScreen(component);
    return picture.isValid() && testkit::pixelNear(picture, spot.x, spot.y, expected, 2);
}

// Kept for one case only, however the case ends: later tests measure the screen at scale 1.
struct ScopedDesktopScale
{
    explicit ScopedDesktopScale(float scale) { juce::Desktop::getInstance().setGlobalScaleFactor(scale); }
    ~ScopedDesktopScale() { juce::Desktop::getInstance().setGlobalScaleFactor(1.0f); }
};

// Spots of the picture (in screen pixels of the view) that show each part of a two-layer view.
struct Probe
{
    juce::Point<int> spot;
    juce::Colour colour;
};

// Every layer is drawn in its own box, scaled by the rendering scale and flipped to GL's
// bottom-left origin; a later layer lies above an earlier one, and nothing spills out of a box.
TEST(OpenGLView, LayersFillExactlyTheirComputedBoxes)
{
    struct Case
    {
        float scale;
    };
    for (const auto c : {Case{1.0f}, Case{2.0f}})
    {
        SCOPED_TRACE("rendering scale " + std::to_string(c.scale));
        const ScopedDesktopScale desktopScale(c.scale);
        {
            TestView view(viewBackground, 640, 400);
            auto first = std::make_shared<ClearLayer>(view, firstColour);
            auto second = std::make_shared<ClearLayer>(view, secondColour);
            // At scale 2 the first box is (200, 160, 1000, 600) in GL's window coordinates.
            first->setBounds(100, 20, 500, 300);
            second->setBounds(450, 250, 150, 120);
            view.addOpenGLChild(first);
            view.addOpenGLChild(second);
            ASSERT_TRUE(showView(view, {60, 60}));
            double renderingScale = 0.0;
            ASSERT_TRUE(runInFrame(view, [&] { renderingScale = view.openGLContext.getRenderingScale(); }));
            EXPECT_EQ(renderingScale, c.scale);
            // The kit's screen bounds leave the desktop's scale factor out: scaled here.
            const auto onScreen = (view.getScreenBounds().toFloat() * c.scale).toNearestInt();
            ASSERT_TRUE(testkit::runMessageLoopUntil(
                [&] { return testkit::pixelNear(testkit::captureScreen(onScreen), 20, 20, viewBackground); }));
            ASSERT_TRUE(drawFrames(view, 2));

            const auto picture = testkit::captureScreen(onScreen);
            const auto s = static_cast<int>(c.scale);
            const juce::Rectangle<int> firstBox(100 * s, 20 * s, 500 * s, 300 * s);
            const juce::Rectangle<int> secondBox(450 * s, 250 * s, 150 * s, 120 * s);
            const auto overlap = firstBox.getIntersection(secondBox);
            EXPECT_EQ(picture.getBounds(), juce::Rectangle<int>(640 * s, 400 * s));
            EXPECT_EQ(testkit::boundsOfPixels(picture, testkit::near(secondColour)), secondBox);
            EXPECT_EQ(testkit::countPixels(picture, picture.getBounds(), testkit::near(secondColour)),
                      secondBox.getWidth() * secondBox.getHeight());
            EXPECT_EQ(testkit::boundsOfPixels(picture, testkit::near(firstColour)), firstBox);
            EXPECT_EQ(testkit::countPixels(picture, picture.getBounds(), testkit::near(firstColour)),
                      firstBox.getWidth() * firstBox.getHeight() - overlap.getWidth() * overlap.getHeight());
            EXPECT_EQ(testkit::countPixels(picture, picture.getBounds(), testkit::near(viewBackground)),
                      picture.getWidth() * picture.getHeight() - firstBox.getWidth() * firstBox.getHeight() -
                          secondBox.getWidth() * secondBox.getHeight() + overlap.getWidth() * overlap.getHeight());
            if (c.scale == 2.0f)
                testkit::saveScreenshot(picture);
        }
    }
}

// The context is the one the view asks for: OpenGL 3.2 or later, core profile, and multisampled
// with the most samples the display offers up to 8 (Mesa's software renderer offers 4).
TEST(OpenGLView, ContextIsCoreProfileWithTheBestOfferedMultisampling)
{
    TestView view(viewBackground);
    ASSERT_TRUE(showView(view));
    GLint major = 0, minor = 0, profile = 0, samples = -1;
    ASSERT_TRUE(runInFrame(view,
                           [&]
                           {
                               glGetIntegerv(GL_MAJOR_VERSION, &major);
                               glGetIntegerv(GL_MINOR_VERSION, &minor);
                               glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
                               glBindFramebuffer(GL_FRAMEBUFFER, 0);
                               glGetIntegerv(GL_SAMPLES, &samples);
                           }));
    EXPECT_GE(major * 10 + minor, 32);
    EXPECT_NE(profile & static_cast<GLint>(GL_CONTEXT_CORE_PROFILE_BIT), 0);
    const auto offered = findBestMultisamplingLevel(8);
    EXPECT_GT(offered, 0) << "the display offers no multisampled format";
    EXPECT_EQ(samples, offered);
    RecordProperty("multisampling", samples);
    testkit::saveScreenshot(testkit::captureOnScreen(view));
}

TEST(OpenGLView, StatesAreMadeOncePerContextAndReleasedInIt)
{
    Journal journal;
    TestView view(viewBackground);
    auto first = std::make_shared<StateLayer>(view, firstColour, journal, "first");
    auto second = std::make_shared<StateLayer>(view, secondColour, journal, "second");
    first->setBounds(20, 20, 100, 100);
    second->setBounds(200, 20, 100, 100);
    view.addOpenGLChild(first);
    view.addOpenGLChild(second);
    ASSERT_TRUE(showView(view));
    ASSERT_TRUE(drawFrames(view, 5));
    EXPECT_EQ(journal.events, (std::vector<std::string>{"made first", "made second"}));
    EXPECT_EQ(first->framesWithState, first->frames);

    view.suspendOpenGL();
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return view.isOpenGLSuspended(); }));
    EXPECT_EQ(journal.released, 2) << "a closed context takes its states with it";
    EXPECT_EQ(first->glState.get(), nullptr);

    view.resumeOpenGL();
    ASSERT_TRUE(drawFrames(view, 5));
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return screenShows(view, {70, 70}, firstColour); }));
    testkit::saveScreenshot(testkit::captureOnScreen(view));
    EXPECT_EQ(journal.events, (std::vector<std::string>{"made first", "made second", "released second",
                                                        "released first", "made first", "made second"}));
    EXPECT_EQ(journal.releasedOutsideTheirContext, 0);
}

TEST(OpenGLView, HandleDestroyedBeforeItsFirstFrameIsHarmless)
{
    Journal journal;
    TestView view(viewBackground);
    auto layer = std::make_shared<ClearLayer>(view, firstColour);
    layer->setBounds(50, 50, 100, 100);
    view.addOpenGLChild(layer);
    // Once before the view was ever shown, once between two frames of a live view.
    std::make_unique<OpenGLHandle<CountingState>>(view, journal, "never shown").reset();
    ASSERT_TRUE(showView(view));
    std::make_unique<OpenGLHandle<CountingState>>(view, journal, "between frames").reset();
    ASSERT_TRUE(drawFrames(view, 3));
    EXPECT_EQ(journal.made, 0);
    EXPECT_EQ(journal.released, 0);
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return screenShows(view, {100, 100}, firstColour); }));
    testkit::saveScreenshot(testkit::captureOnScreen(view));
}

// Its deletion waits for the render thread, even though the handle itself is gone at once.
TEST(OpenGLView, HandleDestroyedWhileItsStateLivesReleasesItAtTheNextFrame)
{
    Journal journal;
    TestView view(viewBackground);
    ASSERT_TRUE(showView(view));
    auto handle = std::make_unique<OpenGLHandle<CountingState>>(view, journal, "short-lived");
    ASSERT_TRUE(drawFrames(view));
    ASSERT_EQ(journal.made, 1);
    handle.reset();
    EXPECT_EQ(journal.released, 0);
    ASSERT_TRUE(drawFrames(view));
    EXPECT_EQ(journal.released, 1);
    EXPECT_EQ(journal.releasedOnTheMessageThread, 0);
    EXPECT_EQ(journal.releasedOutsideTheirContext, 0);
    testkit::saveScreenshot(testkit::captureOnScreen(view));
}

// Even a deletion still waiting for its frame is done in the state's own context, not dropped.
TEST(OpenGLView, DestroyedViewReleasesEveryStateInItsContext)
{
    Journal journal;
    std::unique_ptr<OpenGLHandle<CountingState>> kept, retired;
    {
        TestView view(viewBackground);
        kept = std::make_unique<OpenGLHandle<CountingState>>(view, journal, "kept");
        retired = std::make_unique<OpenGLHandle<CountingState>>(view, journal, "retired");
        ASSERT_TRUE(showView(view));
        ASSERT_TRUE(drawFrames(view));
        ASSERT_EQ(journal.made, 2);
        testkit::saveScreenshot(testkit::captureOnScreen(view));
        retired.reset();
        kept.reset();
    }
    EXPECT_EQ(journal.released, 2);
    EXPECT_EQ(journal.releasedOutsideTheirContext, 0);
}

// The snapshot is read back inside a normal frame, so suspending returns at once; the frozen
// picture matches the live one point for point and is opaque, even where the frame left alpha.
TEST(OpenGLView, SuspendedViewShowsAnOpaqueSnapshotOfItsLastFrame)
{
    const auto translucentBackground = viewBackground.withAlpha(static_cast<juce::uint8>(0x60));
    TestView view(translucentBackground);
    auto first = std::make_shared<ClearLayer>(view, firstColour);
    auto second = std::make_shared<ClearLayer>(view, secondColour.withAlpha(static_cast<juce::uint8>(0x80)));
    first->setBounds(30, 40, 120, 90);
    second->setBounds(220, 150, 150, 120);
    view.addOpenGLChild(first);
    view.addOpenGLChild(second);
    ASSERT_TRUE(showView(view));
    const Probe probes[] = {{{90, 85}, firstColour}, {{295, 210}, secondColour}, {{10, 280}, viewBackground}};
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return screenShows(view, probes[1].spot, probes[1].colour); }));
    const auto live = testkit::captureOnScreen(view);
    for (const auto& probe : probes)
        EXPECT_TRUE(testkit::pixelNear(live, probe.spot.x, probe.spot.y, probe.colour));

    view.suspendOpenGL();
    EXPECT_FALSE(view.isOpenGLSuspended()) << "suspending waited for the render thread";
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return view.isOpenGLSuspended(); }));
    EXPECT_FALSE(view.openGLContext.isAttached());
    const auto& snapshot = view.getSnapshot();
    ASSERT_EQ(snapshot.getBounds(), view.getLocalBounds());
    EXPECT_EQ(testkit::countPixels(snapshot, snapshot.getBounds(), [](juce::Colour p) { return p.getAlpha() < 255; }),
              0);

    juce::Image frozen;
    ASSERT_TRUE(testkit::waitForScreen(
        view,
        [&](const juce::Image& shown)
        {
            return std::all_of(std::begin(probes), std::end(probes),
                               [&](const Probe& probe)
                               { return testkit::pixelNear(shown, probe.spot.x, probe.spot.y, probe.colour); });
        },
        "the snapshot in place of the frames", frozen));
    testkit::saveScreenshot(frozen);
    for (const auto& probe : probes)
    {
        EXPECT_TRUE(testkit::pixelNear(frozen, probe.spot.x, probe.spot.y, probe.colour));
        EXPECT_TRUE(testkit::pixelNear(snapshot, probe.spot.x, probe.spot.y, probe.colour));
    }

    view.resumeOpenGL();
    EXPECT_FALSE(view.isOpenGLSuspended());
    EXPECT_TRUE(view.openGLContext.isAttached());
    second->colour = firstColour;
    EXPECT_TRUE(testkit::runMessageLoopUntil(
        [&]
        {
            view.repaintOpenGL();
            return screenShows(view, probes[1].spot, firstColour);
        }))
        << "the resumed view draws live frames again";
}

TEST(OpenGLView, NeverShownViewSuspendsAtOnce)
{
    TestView view(viewBackground);
    view.suspendOpenGL();
    EXPECT_TRUE(view.isOpenGLSuspended());
    EXPECT_TRUE(view.getSnapshot().isNull());
    const juce::Colour behind(0xffff00ff);
    const auto painted = testkit::snapshotOn(view, behind);
    EXPECT_EQ(testkit::countPixels(painted, painted.getBounds(), testkit::near(behind)),
              painted.getWidth() * painted.getHeight())
        << "a suspended view without a snapshot paints nothing";

    view.resumeOpenGL();
    EXPECT_FALSE(view.isOpenGLSuspended());
    ASSERT_TRUE(showView(view));
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return screenShows(view, {20, 20}, viewBackground); }));
    testkit::saveScreenshot(testkit::captureOnScreen(view));
}

// A state whose program does not build, in front of one that would build on it.
struct AttemptCounter
{
    explicit AttemptCounter(int& attempts) { ++attempts; }
};

struct BrokenProgramState : AttemptCounter
{
    BrokenProgramState(int& attempts, const char* vertex, const char* fragment)
        : AttemptCounter(attempts), program({vertex}, {-1}, {fragment}, {-1})
    {
    }
    GLShaderProgram program;
};

const char* const workingVertex =
    "#version 150\nin vec2 posIn;\nvoid main() { gl_Position = vec4(posIn, 0.0, 1.0); }\n";
const char* const workingFragment = "#version 150\nout vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n";

// Standard output of the test's own process, given back however the test ends.
class CapturedStdout
{
public:
    CapturedStdout() { testing::internal::CaptureStdout(); }
    ~CapturedStdout()
    {
        if (! taken)
            testing::internal::GetCapturedStdout();
    }
    std::string take()
    {
        taken = true;
        return testing::internal::GetCapturedStdout();
    }

private:
    bool taken = false;
};

int occurrences(const std::string& text, const std::string& line)
{
    int count = 0;
    for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++count;
    return count;
}

TEST(OpenGLView, BrokenShaderLeavesTheViewToItsClearColourAndIsLoggedOnce)
{
    struct Case
    {
        const char* what;
        const char* vertex;
        const char* fragment;
        const char* logged;
    };
    const Case cases[] = {
        {"a fragment shader that does not compile", workingVertex,
         "#version 150\nout vec4 fragColor;\nvoid main() { fragColor = undefinedThing; }\n",
         "OpenGL: shader compilation failed\n"},
        {"a program that does not link", workingVertex,
         "#version 150\nout vec4 fragColor;\nvoid notMain() { fragColor = vec4(1.0); }\n",
         "OpenGL: shader program link failed\n"},
    };
    const juce::Colour clearColour(0xff2050a0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CapturedStdout captured;
        int attempts = 0;
        Journal journal;
        std::string output;
        {
            TestView view(viewBackground);
            view.setClearColour(clearColour);
            OpenGLHandle<BrokenProgramState> programs(view, attempts, c.vertex, c.fragment);
            auto layer = std::make_shared<StateLayer>(view, firstColour, journal, "after the programs");
            layer->setBounds(50, 50, 200, 150);
            view.addOpenGLChild(layer);
            ASSERT_TRUE(testkit::showOnDesktop(view, {100, 100}));
            ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return screenShows(view, {150, 120}, clearColour); }));
            // Ten frames asked for, each given time to run. A failed view counts no frame and runs
            // no job, so there is nothing to wait for; on a slow machine fewer may run, which can
            // hide a retry but never fail a sound view.
            for (int i = 0; i < 10; ++i)
            {
                view.repaintOpenGL();
                testkit::runMessageLoopFor(30);
            }
            EXPECT_EQ(attempts, 1) << "tried again in later frames";
            EXPECT_EQ(journal.made, 0) << "a state after the failed one was made";
            EXPECT_EQ(layer->frames, 0);
            EXPECT_EQ(view.frames, 0);
            const auto picture = testkit::captureOnScreen(view);
            EXPECT_EQ(testkit::countPixels(picture, picture.getBounds(), testkit::near(clearColour)),
                      picture.getWidth() * picture.getHeight());
            testkit::saveScreenshot(picture);

            // Frames still run, showing the clear colour; a new context tries once more.
            view.suspendOpenGL();
            ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return view.isOpenGLSuspended(); }));
            EXPECT_TRUE(testkit::pixelNear(view.getSnapshot(), 150, 120, clearColour));
            view.resumeOpenGL();
            ASSERT_TRUE(testkit::runMessageLoopUntil(
                [&]
                {
                    view.repaintOpenGL();
                    return attempts == 2;
                }));
            // Time for later frames to try a third time; nothing shows that they ran (see above).
            testkit::runMessageLoopFor(100);
            EXPECT_EQ(attempts, 2);
            output = captured.take();
        }
        EXPECT_EQ(occurrences(output, c.logged), 1) << output;
    }
}

struct ThrowingLayer : ClearLayer
{
    using ClearLayer::ClearLayer;
    void renderOpenGL() override
    {
        ++attempts;
        throw std::runtime_error("a layer failed to draw");
    }
    int attempts = 0;
};

// A layer that throws is left out for the rest of its context, a job that throws is dropped; the
// rest of the view goes on.
TEST(OpenGLView, ThrowingLayerAndJobAreContainedAndLoggedOnce)
{
    CapturedStdout captured;
    std::string output;
    {
        TestView view(viewBackground);
        auto throwing = std::make_shared<ThrowingLayer>(view, firstColour);
        auto drawn = std::make_shared<ClearLayer>(view, secondColour);
        throwing->setBounds(20, 20, 100, 100);
        drawn->setBounds(200, 20, 100, 100);
        view.addOpenGLChild(throwing);
        view.addOpenGLChild(drawn);
        ASSERT_TRUE(showView(view));
        ASSERT_TRUE(drawFrames(view, 5));
        EXPECT_EQ(throwing->attempts, 1);
        EXPECT_GE(drawn->frames, 5);

        bool laterJobRan = false;
        for (int i = 0; i < 3; ++i)
            view.queueOpenGLTask([] { throw std::runtime_error("a job failed"); });
        ASSERT_TRUE(runInFrame(view, [&] { laterJobRan = true; }));
        EXPECT_TRUE(laterJobRan);

        ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return screenShows(view, {250, 70}, secondColour); }));
        const auto picture = testkit::captureOnScreen(view);
        EXPECT_TRUE(testkit::pixelNear(picture, 70, 70, viewBackground));
        testkit::saveScreenshot(picture);
        output = captured.take();
    }
    EXPECT_EQ(occurrences(output, "a layer failed to draw\n"), 1) << output;
    EXPECT_EQ(occurrences(output, "a job failed\n"), 1) << output;
}

// A layer's animation ticks ask the hosting view for frames; a repaint of the layer itself would
// never reach the OpenGL picture.
struct PulsingLayer : AnimationBase<OpenGLChildComponent>
{
    explicit PulsingLayer(OpenGLComponent& view) : OpenGLChildComponent(view) {}
    bool advanceFrame() override
    {
        if (ticksLeft <= 0)
            return false;
        --ticksLeft;
        return true;
    }
    void renderOpenGL() override
    {
        clearWith(firstColour);
        ++frames;
    }
    int ticksLeft = 0;
    int frames = 0;
};

TEST(OpenGLView, AnimatedLayerAsksItsViewForFrames)
{
    TestView view(viewBackground);
    auto layer = std::make_shared<PulsingLayer>(view);
    layer->setBounds(100, 100, 100, 50);
    view.addOpenGLChild(layer);
    ASSERT_TRUE(showView(view));
    // Counted in the layer's own animation ticks: each one could have asked for a frame.
    ASSERT_TRUE(testkit::runAnimationTicks(18));
    const auto idle = layer->frames;
    ASSERT_TRUE(testkit::runAnimationTicks(18));
    ASSERT_EQ(layer->frames, idle) << "frames came without being asked for";

    layer->ticksLeft = 10;
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return layer->ticksLeft == 0; }));
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return layer->frames - idle >= 3; }, "the frames it asked for"));
    EXPECT_GE(layer->frames - idle, 3);
    testkit::saveScreenshot(testkit::captureOnScreen(view));
}

// The render thread is shared by every context of the process and each of its frames holds the
// message-thread lock; handles come and go on the message thread meanwhile, and views are
// suspended and resumed, without any state being lost, made twice or released in another context.
TEST(OpenGLView, ThreadedHandlesComeAndGoWhileTwoViewsDraw)
{
    Journal journal;
    TestView left(viewBackground, 300, 200), right(viewBackground, 300, 200);
    auto leftLayer = std::make_shared<ClearLayer>(left, firstColour);
    auto rightLayer = std::make_shared<ClearLayer>(right, secondColour);
    leftLayer->setBounds(10, 10, 100, 100);
    rightLayer->setBounds(10, 10, 100, 100);
    left.addOpenGLChild(leftLayer);
    right.addOpenGLChild(rightLayer);
    ASSERT_TRUE(showView(left, {50, 50}));
    ASSERT_TRUE(showView(right, {400, 50}));

    std::vector<std::unique_ptr<OpenGLHandle<CountingState>>> handles;
    juce::Random random(27);
    for (int step = 0; step < 150; ++step)
    {
        auto& view = random.nextBool() ? left : right;
        handles.push_back(std::make_unique<OpenGLHandle<CountingState>>(view, journal, "churn"));
        if (handles.size() > 6)
            handles.erase(handles.begin() + random.nextInt(static_cast<int>(handles.size())));
        if (step % 25 == 10)
            view.suspendOpenGL();
        if (step % 25 == 20)
        {
            left.resumeOpenGL();
            right.resumeOpenGL();
        }
        left.repaintOpenGL();
        right.repaintOpenGL();
        // The churn's pace, so that frames run in between; nothing waits on it.
        testkit::runMessageLoopFor(4);
    }
    left.resumeOpenGL();
    right.resumeOpenGL();
    handles.clear();
    ASSERT_TRUE(drawFrames(left, 2));
    ASSERT_TRUE(drawFrames(right, 2));
    EXPECT_GT(journal.made, 10);
    EXPECT_EQ(journal.released, journal.made);
    EXPECT_EQ(journal.releasedOutsideTheirContext, 0);
    testkit::saveScreenshot(testkit::captureScreen({0, 0, 800, 350}));
}

} // namespace
