/*
 * Exercises the modal layer that darkens an editor, fades a content in under a title bar and
 * suspends the OpenGL views while it is up. Each test builds a Stage, shows a Page in one of its
 * two hosts and follows the fade by its step, from 0 up to 10. Some tests only call methods and
 * compare state; others put the stage on an X11 desktop and use real keys, clicks and screen
 * captures. Fades, change messages and input arrive through the message loop, so those tests run
 * it until a condition holds before judging the result.
 */
#include "DesktopWindows.h"
#include "GLTestView.h"
#include "MessageLoop.h"
#include "ModalHost.h"
#include "PixelProbe.h"
#include "RealKeyboard.h"
#include "RealMouse.h"
#include "ScreenCapture.h"
#include "Screenshots.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <memory>
#include <vector>

namespace
{
using namespace varnok_audio;
using graphview_test::ClearLayer;
using graphview_test::TestView;

// Each part of the picture has a colour of its own, so a single probed pixel tells which part drew
// it.
const juce::Colour stageColour(0xff4080c0);
const juce::Colour pageColour(0xffe0a040);
const juce::Colour viewColour(0xff30c060);
const juce::Colour layerColour(0xffc03090);

// What 0xcc000000 leaves of a colour beneath it.
juce::Colour darkened(juce::Colour c)
{
    // The alpha 0xcc is 204 of 255, or 0.8, so black at that strength leaves a fifth of each
    // channel: stageColour's 64, 128, 192 become about 13, 26, 38.
    return juce::Colour::fromFloatRGBA(c.getFloatRed() * 0.2f, c.getFloatGreen() * 0.2f, c.getFloatBlue() * 0.2f, 1.0f);
}

// Accepts a narrow band of dark blues around (23, 40, 46). The darkened stage, at about (13, 26,
// 38), lies outside it, so this tells the title bar from the darkened area next to it.
bool isTintedMesh(juce::Colour c)
{
    return c.getRed() >= 20 && c.getRed() <= 26 && c.getGreen() >= 35 && c.getGreen() <= 45 && c.getBlue() >= 41 &&
           c.getBlue() <= 52;
}

// Picks out the logo and the title text. pageColour has a brightness of 224 / 255 = 0.88 and would
// pass too, so the searched area must stay within the title bar.
bool isWhiteInk(juce::Colour c)
{
    return c.getBrightness() > 0.8f;
}

// A modal content that asks to be closed by its own change message, as the about screen does.
struct Page : juce::Component, juce::ChangeBroadcaster
{
    Page(int width, int height, const juce::String& name = {})
    {
        setName(name);
        setSize(width, height);
    }
    void paint(juce::Graphics& g) override { g.fillAll(pageColour); }
    void mouseDown(const juce::MouseEvent&) override { ++presses; }

    // Presses that reached the page itself, by which the click test tells a press on the content
    // from one taken elsewhere.
    int presses = 0;
};

// An editor stand-in: its own picture, optionally an OpenGL view over all of it, then the two
// modal layers, invisible, above everything, as the editor base adds them.
struct Stage : juce::Component
{
    explicit Stage(bool withOpenGLView, int width = 640, int height = 480)
    {
        if (withOpenGLView)
        {
            view = std::make_unique<TestView>(viewColour, width, height);
            auto layer = std::make_shared<ClearLayer>(*view, layerColour);
            // Covers x and y from 20 to 120, so (70, 70) is the layer's centre and (600, 40) shows
            // the plain view. The frozen view test probes both points.
            layer->setBounds(20, 20, 100, 100);
            view->addOpenGLChild(layer);
            addAndMakeVisible(*view);
        }
        addChildComponent(lower);
        addChildComponent(upper);
        setSize(width, height);
    }
    void paint(juce::Graphics& g) override { g.fillAll(stageColour); }
    // JUCE offers a key press to the focused component and then to its parents, so a key is
    // recorded here only if neither the content nor the host consumed it. Returning true ends its
    // journey.
    bool keyPressed(const juce::KeyPress& key) override
    {
        keysReachingStage.push_back(key.getKeyCode());
        return true;
    }

    // Declared before the hosts and so destroyed after them: a host that goes away with the stage
    // still finds the view alive.
    std::unique_ptr<TestView> view;
    ModalHost lower, upper;
    std::vector<int> keysReachingStage;
};

// Runs the message loop until the fade stands at exactly this step, and on failure names the step
// it reached. The tests use it for step 10, where a fade-in rests; a step on the way could go by
// between two checks.
testing::AssertionResult fadedTo(ModalHost& host, int step)
{
    if (testkit::runMessageLoopUntil([&] { return host.getAnimationStep() == step; }))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the fade stopped at step " << host.getAnimationStep() << ", not " << step;
}

// Waits for invisibility and not for step 0, because a host that has just been shown is visible
// while still at step 0.
testing::AssertionResult fullyHidden(ModalHost& host)
{
    if (testkit::runMessageLoopUntil([&] { return ! host.isVisible(); }))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the host is still on screen at step " << host.getAnimationStep();
}

// The framework keeps a component's alpha in eight bits.
bool sameAlpha(float actual, float expected)
{
    // Rounding to eight bits is off by at most half a step, and the extra millionth absorbs float
    // noise at that limit. An alpha of 0.1 sits right there: it is 25.5 in 255ths, so the stored
    // 25 or 26 differs by the full half step.
    return std::abs(actual - expected) <= 0.5f / 255.0f + 1.0e-6f;
}

// The timer is stopped so that each tick is the test's own.
TEST(ModalHost, FadesTenthByTenthAndLeavesTheScreenOnlyAtStepZero)
{
    Stage stage(false);
    auto& host = stage.lower;
    host.stopTimer();
    auto page = std::make_shared<Page>(200, 100);
    EXPECT_FALSE(host.isVisible());
    // The arguments are the content, the broadcaster whose change message closes the host, and
    // whether Escape or a press on the darkened area may close it. A Page can serve as both of the
    // first two.
    host.show(nullptr, page, true);
    EXPECT_FALSE(host.isVisible()) << "an empty content is ignored";
    EXPECT_EQ(host.getContent(), nullptr);

    host.show(page, page, true);
    EXPECT_TRUE(host.isVisible()) << "visible at once";
    EXPECT_EQ(host.getAnimationStep(), 0);
    EXPECT_TRUE(sameAlpha(host.getAlpha(), 0.0f));
    for (int step = 1; step <= 10; ++step)
    {
        EXPECT_FALSE(host.advanceFrame()) << "the alpha change repaints, not the animation base";
        EXPECT_TRUE(sameAlpha(host.getAlpha(), static_cast<float>(step) / 10.0f)) << "step " << step;
    }
    // One tick more than the fade needs: the step must stop at 10.
    host.advanceFrame();
    EXPECT_EQ(host.getAnimationStep(), 10);

    // This only turns the fade's direction. The component becomes invisible when a tick brings the
    // step down to 0, ten ticks from here.
    host.setVisible(false);
    EXPECT_TRUE(host.isVisible()) << "hiding fades out first";
    EXPECT_TRUE(sameAlpha(host.getAlpha(), 1.0f));
    for (int step = 9; step >= 1; --step)
    {
        host.advanceFrame();
        EXPECT_TRUE(host.isVisible());
        EXPECT_TRUE(sameAlpha(host.getAlpha(), static_cast<float>(step) / 10.0f)) << "step " << step;
    }
    host.advanceFrame();
    EXPECT_EQ(host.getAnimationStep(), 0);
    EXPECT_FALSE(host.isVisible());
    // The tick that reaches step 0 hides the component without setting the alpha again, so the
    // value of step 1 remains.
    EXPECT_TRUE(sameAlpha(host.getAlpha(), 0.1f)) << "the alpha stays at one tenth";
    host.advanceFrame();
    EXPECT_EQ(host.getAnimationStep(), 0);

    // A hide during the fade-in, and a show during the fade-out, turn back from where they are.
    host.show(page, page, true);
    // Four ticks up and two down leave step 2, and one more up gives 3. A fade that started over
    // from its end would show 8 and then 1.
    for (int i = 0; i < 4; ++i)
        host.advanceFrame();
    host.setVisible(false);
    host.advanceFrame();
    host.advanceFrame();
    EXPECT_EQ(host.getAnimationStep(), 2);
    host.show(page, page, true);
    host.advanceFrame();
    EXPECT_EQ(host.getAnimationStep(), 3);
    EXPECT_TRUE(host.isVisible());
}

TEST(ModalHost, ShownOverTheEditorDarkensItAndCentresContentUnderItsTitleBar)
{
    Stage stage(false);
    auto page = std::make_shared<Page>(300, 150, "Settings page");
    ASSERT_TRUE(testkit::showOnDesktop(stage, {100, 100}));
    stage.lower.show(page, page, true);
    ASSERT_TRUE(fadedTo(stage.lower, 10));

    juce::Image picture;
    // The screen can lag behind the components, so it is captured until a corner, the page's
    // centre and the title bar all match. An EXPECT lets the test go on after a mismatch, so that
    // the screenshot is still saved and the separate probes below name the spot that is wrong.
    EXPECT_TRUE(testkit::waitForScreen(
        stage,
        [](const juce::Image& shown)
        {
            return testkit::pixelNear(shown, 10, 10, darkened(stageColour)) &&
                   testkit::pixelNear(shown, 320, 275, pageColour) && isTintedMesh(shown.getPixelAt(172, 132));
        },
        "the page over the darkened stage", picture));
    ASSERT_TRUE(picture.isValid());
    testkit::saveScreenshot(picture);
    // 640 x 480 around 300 x (150 + 70): the title bar from (170, 130), the page from (170, 200).
    EXPECT_EQ(stage.lower.getTitleBar().getBounds(), juce::Rectangle<int>(170, 130, 300, 70));
    EXPECT_EQ(page->getBounds(), juce::Rectangle<int>(170, 200, 300, 150));
    EXPECT_TRUE(testkit::pixelNear(picture, 10, 10, darkened(stageColour)));
    EXPECT_TRUE(testkit::pixelNear(picture, 630, 470, darkened(stageColour)));
    EXPECT_TRUE(testkit::pixelNear(picture, 320, 275, pageColour));
    EXPECT_TRUE(isTintedMesh(picture.getPixelAt(172, 132))) << "the title bar's mesh";

    // The logo at the left from x 18, the title at the right ending 18 before the edge.
    const auto logoInk =
        testkit::boundsOfPixels(picture.getClippedImage({170, 130, 150, 70}), isWhiteInk).translated(170, 130);
    // The bounds come back relative to the clipped piece and are moved to stage coordinates. The
    // two pieces, x 170 to 320 and 360 to 470, do not overlap, so logo and title are measured
    // apart.
    const auto titleInk =
        testkit::boundsOfPixels(picture.getClippedImage({360, 130, 110, 70}), isWhiteInk).translated(360, 130);
    ASSERT_FALSE(logoInk.isEmpty());
    ASSERT_FALSE(titleInk.isEmpty());
    // The ink may start up to 3 pixels inside the margin of 18, which gives 188 to 191 for the
    // logo's left edge and 449 to 452 for the title's right edge.
    EXPECT_GE(logoInk.getX(), 170 + 18);
    EXPECT_LE(logoInk.getX(), 170 + 21);
    EXPECT_LE(titleInk.getRight(), 470 - 18);
    EXPECT_GE(titleInk.getRight(), 470 - 21);
    EXPECT_NEAR(titleInk.getCentreY(), 165, 3) << "vertically centred";
}

// Works without a desktop or a message loop, because the layout is expected to be right as soon as
// a size changes. The steps build on each other: the third still has the 801 x 601 stage of the
// second.
TEST(ModalHost, CentresTitleBarAndContentAndFollowsEveryResize)
{
    Stage stage(false);
    auto page = std::make_shared<Page>(300, 150);
    stage.lower.show(page, nullptr, true);
    auto& title = stage.lower.getTitleBar();
    struct Step
    {
        const char* what;
        std::function<void()> change;
        juce::Rectangle<int> titleBounds, contentBounds;
    };
    // Title bar and content are centred as one block. At 801 x 601, (801 - 300) / 2 = 250.5 gives
    // x 250 and (601 - 220) / 2 = 190.5 gives y 190, and the content follows 70 lower at 260. In
    // the last step (480 - 770) / 2 gives the -145.
    const Step steps[] = {
        {"shown", [] {}, {170, 130, 300, 70}, {170, 200, 300, 150}},
        {"editor resized", [&] { stage.setSize(801, 601); }, {250, 190, 300, 70}, {250, 260, 300, 150}},
        {"content resized", [&] { page->setSize(200, 100); }, {300, 215, 200, 70}, {300, 285, 200, 100}},
        // Taller than the editor: off the top and the bottom by the same 145 pixels.
        {"content taller than the editor",
         [&]
         {
             stage.setSize(640, 480);
             page->setSize(300, 700);
         },
         {170, -145, 300, 70},
         {170, -75, 300, 700}},
    };
    for (const auto& step : steps)
    {
        step.change();
        // The host has to cover the whole stage after each change, or a strip of the editor would
        // stay bright and open to clicks.
        EXPECT_EQ(stage.lower.getBounds(), stage.getLocalBounds()) << step.what;
        EXPECT_EQ(title.getBounds(), step.titleBounds) << step.what;
        EXPECT_EQ(page->getBounds(), step.contentBounds) << step.what;
    }
}

TEST(ModalHost, EscapeClosesAClosableContentAndOtherwiseTravelsToTheEditor)
{
    for (const bool closable : {true, false})
    {
        SCOPED_TRACE(closable ? "closable" : "not closable");
        Stage stage(false);
        auto page = std::make_shared<Page>(300, 150);
        ASSERT_TRUE(testkit::showOnDesktop(stage, {100, 100}));
        stage.lower.show(page, nullptr, closable);
        ASSERT_TRUE(fadedTo(stage.lower, 10));
        // Holding the focus is what lets the host see the Escape before the stage does.
        EXPECT_TRUE(stage.lower.hasKeyboardFocus(false)) << "a content that wants no focus leaves it to the host";

        // An ordinary key goes first, which proves that typed keys arrive at all before anything
        // is concluded from the Escape.
        ASSERT_TRUE(testkit::typeKey(XK_a));
        ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return ! stage.keysReachingStage.empty(); }));
        EXPECT_EQ(stage.keysReachingStage, std::vector<int>{'a'}) << "other keys always travel on";
        EXPECT_TRUE(stage.lower.isFadingTowardsVisible());

        ASSERT_TRUE(testkit::typeKey(XK_Escape));
        if (closable)
        {
            EXPECT_TRUE(fullyHidden(stage.lower));
            ASSERT_TRUE(testkit::deliverChangeMessages());
            EXPECT_EQ(stage.keysReachingStage.size(), 1u) << "the Escape was consumed";
        }
        else
        {
            ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return stage.keysReachingStage.size() == 2; }));
            EXPECT_EQ(stage.keysReachingStage.back(), juce::KeyPress::escapeKey);
            // A fade out would have stepped down by now: one step a tick.
            ASSERT_TRUE(testkit::runMessageLoopForTicks(3, ModalHost::tickMilliseconds));
            EXPECT_EQ(stage.lower.getAnimationStep(), 10);
        }
    }
}

// Tries a press on each kind of area, with a fresh stage for each case so that a host fading out
// in one cannot affect the next. The title bar begins at y 130, above the page, so (40, 40) is
// clear of both.
TEST(ModalHost, OnlyAPressOnTheDarkenedAreaClosesAndOnlyWhenClosable)
{
    struct Case
    {
        const char* where;
        juce::Point<int> spot; // in the stage: the page lies at (170, 200, 300, 150)
        bool closable;
        bool closes;
    };
    const Case cases[] = {
        {"darkened area", {40, 40}, true, true}, {"darkened area", {40, 40}, false, false},
        {"title bar", {400, 160}, true, false},  {"logo", {200, 165}, true, false},
        {"content", {320, 275}, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.where) + (c.closable ? ", closable" : ", not closable"));
        Stage stage(false);
        auto page = std::make_shared<Page>(300, 150);
        ASSERT_TRUE(testkit::showOnDesktop(stage, {100, 100}));
        stage.lower.show(page, page, c.closable);
        ASSERT_TRUE(fadedTo(stage.lower, 10));
        ASSERT_TRUE(testkit::clickAtAndAwait(stage, c.spot));
        ASSERT_TRUE(testkit::deliverChangeMessages());
        // Reads the fade's direction and not the visibility, since a host that has been told to
        // close stays visible until step 0.
        EXPECT_EQ(! stage.lower.isFadingTowardsVisible(), c.closes);
        if (c.closes)
        {
            EXPECT_TRUE(fullyHidden(stage.lower));
        }
        EXPECT_EQ(page->presses, juce::String(c.where) == "content" ? 1 : 0);
    }
}

TEST(ModalHost, CloseMessageHidesEvenANonClosableHostAndASecondOneChangesNothing)
{
    Stage stage(false);
    auto page = std::make_shared<Page>(300, 150);
    ASSERT_TRUE(testkit::showOnDesktop(stage, {100, 100}));
    // The closable flag governs the Escape and the press on the darkened area, not the
    // broadcaster, so the page's own message must still close this host.
    stage.lower.show(page, page, false);
    ASSERT_TRUE(fadedTo(stage.lower, 10));

    page->sendChangeMessage();
    EXPECT_TRUE(stage.lower.isFadingTowardsVisible()) << "the message arrives asynchronously";
    // Waits until the fade-out is well under way but not over, so that the second message falls
    // into it.
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return stage.lower.getAnimationStep() <= 6; }));
    EXPECT_FALSE(stage.lower.isFadingTowardsVisible());

    // A second message while fading out: the fade carries on down, never back up.
    page->sendChangeMessage();
    // The step is compared with the lowest one seen before that is updated, so even a brief rise,
    // say from 4 to 5, is remembered after the fade has gone on down.
    int lowest = stage.lower.getAnimationStep();
    bool rose = false;
    testkit::runMessageLoopUntil(
        [&]
        {
            const int step = stage.lower.getAnimationStep();
            rose = rose || step > lowest;
            lowest = std::min(lowest, step);
            return ! stage.lower.isVisible();
        });
    EXPECT_FALSE(rose);
    EXPECT_FALSE(stage.lower.isVisible());
    EXPECT_EQ(stage.lower.getContent(), page) << "the content is kept after hiding";

    // Without a broadcaster, a host that is not closable stays until it is told to go.
    auto stubborn = std::make_shared<Page>(300, 150);
    // Showing a content without a broadcaster also ends the listening to the previous one. The old
    // page's message, a click and an Escape are then all tried, and none may start a fade.
    stage.lower.show(stubborn, nullptr, false);
    ASSERT_TRUE(fadedTo(stage.lower, 10));
    page->sendChangeMessage();
    ASSERT_TRUE(testkit::clickAtAndAwait(stage, {40, 40}));
    ASSERT_TRUE(testkit::typeKey(XK_Escape));
    ASSERT_TRUE(testkit::runMessageLoopUntil(
        [&]
        { return ! stage.keysReachingStage.empty() && stage.keysReachingStage.back() == juce::KeyPress::escapeKey; },
        "the Escape to travel on past the host"));
    // A fade out started by the message, the click or the key would have stepped down by now.
    ASSERT_TRUE(testkit::runMessageLoopForTicks(3, ModalHost::tickMilliseconds));
    EXPECT_EQ(stage.lower.getAnimationStep(), 10) << "the old broadcaster was let go";
    stage.lower.setVisible(false);
    EXPECT_TRUE(fullyHidden(stage.lower));
}

TEST(ModalHost, AnotherContentReplacesTheShownOneWithoutANewFade)
{
    Stage stage(false);
    auto about = std::make_shared<Page>(300, 150, "About");
    auto alert = std::make_shared<Page>(200, 100, "Alert");
    stage.lower.show(about, about, true);
    ASSERT_TRUE(fadedTo(stage.lower, 10));

    // On a host that is fully shown this swaps the content in place: the step stays at 10, the old
    // page is taken off the host, and title, layout and broadcaster become those of the new one.
    stage.lower.show(alert, alert, true);
    EXPECT_EQ(stage.lower.getAnimationStep(), 10);
    EXPECT_EQ(about->getParentComponent(), nullptr);
    EXPECT_EQ(alert->getParentComponent(), &stage.lower);
    EXPECT_EQ(stage.lower.getChildren().getLast(), alert.get()) << "the content lies on top";
    EXPECT_EQ(stage.lower.getTitleBar().title, "Alert");
    // The block is 200 x (100 + 70), so x is (640 - 200) / 2 = 220 and the title bar starts at
    // (480 - 170) / 2 = 155, with the content 70 below it.
    EXPECT_EQ(alert->getBounds(), juce::Rectangle<int>(220, 225, 200, 100));

    // The old content's message no longer closes the host; the new one's does.
    about->sendChangeMessage();
    ASSERT_TRUE(testkit::deliverChangeMessages());
    EXPECT_TRUE(stage.lower.isFadingTowardsVisible());

    // During a fade-out a show turns the fade back up from where it was.
    stage.lower.setVisible(false);
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return stage.lower.getAnimationStep() <= 6; }));
    stage.lower.show(about, about, true);
    // Tracks the lowest step until the fade is back at 10. If it stays above 0, the fade turned
    // round on the way and the host never left the screen.
    int lowest = stage.lower.getAnimationStep();
    ASSERT_TRUE(testkit::runMessageLoopUntil(
        [&]
        {
            lowest = std::min(lowest, stage.lower.getAnimationStep());
            return stage.lower.getAnimationStep() == 10;
        }));
    EXPECT_GT(lowest, 0);
    EXPECT_EQ(stage.lower.getTitleBar().title, "About");

    alert->sendChangeMessage();
    ASSERT_TRUE(testkit::deliverChangeMessages());
    EXPECT_TRUE(stage.lower.isFadingTowardsVisible()) << "only the held broadcaster counts";
    about->sendChangeMessage();
    EXPECT_TRUE(fullyHidden(stage.lower));
}

// Showing the content that the host already holds only starts the fade. The title is taken from
// the component's name when a different content is put in, so renaming a page in between has no
// effect on it.
TEST(ModalHost, SameContentShownAgainFadesInWithItsOldTitleAndLayout)
{
    Stage stage(false);
    auto page = std::make_shared<Page>(300, 150, "First name");
    stage.lower.show(page, page, true);
    ASSERT_TRUE(fadedTo(stage.lower, 10));
    stage.lower.setVisible(false);
    ASSERT_TRUE(fullyHidden(stage.lower));

    page->setName("Second name");
    stage.lower.show(page, page, true);
    // The earlier fade-out ran to its end, so there is no step in between to turn back from.
    EXPECT_EQ(stage.lower.getAnimationStep(), 0) << "a full fade-in again";
    EXPECT_TRUE(stage.lower.isVisible());
    EXPECT_EQ(stage.lower.getTitleBar().title, "First name");
    EXPECT_EQ(page->getBounds(), juce::Rectangle<int>(170, 200, 300, 150));
    EXPECT_TRUE(fadedTo(stage.lower, 10));
}

TEST(ModalHost, ContentThatWantsTheFocusTakesIt)
{
    Stage stage(false);
    auto page = std::make_shared<Page>(300, 150);
    page->setWantsKeyboardFocus(true);
    // A component can take the keyboard focus only while it is showing in a window, so the stage
    // goes on the desktop before the host is shown.
    ASSERT_TRUE(testkit::showOnDesktop(stage, {100, 100}));
    stage.lower.show(page, nullptr, true);
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return page->hasKeyboardFocus(false); }));

    // Its Escape still reaches the host through the parent chain.
    ASSERT_TRUE(testkit::typeKey(XK_Escape));
    EXPECT_TRUE(fullyHidden(stage.lower));
    // An empty list shows that the host consumed the Escape and did not pass it on.
    EXPECT_TRUE(stage.keysReachingStage.empty());
}

// An alert over the about screen: whichever goes first, the views stay frozen until the other one
// has gone too.
TEST(ModalHost, OpenGLViewsResumeOnlyWhenTheLastCoveringHostHides)
{
    for (const bool lowerGoesFirst : {true, false})
    {
        SCOPED_TRACE(lowerGoesFirst ? "about screen closed first" : "alert closed first");
        Stage stage(true);
        auto& view = *stage.view;
        ASSERT_TRUE(testkit::showOnDesktop(stage, {100, 100}));
        // Frames drawn beforehand make sure that the view is live, so the suspension that follows
        // has something to stop.
        ASSERT_TRUE(graphview_test::drawFrames(view, 3));
        // A second view that goes away while frozen: the hosts let go of it without harm.
        auto shortLived = std::make_unique<TestView>(viewColour, 50, 50);

        auto about = std::make_shared<Page>(300, 150, "About");
        auto alert = std::make_shared<Page>(200, 80, "Alert");
        stage.lower.show(about, about, true);
        // The first host's suspension is awaited before the second host is shown, so the two
        // covers come in a known order.
        ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return view.isOpenGLSuspended(); }));
        stage.upper.show(alert, alert, true);
        ASSERT_TRUE(fadedTo(stage.lower, 10));
        ASSERT_TRUE(fadedTo(stage.upper, 10));
        // Each covering host adds one to the count, and a view resumes only when it is back at 0.
        // The short-lived view is no child of the stage and still counts 2, so the hosts reach
        // views outside their own parent.
        EXPECT_EQ(view.getSuspensionCount(), 2);
        EXPECT_EQ(shortLived->getSuspensionCount(), 2);
        shortLived.reset();

        if (! lowerGoesFirst)
        {
            // Only the screenshot waits on this, with nothing to wait for: a moment for the
            // short-lived view's window to leave the screen.
            testkit::runMessageLoopFor(100);
            testkit::saveScreenshot(testkit::captureOnScreen(stage));
        }

        // Naming the hosts by their order of leaving lets the same checks serve both rounds of the
        // loop.
        auto& first = lowerGoesFirst ? stage.lower : stage.upper;
        auto& second = lowerGoesFirst ? stage.upper : stage.lower;
        first.setVisible(false);
        ASSERT_TRUE(fullyHidden(first));
        // Delivers what is still pending after the hide, so that a resume coming too early would
        // be seen by the checks below.
        ASSERT_TRUE(testkit::deliverChangeMessages());
        EXPECT_TRUE(view.isOpenGLSuspended()) << "the other layer still covers the view";
        EXPECT_FALSE(view.openGLContext.isAttached());
        EXPECT_EQ(view.getSuspensionCount(), 1);

        second.setVisible(false);
        ASSERT_TRUE(fullyHidden(second));
        EXPECT_FALSE(view.isOpenGLSuspended());
        EXPECT_EQ(view.getSuspensionCount(), 0);
        EXPECT_TRUE(graphview_test::drawFrames(view, 3)) << "the view draws live frames again";
    }
}

// The frozen still lies under the darkening, with the content and its title bar above it.
TEST(ModalHost, FrozenViewShowsDarkenedUnderTheModalPage)
{
    Stage stage(true);
    auto& view = *stage.view;
    ASSERT_TRUE(testkit::showOnDesktop(stage, {100, 100}));
    ASSERT_TRUE(graphview_test::drawFrames(view, 3));
    // The layer has to be visible on screen before the host is shown, so that its darkened colour
    // later on can be put down to the frozen picture.
    ASSERT_TRUE(testkit::runMessageLoopUntil(
        [&] { return testkit::pixelNear(testkit::captureOnScreen(stage), 70, 70, layerColour); }, "the live view"));

    auto page = std::make_shared<Page>(300, 150, "Frozen view");
    stage.lower.show(page, page, true);
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return view.isOpenGLSuspended(); }));
    ASSERT_TRUE(fadedTo(stage.lower, 10));
    juce::Image picture;
    // The darkened layer at (70, 70), about (38, 10, 29), is the telling probe: if the view had
    // simply vanished, the darkened stage colour would be there instead.
    ASSERT_TRUE(testkit::waitForScreen(
        stage,
        [&](const juce::Image& shown)
        {
            return testkit::pixelNear(shown, 70, 70, darkened(layerColour)) &&
                   testkit::pixelNear(shown, 600, 40, darkened(viewColour)) &&
                   testkit::pixelNear(shown, 320, 275, pageColour) && isTintedMesh(shown.getPixelAt(172, 132));
        },
        "the frozen view darkened under the page", picture));
    testkit::saveScreenshot(picture);
    EXPECT_TRUE(testkit::pixelNear(picture, 600, 40, darkened(viewColour)));
    EXPECT_TRUE(testkit::pixelNear(picture, 320, 275, pageColour));
    EXPECT_TRUE(isTintedMesh(picture.getPixelAt(172, 132)));

    stage.lower.setVisible(false);
    ASSERT_TRUE(fullyHidden(stage.lower));
    EXPECT_TRUE(testkit::runMessageLoopUntil(
        [&]
        {
            // Asks for a frame at each check, since the layer's full colour can return only once
            // the resumed view has drawn again.
            view.repaintOpenGL();
            return testkit::pixelNear(testkit::captureOnScreen(stage), 70, 70, layerColour);
        }));
}

} // namespace
