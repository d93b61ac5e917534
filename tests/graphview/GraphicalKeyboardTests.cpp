#include "GraphViewFixture.h"
#include "GraphicalKeyboard.h"
#include "IsolatedLayers.h"
#include "MessageLoop.h"
#include "PixelProbe.h"
#include "PointerWatch.h"
#include "RealKeyboard.h"
#include "RealMouse.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace
{
using namespace graphview_test;
using testkit::HeldKey;

// Where the view puts the keyboard: at its left edge, 20 px from the top, 100 wide, 500 high. The
// note window shows 30 px per semitone from half a pixel above 55, so that the edges between keys
// (and the one-pixel lines there) lie on pixel centres.
constexpr int keyboardY = 20;
constexpr float firstNote = 55.0f + 0.5f / 30.0f;
constexpr float noteZoom = 30.0f;
constexpr float topNote = firstNote + 500.0f / noteZoom;

const juce::Colour accent{GraphicalKeyboard::accentColour};
const juce::Colour allowedWhite{GraphicalKeyboard::allowedWhiteKeyColour};
const juce::Colour excludedWhite{GraphicalKeyboard::excludedWhiteKeyColour};
const juce::Colour allowedBlack{GraphicalKeyboard::allowedBlackKeyColour};
const juce::Colour excludedBlack{GraphicalKeyboard::excludedBlackKeyColour};

// The keyboard's own y (pixels from its top) of a note value.
int keyboardRow(float note)
{
    return static_cast<int>(std::floor((topNote - note) * noteZoom));
}

juce::Point<int> inView(int x, float note)
{
    return {x, keyboardY + keyboardRow(note)};
}

void allowEveryNote(TunerOptions& options)
{
    for (int note = TunerOptions::lowestStoredNote; note <= TunerOptions::highestStoredNote; ++note)
        options.setNoteState(note, 0, false, false);
}

std::map<int, int> noteStates(const TunerOptions& options)
{
    std::map<int, int> states;
    for (int note = TunerOptions::lowestStoredNote; note <= TunerOptions::highestStoredNote; ++note)
        states[note] = options.getNoteState(note);
    return states;
}

struct KeyboardView
{
    KeyboardView()
    {
        auto& view = *f.view;
        view.noteRange->setVisibleStart(firstNote);
        allowEveryNote(*f.models.options);
    }

    GraphicalKeyboard& keyboard() { return *f.view->keyboard; }

    const GraphicalKeyboard::Key* key(int note)
    {
        for (const auto* keys : {&keyboard().whiteKeys, &keyboard().blackKeys})
            for (const auto& k : *keys)
                if (k.note == note)
                    return &k;
        return nullptr;
    }

    void sendOutputNote(std::optional<float> outputNote)
    {
        GuiMessage message;
        message.outputNote = outputNote;
        ASSERT_TRUE(f.models.messageServer->queue.try_enqueue(message));
    }

    GraphViewFixture f;
};

bool isDark(juce::Colour c)
{
    return c.getBrightness() < 0.3f;
}

bool isLight(juce::Colour c)
{
    return c.getBrightness() > 0.8f;
}

TEST(GraphicalKeyboard, ExcludedKeysAreGreyedAndCrossedAndCKeysNamed)
{
    KeyboardView k;
    auto& view = *k.f.view;
    showOnlyLayers(view, {view.keyboard.get()});
    auto& options = *k.f.models.options;
    options.setNoteState(62, 1, false, true); // D4
    options.setNoteState(63, 1, false, true); // D#4
    options.setNoteState(65, 1, false, true); // F4, whose key reaches up beside F#4
    ASSERT_TRUE(k.f.show());
    ASSERT_TRUE(k.f.waitForScreen(
        [](const juce::Image& p)
        { return testkit::colourNear(p.getPixelAt(80, keyboardY + keyboardRow(62.0f)), excludedWhite); }));
    const auto picture = k.f.capture();
    k.f.saveScreenshot();

    struct Probe
    {
        const char* name;
        juce::Point<int> at;
        juce::Colour colour;
    };
    // White keys are probed right of the black ones (which take 66 of the 100 px), black keys
    // right of the crosses.
    const Probe probes[] = {
        {"C#4 allowed", inView(50, 61.0f), allowedBlack},   {"D4 excluded", inView(80, 62.0f), excludedWhite},
        {"D#4 excluded", inView(50, 63.0f), excludedBlack}, {"E4 allowed", inView(80, 64.0f), allowedWhite},
        {"F4 excluded", inView(80, 65.0f), excludedWhite},  {"G3 allowed", inView(80, 55.5f), allowedWhite},
        {"A#4 allowed", inView(30, 70.0f), allowedBlack},   {"B4 beside A#4", inView(80, 70.3f), allowedWhite},
    };
    for (const auto& probe : probes)
        EXPECT_TRUE(testkit::pixelNear(picture, probe.at.x, probe.at.y, probe.colour)) << probe.name;
    EXPECT_EQ(view.keyboard->getTooltip(), "general.keyboard.keyboard");

    // A cross 17 px wide from x = 8, centred on its note's row: dark on a white key, light on a
    // black one; an allowed key has none.
    const auto crossBox = [](float note) { return juce::Rectangle<int>(8, inView(0, note).y - 8, 17, 17); };
    EXPECT_GT(testkit::countPixels(picture, crossBox(62.0f), isDark), 30) << "D4";
    EXPECT_GT(testkit::countPixels(picture, crossBox(63.0f), isLight), 30) << "D#4";
    EXPECT_EQ(testkit::countPixels(picture, crossBox(64.0f), isDark), 0) << "E4";
    EXPECT_EQ(testkit::countPixels(picture, crossBox(61.0f), isLight), 0) << "C#4";
    // On the note's own row, not in the middle of its key (F4's reaches from 64.5 up to 66): the
    // few rows above it, still F4's, stay clear.
    const auto f4 = crossBox(65.0f);
    EXPECT_GT(testkit::countPixels(picture, f4, isDark), 30) << "F4";
    EXPECT_EQ(testkit::countPixels(picture, {f4.getX(), f4.getY() - 4, f4.getWidth(), 4}, isDark), 0) << "above F4's";
    // The cross is an X: dark at its centre and corners, white key between the arms.
    const auto d4 = crossBox(62.0f);
    EXPECT_TRUE(isDark(picture.getPixelAt(d4.getCentreX(), d4.getCentreY())));
    EXPECT_TRUE(testkit::pixelNear(picture, d4.getCentreX(), d4.getY() + 1, excludedWhite, 40));

    // Lines between the white keys, at their lower edges: E4-F4 at 64.5.
    const int separator = inView(0, 64.5f).y;
    EXPECT_TRUE(testkit::pixelNear(picture, 80, separator, juce::Colour(GraphicalKeyboard::separatorColour), 3));
    EXPECT_TRUE(testkit::pixelNear(picture, 80, separator - 2, excludedWhite)) << "F4 above";
    EXPECT_TRUE(testkit::pixelNear(picture, 80, separator + 2, allowedWhite)) << "E4 below";

    // C4's name, dark, at the bottom right of its key (which spans 59.5 to 61): from 20 px left of
    // 2.5 % inside the right edge, 0.1 semitone above the key's lower edge, 15 px high.
    const auto label = juce::Rectangle<int>(77, inView(0, 60.1f).y, 21, 15);
    EXPECT_GT(testkit::countPixels(picture, label, isDark), 10);
    EXPECT_EQ(testkit::countPixels(picture, label.translated(0, -25), isDark), 0) << "above the label";
    EXPECT_EQ(testkit::countPixels(picture, label.translated(-40, 0), isDark), 0) << "left of the label";

    // A change of the allowed notes elsewhere (a scale chosen, another keyboard) reaches the picture
    // by itself, without anyone asking the view for a frame.
    options.setNoteState(64, 1, true, true);
    EXPECT_TRUE(testkit::runMessageLoopUntil(
        [&]
        {
            const auto e4 = inView(80, 64.0f);
            return testkit::colourNear(k.f.capture().getPixelAt(e4.x, e4.y), excludedWhite);
        }));
}

TEST(GraphicalKeyboard, OutputNoteLightsTheKeysAroundItInProportion)
{
    KeyboardView k;
    auto& view = *k.f.view;
    showOnlyLayers(view, {view.keyboard.get()});
    ASSERT_TRUE(k.f.show());
    ASSERT_EQ(k.keyboard().whiteKeys.size(), 42u);
    ASSERT_EQ(k.keyboard().blackKeys.size(), 30u);

    struct Case
    {
        std::optional<float> outputNote;
        std::map<int, float> highlights; // every other key 0
    };
    const Case cases[] = {
        {60.3f, {{60, 0.7f}, {61, 0.3f}}},
        {60.0f, {{60, 1.0f}}},
        {61.5f, {{61, 0.5f}, {62, 0.5f}}},
        {std::nullopt, {}},
        {24.0f, {{24, 1.0f}}},
        {95.75f, {{95, 0.25f}}},
    };
    for (const auto& c : cases)
    {
        const auto name = c.outputNote ? juce::String(*c.outputNote) : juce::String("none");
        k.sendOutputNote(c.outputNote);
        const auto wantedFor = [&c](int note) { return c.highlights.count(note) != 0 ? c.highlights.at(note) : 0.0f; };
        const auto allAsWanted = [&]
        {
            for (int note = GraphicalKeyboard::lowestNote; note <= GraphicalKeyboard::highestNote; ++note)
                if (std::abs(k.key(note)->highlight - wantedFor(note)) >= 1e-4f)
                    return false;
            return true;
        };
        EXPECT_TRUE(testkit::runMessageLoopUntil(allAsWanted)) << name;
        for (int note = GraphicalKeyboard::lowestNote; note <= GraphicalKeyboard::highestNote; ++note)
        {
            EXPECT_NEAR(k.key(note)->highlight, wantedFor(note), 1e-4f) << name << ", key " << note;
        }
    }

    // On screen: 60.3 takes C4 70 % of the way to the accent and C#4 30 %.
    k.sendOutputNote(60.3f);
    const auto c4 = inView(60, 59.8f); // C4's white part below C#4
    const auto cSharp4 = inView(30, 61.0f);
    const auto litC4 = allowedWhite.interpolatedWith(accent, 0.7f);
    const auto litCSharp4 = allowedBlack.interpolatedWith(accent, 0.3f);
    ASSERT_TRUE(k.f.waitForScreen([&](const juce::Image& p)
                                  { return testkit::colourNear(p.getPixelAt(c4.x, c4.y), litC4, 3); }));
    const auto picture = k.f.capture();
    k.f.saveScreenshot();
    EXPECT_TRUE(testkit::pixelNear(picture, c4.x, c4.y, litC4, 3));
    EXPECT_TRUE(testkit::pixelNear(picture, cSharp4.x, cSharp4.y, litCSharp4, 3));
    EXPECT_TRUE(testkit::pixelNear(picture, 80, inView(0, 62.0f).y, allowedWhite)) << "D4 stays dark";
    EXPECT_TRUE(testkit::pixelNear(picture, 30, inView(0, 58.0f).y, allowedBlack)) << "A#3 stays unlit";

    // Silence: every key goes back at the next tick, and so does the picture.
    k.sendOutputNote(std::nullopt);
    ASSERT_TRUE(k.f.waitForScreen([&](const juce::Image& p)
                                  { return testkit::colourNear(p.getPixelAt(c4.x, c4.y), allowedWhite); }));
    EXPECT_TRUE(testkit::pixelNear(k.f.capture(), cSharp4.x, cSharp4.y, allowedBlack));
}

// Real clicks on the keyboard of the whole view, every layer drawn: each toggles its note between
// allowed and excluded, in every octave, or with Shift held only the note clicked.
TEST(GraphicalKeyboard, ClickTogglesTheNoteInEveryOctaveOrWithShiftOnlyThatOne)
{
    KeyboardView k;
    auto& options = *k.f.models.options;
    ASSERT_TRUE(k.f.show());
    ASSERT_TRUE(k.f.drawFrames(2));

    const auto octavesOf = [](int note)
    {
        std::vector<int> notes;
        for (int n = TunerOptions::lowestStoredNote + (note % 12); n <= TunerOptions::highestStoredNote; n += 12)
            notes.push_back(n);
        return notes;
    };

    struct Step
    {
        const char* what;
        std::function<void()> before;
        juce::Point<int> at; // in the keyboard
        bool shift;
        std::function<void(std::map<int, int>&)> expect; // applied to the states before the click
    };
    const auto setAll = [&octavesOf](int note, int state)
    {
        return [octavesOf, note, state](std::map<int, int>& states)
        {
            for (const int n : octavesOf(note))
                states[n] = state;
        };
    };
    const Step steps[] = {
        {"D4, white", nullptr, {80, keyboardRow(62.0f)}, false, setAll(62, 1)},
        {"D4 with Shift", nullptr, {80, keyboardRow(62.0f)}, true, [](auto& s) { s[62] = 0; }},
        {"D4 again, allowed while the others are not", nullptr, {80, keyboardRow(62.0f)}, false, setAll(62, 1)},
        {"C#4 over C4 and D4", nullptr, {30, keyboardRow(61.2f)}, false, setAll(61, 1)},
        {"C4 below C#4", nullptr, {30, keyboardRow(59.8f)}, false, setAll(60, 1)},
        {"E4 snapping up becomes allowed everywhere",
         [&] { options.setNoteState(64, 2, true, false); },
         {80, keyboardRow(64.0f)},
         false,
         setAll(64, 0)},
        {"A#4 with Shift", nullptr, {30, keyboardRow(70.0f)}, true, [](auto& s) { s[70] = 1; }},
    };

    for (const auto& step : steps)
    {
        if (step.before)
            step.before();
        auto expected = noteStates(options);
        step.expect(expected);
        {
            std::optional<HeldKey> shift;
            if (step.shift)
            {
                shift.emplace(XK_Shift_L);
                ASSERT_TRUE(shift->pressed()) << step.what;
            }
            ASSERT_TRUE(testkit::clickAt(k.keyboard(), step.at)) << step.what;
            ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return noteStates(options) == expected; })) << step.what;
        }
        ASSERT_TRUE(k.f.settle());
        EXPECT_EQ(noteStates(options), expected) << step.what;
    }

    // Below C1, on the keyboard's empty strip, a click finds no key.
    k.f.view->noteRange->setVisibleStart(23.0f);
    ASSERT_EQ(k.f.view->noteRange->getVisibleRange().getStart(), 23.0f);
    const auto before = noteStates(options);
    testkit::PointerWatch pointer(*k.f.view);
    for (const int x : {30, 80})
    {
        ASSERT_TRUE(testkit::clickAt(k.keyboard(), {x, 495})); // 23.17
        ASSERT_TRUE(pointer.waitForPress());
        ASSERT_TRUE(pointer.waitForRelease());
    }
    ASSERT_TRUE(k.f.settle());
    EXPECT_EQ(noteStates(options), before);
    k.f.view->noteRange->setVisibleStart(firstNote);

    // The picture follows: D4 is excluded again and G4, never touched, allowed, read from one
    // frame: a capture taken after another may catch the view still drawing the range moved back.
    const auto d4 = keyboardY + keyboardRow(62.0f);
    const auto g4 = keyboardY + keyboardRow(67.0f);
    EXPECT_TRUE(k.f.waitForScreen(
        [&](const juce::Image& p)
        {
            return testkit::colourNear(p.getPixelAt(80, d4), excludedWhite) &&
                   testkit::colourNear(p.getPixelAt(80, g4), allowedWhite);
        }))
        << "D4 shown excluded and G4 allowed";
    k.f.saveScreenshot();
}

} // namespace
