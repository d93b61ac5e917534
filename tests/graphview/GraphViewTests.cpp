#include "GraphViewFixture.h"

#include "GraphicalKeyboard.h"
#include "GraphicalTimeline.h"
#include "HoveredNoteLabel.h"
#include "MessageLoop.h"
#include "NoteDetectionRangeOverlay.h"
#include "NoteGridBackground.h"
#include "PitchCurveRenderer.h"
#include "PixelProbe.h"
#include "PlayheadOverview.h"
#include "PointerWatch.h"
#include "RealKeyboard.h"
#include "RealMouse.h"
#include "TimeScrollBar.h"
#include "WaveformRenderer.h"
#include "Workspace.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{
using namespace graphview_test;
using testkit::HeldKey;

const juce::Colour background(19, 29, 33);
const juce::Colour badge(0xff53707d);
const juce::Colour accent(0xff00f0ff);
const juce::Colour outline(0xffe3e3e3);

// A mouse event as the view hears it from a layer it listens to: measured from that layer.
juce::MouseEvent eventOver(juce::Component& layer, juce::Point<float> position, juce::ModifierKeys mods = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &layer, &layer, now, position, now, 0, false);
}

juce::MouseWheelDetails wheel(float deltaX, float deltaY)
{
    juce::MouseWheelDetails details{};
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    return details;
}

// Parks the pointer outside the view, so that no hover or hovered note stays from a test before.
// The server has moved it when this returns; a test that needs the view to have seen it leave
// waits for what that changes.
void parkMouse()
{
    ASSERT_TRUE(testkit::moveMouseTo(juce::Point<int>(1900, 1060)));
}

TEST(GraphView, LaysOutItsLayersAndAxesForItsSize)
{
    GraphViewFixture f;
    auto& view = *f.view;
    struct Case
    {
        const char* layer;
        juce::Rectangle<int> bounds;
        juce::Rectangle<int> expected;
    };
    const Case cases[] = {
        {"keyboard", view.keyboard->getBounds(), {0, 20, 100, 500}},
        {"timeline", view.timeline->getBounds(), {100, 0, 900, 600}},
        {"note grid", view.noteGrid->getBounds(), {100, 20, 900, 500}},
        {"workspace", view.workspace->getBounds(), {100, 20, 900, 500}},
        {"pitch curve", view.pitchCurve->getBounds(), {100, 20, 900, 500}},
        {"detection range", view.detectionRangeOverlay->getBounds(), {0, 20, 1000, 500}},
        {"time scroll bar", view.timeScrollBar->getBounds(), {100, 520, 900, 80}},
        {"waveform", view.waveform->getBounds(), {100, 520, 900, 80}},
        {"playhead overview", view.playheadOverview->getBounds(), {100, 520, 900, 80}},
        {"hovered note", view.hoveredNoteLabel->getBounds(), {525, 485, 50, 20}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.bounds, c.expected) << c.layer;
    EXPECT_EQ(view.timeRange->getSize(), 900.0f);
    EXPECT_EQ(view.noteRange->getSize(), 500.0f);

    // Bottom to top, as the layers are drawn.
    const juce::Component* const order[] = {view.noteGrid.get(),
                                            view.keyboard.get(),
                                            view.workspace.get(),
                                            view.pitchCurve.get(),
                                            view.detectionRangeOverlay.get(),
                                            view.timeline.get(),
                                            view.hoveredNoteLabel.get(),
                                            view.waveform.get(),
                                            view.playheadOverview.get(),
                                            view.timeScrollBar.get()};
    int previous = -1;
    for (const auto* layer : order)
    {
        const int index = view.getIndexOfChildComponent(layer);
        EXPECT_GT(index, previous);
        previous = index;
    }
}

TEST(GraphView, ClearsToItsBackgroundWhereNoLayerDraws)
{
    parkMouse();
    GraphViewFixture f;
    ASSERT_TRUE(f.show());
    // Left of the ruler above the keyboard, and left of the overview strip below it.
    ASSERT_TRUE(f.waitForScreen(
        [](const juce::Image& picture) {
            return testkit::pixelNear(picture, 50, 10, background) && testkit::pixelNear(picture, 50, 560, background);
        }));
}

// Every frame hands both axis programs the visible windows before any layer draws: time as
// (start, end), notes as (end, start) so that higher notes lie higher, with both axes on.
TEST(GraphView, SetsTheVisibleRangesOnTheSharedProgramsEachFrame)
{
    GraphViewFixture f;
    ASSERT_TRUE(f.show());
    auto& view = *f.view;
    view.timeRange->setVisibleStart(12.0f);
    view.noteRange->setVisibleStart(40.0f);
    ASSERT_TRUE(f.drawFrames(2));

    struct Uniforms
    {
        GLfloat time[2] = {};
        GLfloat notes[2] = {};
        GLint timeEnabled = 0;
        GLint notesEnabled = 0;
    };
    Uniforms plain, textured;
    view.afterViewRender = [&]
    {
        const auto read = [](const varnok_audio::GraphViewShaderProgram& program, Uniforms& u)
        {
            using namespace juce::gl;
            glGetUniformfv(program.program, program.timeRange, u.time);
            glGetUniformfv(program.program, program.noteRange, u.notes);
            glGetUniformiv(program.program, program.timeRangeEnabled, &u.timeEnabled);
            glGetUniformiv(program.program, program.noteRangeEnabled, &u.notesEnabled);
        };
        read(*view.getOpenGLState()->plainColorProgram, plain);
        read(*view.getOpenGLState()->textureProgram, textured);
    };
    ASSERT_TRUE(f.drawFrames(2));
    view.afterViewRender = nullptr;
    for (const auto* u : {&plain, &textured})
    {
        EXPECT_FLOAT_EQ(u->time[0], 12.0f);
        EXPECT_FLOAT_EQ(u->time[1], 13.8f);
        EXPECT_FLOAT_EQ(u->notes[0], 40.0f + 500.0f / 30.0f);
        EXPECT_FLOAT_EQ(u->notes[1], 40.0f);
        EXPECT_EQ(u->timeEnabled, 1);
        EXPECT_EQ(u->notesEnabled, 1);
    }
}

// Scrolls in wheel units: the time axis 125 pixels per unit, the note axis 100 (higher notes
// for a wheel turned away from the user); shift swaps the wheel's directions.
TEST(GraphView, WheelScrollsEachAxisByItsOwnAmount)
{
    GraphViewFixture f;
    auto& view = *f.view;
    struct Case
    {
        const char* name;
        juce::ModifierKeys mods;
        float deltaX;
        float deltaY;
        float timeStart; // time window from 10 s, 500 px/s
        float noteStart; // note window from 50, 30 px per semitone
    };
    const Case cases[] = {
        {"vertical wheel", {}, 0.0f, 0.3f, 10.0f, 51.0f},
        {"horizontal wheel", {}, 0.4f, 0.0f, 9.9f, 50.0f},
        {"both", {}, 0.4f, -0.3f, 9.9f, 49.0f},
        {"shift swaps them", juce::ModifierKeys::shiftModifier, 0.3f, 0.4f, 9.9f, 51.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        view.timeRange->setVisibleStart(10.0f);
        view.noteRange->setVisibleStart(50.0f);
        view.mouseWheelMove(eventOver(*view.workspace, {450.0f, 250.0f}, c.mods), wheel(c.deltaX, c.deltaY));
        EXPECT_NEAR(view.timeRange->getVisibleRange().getStart(), c.timeStart, 1e-4);
        EXPECT_NEAR(view.timeRange->getVisibleRange().getLength(), 1.8f, 1e-4);
        EXPECT_NEAR(view.noteRange->getVisibleRange().getStart(), c.noteStart, 1e-4);
        EXPECT_NEAR(view.noteRange->getVisibleRange().getLength(), 500.0f / 30.0f, 1e-4);
    }
}

// Command and the wheel zoom like a magnify gesture: by 1 + deltaY, about the mouse, unless the
// axis is already running a smooth zoom.
TEST(GraphView, CommandWheelAndMagnifyZoomAboutTheMouse)
{
    GraphViewFixture f;
    auto& view = *f.view;
    const auto command = juce::ModifierKeys(juce::ModifierKeys::commandModifier);
    const auto reset = [&]
    {
        view.timeRange->setZoom(500.0f, 0.5f);
        view.noteRange->setZoom(30.0f, 0.5f);
        view.timeRange->setVisibleStart(10.0f);
        view.noteRange->setVisibleStart(50.0f);
    };

    reset();
    view.mouseWheelMove(eventOver(*view.workspace, {450.0f, 250.0f}, command), wheel(0.0f, 0.0f));
    EXPECT_EQ(view.timeRange->getZoom(), 500.0f) << "deltaY 0 is no zoom";
    EXPECT_EQ(view.timeRange->getVisibleRange(), juce::Range<float>(10.0f, 11.8f));

    // The window's centre lies under the mouse: it stays put.
    view.mouseWheelMove(eventOver(*view.workspace, {450.0f, 250.0f}, command), wheel(0.0f, 0.1f));
    EXPECT_FLOAT_EQ(view.timeRange->getZoom(), 550.0f);
    EXPECT_FLOAT_EQ(view.noteRange->getZoom(), 33.0f);
    EXPECT_NEAR(view.timeRange->getVisibleRange().getStart() + view.timeRange->getVisibleRange().getLength() / 2, 10.9f,
                1e-4);
    EXPECT_NEAR(view.noteRange->getVisibleRange().getStart() + view.noteRange->getVisibleRange().getLength() / 2,
                50.0f + 250.0f / 30.0f, 1e-3);

    // At the top-left corner the visible start of time and the top note stay.
    reset();
    const float topNote = view.noteRange->getVisibleRange().getEnd();
    view.mouseMagnify(eventOver(*view.workspace, {0.0f, 0.0f}), 1.5f);
    EXPECT_FLOAT_EQ(view.timeRange->getZoom(), 750.0f);
    EXPECT_FLOAT_EQ(view.noteRange->getZoom(), 45.0f);
    EXPECT_NEAR(view.timeRange->getVisibleRange().getStart(), 10.0f, 1e-4);
    EXPECT_NEAR(view.noteRange->getVisibleRange().getEnd(), topNote, 1e-4);

    // Beyond a limit the zoom stops there.
    reset();
    view.mouseMagnify(eventOver(*view.workspace, {450.0f, 250.0f}), 10.0f);
    EXPECT_EQ(view.timeRange->getZoom(), 2000.0f);
    EXPECT_EQ(view.noteRange->getZoom(), 50.0f);

    reset();
    view.mouseMagnify(eventOver(*view.workspace, {450.0f, 250.0f}), 1.0f);
    EXPECT_EQ(view.timeRange->getZoom(), 500.0f);
    EXPECT_EQ(view.noteRange->getZoom(), 30.0f);

    // A running smooth zoom keeps its axis out of it; the other still zooms.
    reset();
    view.noteRange->zoomSmoothly(1.5f, 0.5f);
    view.mouseWheelMove(eventOver(*view.workspace, {450.0f, 250.0f}, command), wheel(0.0f, 0.1f));
    EXPECT_FLOAT_EQ(view.timeRange->getZoom(), 550.0f);
    EXPECT_EQ(view.noteRange->getZoom(), 30.0f);
    testkit::runMessageLoopUntil([&] { return ! view.noteRange->transition.has_value(); });
}

// Real wheel steps over the notes, with and without modifiers held. A layer passes a wheel turn
// up to the view besides the view hearing it as the layer's listener: the view acts on it once.
TEST(GraphView, RealWheelStepsScrollAndZoomOnce)
{
    parkMouse();
    GraphViewFixture f;
    ASSERT_TRUE(f.show());
    auto& view = *f.view;
    // One step of the wheel turned away from the user (X button 4): 50/256 of a unit.
    constexpr float step = 50.0f / 256.0f;
    constexpr unsigned long controlKey = 0xffe3;
    struct Case
    {
        const char* name;
        unsigned long heldKey; // 0: none
        float timeStart;       // from 10 s at 500 px/s
        float noteStart;       // from 50 at 30 px per note
        float timeZoom;
        float noteZoom;
    };
    const Case cases[] = {
        {"plain: higher notes", 0, 10.0f, 50.0f + step * 100.0f / 30.0f, 500.0f, 30.0f},
        {"shift: later times", XK_Shift_L, 10.0f - step * 125.0f / 500.0f, 50.0f, 500.0f, 30.0f},
        {"control: zoom in", controlKey, 0.0f, 0.0f, 500.0f * (1.0f + step), 30.0f * (1.0f + step)},
    };
    testkit::PointerWatch pointer(view);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        view.timeRange->setZoom(500.0f, 0.5f);
        view.noteRange->setZoom(30.0f, 0.5f);
        view.timeRange->setVisibleStart(10.0f);
        view.noteRange->setVisibleStart(50.0f);
        const auto timeCentre = view.timeRange->getVisibleRange().getStart() + 0.9f;
        const auto noteCentre = view.noteRange->getVisibleRange().getStart() + 250.0f / 30.0f;
        // The centre of the note area.
        ASSERT_TRUE(testkit::moveMouseTo(view, {550, 270}));
        ASSERT_TRUE(pointer.waitForPointerAt(view, {550, 270}));
        const auto timesBefore = view.timeRange->getVisibleRange();
        const auto notesBefore = view.noteRange->getVisibleRange();
        {
            std::optional<HeldKey> held;
            if (c.heldKey != 0)
            {
                held.emplace(c.heldKey);
                ASSERT_TRUE(held->pressed());
            }
            // The wheel's button event carries the keys held at the server, so it needs no wait.
            ASSERT_TRUE(testkit::pressMouseButton(4));
            ASSERT_TRUE(testkit::releaseMouseButton(4));
            ASSERT_TRUE(testkit::runMessageLoopUntil(
                [&]
                {
                    const bool moved = view.timeRange->getVisibleRange() != timesBefore ||
                                       view.noteRange->getVisibleRange() != notesBefore;
                    return moved && ! view.timeRange->transition && ! view.noteRange->transition;
                },
                "the wheel step to scroll or zoom"));
        }
        // A second action on the one step would show by now.
        ASSERT_TRUE(f.settle());
        const auto times = view.timeRange->getVisibleRange();
        const auto notes = view.noteRange->getVisibleRange();
        EXPECT_NEAR(view.timeRange->getZoom(), c.timeZoom, 1e-2);
        EXPECT_NEAR(view.noteRange->getZoom(), c.noteZoom, 1e-3);
        if (c.heldKey == controlKey)
        {
            // About the mouse, which sits at the middle of both windows.
            EXPECT_NEAR(times.getStart() + times.getLength() / 2, timeCentre, 2e-3);
            EXPECT_NEAR(notes.getStart() + notes.getLength() / 2, noteCentre, 2e-2);
        }
        else
        {
            EXPECT_NEAR(times.getStart(), c.timeStart, 1e-3);
            EXPECT_NEAR(notes.getStart(), c.noteStart, 1e-3);
        }
    }
    parkMouse();
}

// The time axis follows the playhead while the host plays and nothing is selected; a selection
// or a scroll ends it, and only a change of the playing state starts it again.
TEST(GraphView, FollowsThePlayheadWhilePlayingWithoutSelection)
{
    GraphViewFixture f;
    auto& view = *f.view;
    auto& playhead = *f.models.playhead;
    const auto following = [&] { return view.timeRange->followedPlayhead == &playhead; };
    const auto note = f.addNote(5000, 500, 60.0f); // 10 s to 11 s

    playhead.setPosition(20.0f);
    playhead.setPlaying(true);
    ASSERT_TRUE(testkit::runMessageLoopUntil(following));
    // Eases towards the start that centres the playhead.
    const float centred = 20.0f - view.timeRange->getVisibleRange().getLength() / 2;
    EXPECT_TRUE(testkit::runMessageLoopUntil(
        [&]
        {
            return std::abs(view.timeRange->getVisibleRange().getStart() -
                            (centred + (playhead.getPosition() - 20.0f))) < 0.2f;
        }));

    view.mouseWheelMove(eventOver(*view.workspace, {450.0f, 250.0f}), wheel(0.0f, 0.2f));
    EXPECT_FALSE(following()) << "a wheel scroll ends the following";

    playhead.setPlaying(false);
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return ! playhead.playing.getValue(); }));
    // The view hears of the stop before the start, which would otherwise fold into no change.
    ASSERT_TRUE(f.settle());
    playhead.setPlaying(true);
    ASSERT_TRUE(testkit::runMessageLoopUntil(following)) << "playing again starts it";

    note->selected.setValue(true);
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return ! following(); })) << "a selection ends it";

    playhead.setPlaying(false);
    ASSERT_TRUE(f.settle());
    playhead.setPlaying(true);
    ASSERT_TRUE(f.settle());
    EXPECT_FALSE(following()) << "playing with a selection does not follow";

    note->selected.setValue(false);
    ASSERT_TRUE(f.settle());
    EXPECT_FALSE(following()) << "clearing the selection does not start it";
    playhead.setPlaying(false);
    ASSERT_TRUE(f.settle());
    EXPECT_FALSE(following());
}

// The badge shows the whole note at the mouse height over the workspace or the keyboard, in
// its place over the bottom of the note area, and nothing elsewhere.
TEST(GraphView, HoveredNoteLabelShowsTheNoteUnderTheMouse)
{
    parkMouse();
    GraphViewFixture f;
    ASSERT_TRUE(f.show());
    auto& view = *f.view;
    auto& label = *view.hoveredNoteLabel;
    view.noteRange->setVisibleStart(50.0f); // 50 at the bottom, 30 pixels per note
    ASSERT_TRUE(f.settle());
    EXPECT_FALSE(label.hoveredNote.has_value());

    struct Case
    {
        const char* name;
        juce::Point<int> inView;
        int note;
    };
    const Case cases[] = {
        {"workspace", {600, 20 + 500 - 3 * 30 - 14}, 53},
        {"workspace, next row", {300, 20 + 500 - 3 * 30 - 16}, 54},
        {"keyboard", {50, 20 + 500 - 10 * 30 - 5}, 60},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testkit::moveMouseTo(view, c.inView));
        EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return label.hoveredNote == c.note; }))
            << "hovered " << (label.hoveredNote ? std::to_string(*label.hoveredNote) : "none");
        ASSERT_TRUE(f.waitForScreen([](const juce::Image& picture)
                                    { return testkit::pixelNear(picture, 528, 488, badge, 4); }));
    }
    const auto picture = f.capture();
    EXPECT_EQ(testkit::boundsOfPixels(picture.getClippedImage({500, 470, 100, 50}), testkit::near(badge, 4)),
              juce::Rectangle<int>(25, 15, 50, 20));

    EXPECT_NE(view.getComponentAt(juce::Point<int>(550, 495)), &label)
        << "a press on the badge reaches the layer below";

    parkMouse();
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return ! label.hoveredNote.has_value(); }));
    ASSERT_TRUE(
        f.waitForScreen([](const juce::Image& shown) { return ! testkit::pixelNear(shown, 528, 488, badge, 4); }));

    // Rows below the lowest badge: the note is known but nothing is drawn.
    view.noteRange->setVisibleStart(23.0f);
    ASSERT_TRUE(f.settle());
    ASSERT_TRUE(testkit::moveMouseTo(view, {600, 20 + 500 - 5}));
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return label.hoveredNote == 23; }));
    // Frames counted past the one that knew the note: that one has reached the screen.
    ASSERT_TRUE(f.drawFrames(5));
    EXPECT_EQ(testkit::countPixels(f.capture(), {525, 485, 50, 20}, testkit::near(badge, 4)), 0);
    parkMouse();
}

// The bar maps the time axis' whole bounds onto the strip: 3 pixels wide at the position, never
// left of the strip, and not drawn beyond its end.
TEST(GraphView, PlayheadOverviewShowsThePositionInTheWholeBounds)
{
    parkMouse();
    GraphViewFixture f;
    ASSERT_TRUE(f.show());
    auto& playhead = *f.models.playhead;
    const juce::Rectangle<int> strip(100, 520, 900, 80);
    struct Case
    {
        float position;
        juce::Rectangle<int> bar; // in the view; empty when not visible
    };
    // Bounds 0 to 30 s on 900 pixels: 30 pixels per second.
    const Case cases[] = {
        {15.0f, {549, 520, 2, 80}}, // 448.5 to 451.5 in the strip: two whole pixels
        {0.0f, {100, 520, 3, 80}},
        {31.0f, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.position);
        playhead.setPosition(c.position);
        // Whole pixels only: the bar's soft edges blend with what lies under it.
        const auto barIn = [&](const juce::Image& picture)
        {
            return testkit::boundsOfPixels(picture.getClippedImage(strip), testkit::near(accent, 6))
                .translated(strip.getX(), strip.getY());
        };
        if (c.bar.isEmpty())
        {
            // Frames counted past the move: the last of them has reached the screen.
            ASSERT_TRUE(f.drawFrames(5));
            const auto found = barIn(f.capture());
            EXPECT_TRUE(found.isEmpty()) << found.toString();
        }
        else
        {
            EXPECT_TRUE(f.waitForScreen([&](const juce::Image& picture) { return barIn(picture) == c.bar; }))
                << barIn(f.capture()).toString();
        }
    }
}

// The drawn thumb: the window's place in the bounds, widened about its centre to 30 pixels and
// kept inside the strip.
TEST(TimeScrollBar, DrawnThumbFollowsTheWindowWithAMinimumWidth)
{
    struct Case
    {
        juce::Range<float> bounds;
        juce::Range<float> window;
        float width;
        float left; // pixels
        float right;
    };
    const Case cases[] = {
        {{0.0f, 300.0f}, {0.0f, 300.0f}, 600.0f, 0.0f, 600.0f},
        {{0.0f, 300.0f}, {150.0f, 151.0f}, 600.0f, 286.0f, 316.0f},
        {{0.0f, 300.0f}, {0.5f, 1.5f}, 600.0f, 0.0f, 30.0f},
        {{0.0f, 300.0f}, {298.5f, 299.5f}, 600.0f, 570.0f, 600.0f},
        {{0.0f, 30.0f}, {0.5f, 2.3f}, 900.0f, 15.0f, 69.0f},
        {{20.0f, 50.0f}, {35.0f, 50.0f}, 900.0f, 450.0f, 900.0f},
        {{0.0f, 30.0f}, {10.0f, 10.0f}, 20.0f, 0.0f, 20.0f},
    };
    for (const auto& c : cases)
    {
        const auto thumb = TimeScrollBar::drawnThumb(c.bounds, c.window, c.width);
        EXPECT_NEAR(thumb.getStart() * c.width, c.left, 1e-3) << c.window.getStart();
        EXPECT_NEAR(thumb.getEnd() * c.width, c.right, 1e-3) << c.window.getStart();
    }
}

// On screen the thumb is an outline only, light grey at rest; hovered, it turns to the accent
// and fills faintly. Dragging it scrolls and ends the following of the playhead.
TEST(TimeScrollBar, DrawsAnOutlinedThumbAndADragEndsFollowing)
{
    parkMouse();
    GraphViewFixture f;
    ASSERT_TRUE(f.show());
    auto& view = *f.view;
    // Window 0.5 to 2.3 s of 0 to 30 s: the thumb spans 15 to 69 pixels of the strip.
    ASSERT_EQ(view.timeRange->getVisibleRange(), juce::Range<float>(0.5f, 2.3f));
    ASSERT_TRUE(f.waitForScreen(
        [](const juce::Image& picture)
        {
            return testkit::pixelNear(picture, 142, 521, outline) && testkit::pixelNear(picture, 142, 597, outline) &&
                   testkit::pixelNear(picture, 116, 560, outline) && testkit::pixelNear(picture, 167, 560, outline);
        }));
    const auto resting = f.capture();
    EXPECT_FALSE(testkit::pixelNear(resting, 142, 560, outline)) << "the inside stays clear";
    EXPECT_FALSE(testkit::pixelNear(resting, 112, 521, outline)) << "nothing left of the thumb";
    EXPECT_FALSE(testkit::pixelNear(resting, 172, 521, outline)) << "nothing right of the thumb";
    const auto insideAtRest = resting.getPixelAt(142, 560);

    testkit::PointerWatch pointer(view);
    ASSERT_TRUE(testkit::moveMouseTo(view, {142, 560}));
    ASSERT_TRUE(pointer.waitForPointerAt(view, {142, 560}));
    ASSERT_TRUE(
        f.waitForScreen([](const juce::Image& picture) { return testkit::pixelNear(picture, 142, 521, accent); }));
    const auto hovered = f.capture();
    EXPECT_TRUE(testkit::colourNear(hovered.getPixelAt(142, 560),
                                    insideAtRest.interpolatedWith(juce::Colour(0xffe3e3e3), 0.2f), 3))
        << "filled with 0x33e3e3e3";

    // 90 pixels of the 900-pixel strip stand for 3 of the 30 seconds.
    const auto drag = [&](juce::Point<int> from, int by)
    {
        ASSERT_TRUE(testkit::moveMouseTo(view, from));
        ASSERT_TRUE(pointer.waitForPointerAt(view, from));
        ASSERT_TRUE(testkit::pressMouseButton(1));
        ASSERT_TRUE(pointer.waitForPress());
        ASSERT_TRUE(testkit::moveMouseTo(view, from.translated(by, 0)));
        ASSERT_TRUE(pointer.waitForPointerAt(view, from.translated(by, 0)));
        ASSERT_TRUE(testkit::releaseMouseButton(1));
        ASSERT_TRUE(pointer.waitForRelease());
        ASSERT_TRUE(f.settle());
    };
    drag({142, 560}, 90);
    EXPECT_NEAR(view.timeRange->getVisibleRange().getStart(), 3.5f, 1e-3);

    // Now 3.5 to 5.3 s: the thumb spans 105 to 159 pixels of the strip. The playhead plays from
    // the window's centre, so the thumb stays where it is pressed.
    auto& playhead = *f.models.playhead;
    playhead.setPosition(4.4f);
    playhead.setPlaying(true);
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return view.timeRange->followedPlayhead == &playhead; }));
    drag({232, 560}, -60);
    EXPECT_EQ(view.timeRange->followedPlayhead, nullptr);
    const auto dropped = view.timeRange->getVisibleRange();
    EXPECT_NEAR(dropped.getStart(), 1.5f, 0.3f);
    ASSERT_TRUE(f.settle(12));
    EXPECT_EQ(view.timeRange->getVisibleRange(), dropped) << "the window no longer follows the playing playhead";
    playhead.setPlaying(false);
    parkMouse();
}

// Once the view is gone, the models it listened to change without reaching it.
TEST(GraphView, ADestroyedViewNoLongerListens)
{
    GraphViewFixture f;
    ASSERT_TRUE(f.show());
    const auto note = f.addNote(5000, 500, 60.0f);
    auto& playhead = *f.models.playhead;
    playhead.setPlaying(true);
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return f.models.timeRange->followedPlayhead == &playhead; }));
    f.view.reset();
    EXPECT_EQ(f.models.timeRange->followedPlayhead, nullptr) << "the axis no longer follows a view's playhead";

    playhead.setPlaying(false);
    ASSERT_TRUE(f.settle());
    playhead.setPlaying(true);
    note->selected.setValue(true);
    f.models.timeRange->setVisibleStart(12.0f);
    f.models.noteRange->setVisibleStart(40.0f);
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(f.models.timeRange->followedPlayhead, nullptr);
}

TEST(GraphView, Screenshot)
{
    parkMouse();
    GraphViewFixture f;
    f.addNote(1000, 400, 60.2f);
    f.addNote(1500, 300, 64.0f);
    f.models.playhead->setPosition(2.5f);
    ASSERT_TRUE(f.show());
    f.view->noteRange->setVisibleStart(52.0f);
    f.view->timeRange->setVisibleStart(1.8f);
    testkit::PointerWatch pointer(*f.view);
    ASSERT_TRUE(testkit::moveMouseTo(*f.view, {500, 300}));
    ASSERT_TRUE(pointer.waitForPointerAt(*f.view, {500, 300}));
    ASSERT_TRUE(f.settle());
    // Frames counted past the hover: the last of them has reached the screen.
    ASSERT_TRUE(f.drawFrames(5));
    f.saveScreenshot();
    parkMouse();
}

} // namespace
