/*
 * Checks a piano-like VerticalKeyboard at three levels: the bounds and notes of its keys, which
 * key a point or a press reaches, and the pixels it paints. The keyboard owns the VerticalKey
 * children and passes a key's press on through onKeyMouseDown together with the note. noteState
 * and highlight are set directly on a key, and a snapshot of the whole keyboard then shows the
 * result with overlapping keys in place. Labels are found by their colour, which is also that of
 * the frame round an excluded black key.
 */
#include "MouseEvents.h"
#include "PixelProbe.h"
#include "Screenshots.h"
#include "VerticalKeyboard.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace varnok_audio;

const juce::Colour whiteKey(0xffffffff);
const juce::Colour blackKey(0xff040c0c);
const juce::Colour excludedKey(0xff4d626c);
const juce::Colour frame(0xff23363e);
const juce::Colour accent(0xff00f0ff);

TEST(VerticalKeyboard, OneOctaveLaysOutTwelveKeysLikeAPiano)
{
    // The arguments are the number of octaves and the first octave. The first note is (first
    // octave + 1) * 12, so -1 starts at note 0, 1 at note 24 and 3 at note 48.
    VerticalKeyboard keyboard(1, -1);
    // White keys are 42 wide with a gap of 5, so one starts every 47 pixels. Seven of them take 7
    // * 47 - 5 = 324, as no gap follows the last.
    EXPECT_EQ(keyboard.getWidth(), 324);
    EXPECT_EQ(keyboard.getHeight(), 135);
    ASSERT_EQ(keyboard.keys.size(), 12u);

    // Each black key is centred on the gap between its white neighbours: C# covers 29 to 60 and
    // the gap covers 42 to 47, and both have their middle at 44.5.
    const juce::Rectangle<int> expected[] = {
        {0, 0, 42, 135},  {29, 0, 31, 95},   {47, 0, 42, 135}, {76, 0, 31, 95},   {94, 0, 42, 135}, {141, 0, 42, 135},
        {170, 0, 31, 95}, {188, 0, 42, 135}, {217, 0, 31, 95}, {235, 0, 42, 135}, {264, 0, 31, 95}, {282, 0, 42, 135},
    };
    for (int note = 0; note < 12; ++note)
    {
        const auto& key = *keyboard.keys[static_cast<size_t>(note)];
        EXPECT_EQ(key.note, note);
        EXPECT_EQ(key.getBounds(), expected[note]) << "note " << note;
        EXPECT_TRUE(key.isVisible());
        EXPECT_EQ(key.getParentComponent(), &keyboard);
        EXPECT_FALSE(key.showOctave);
        EXPECT_EQ(key.noteState, 0);
        EXPECT_EQ(key.highlight, 0.0f);
        // Index and note agree only because this keyboard starts at note 0; from any other octave
        // the lookup has to subtract the first note.
        EXPECT_EQ(keyboard.getKeyForNote(note), &key);
    }
    EXPECT_EQ(keyboard.getKeyForNote(-1), nullptr);
    EXPECT_EQ(keyboard.getKeyForNote(12), nullptr);
}

TEST(VerticalKeyboard, SixOctavesFromOctaveOneCoverNotes24To95)
{
    VerticalKeyboard keyboard(6, 1);
    // Six octaves of 329 less the last gap: 6 * 329 - 5 = 1969.
    EXPECT_EQ(keyboard.getWidth(), 1969);
    EXPECT_EQ(keyboard.getHeight(), 135);
    ASSERT_EQ(keyboard.keys.size(), 72u);
    EXPECT_EQ(keyboard.keys.front()->note, 24);
    EXPECT_EQ(keyboard.keys.back()->note, 95);
    EXPECT_TRUE(keyboard.keys.front()->showOctave);
    // Octaves repeat every 329 pixels.
    EXPECT_EQ(keyboard.getKeyForNote(60)->getBounds(), juce::Rectangle<int>(3 * 329, 0, 42, 135));
    EXPECT_EQ(keyboard.getKeyForNote(61)->getBounds(), juce::Rectangle<int>(3 * 329 + 29, 0, 31, 95));
    // Note 95 is the B of the sixth octave: 5 * 329 + 282 = 1927.
    EXPECT_EQ(keyboard.getKeyForNote(95)->getBounds(), juce::Rectangle<int>(1927, 0, 42, 135));
    EXPECT_EQ(keyboard.getKeyForNote(23), nullptr);
    EXPECT_EQ(keyboard.getKeyForNote(96), nullptr);
}

TEST(VerticalKeyboard, BlackKeysWinWhereTheyOverlapWhiteKeys)
{
    VerticalKeyboard keyboard(2, 3); // notes 48 to 71
    // getComponentAt finds visible components only, and a new component starts hidden.
    keyboard.setVisible(true);
    struct Case
    {
        int x, y;
        int note; // -1: no key, the gap between white keys
    };
    const Case cases[] = {
        {35, 50, 49},                                // C# over C
        {50, 50, 49},                                // C# over D
        {44, 50, 49},                                // C# over the gap
        {35, 100, 48},                               // below C#: C
        {50, 100, 50},                               // below C#: D
        {44, 100, -1},                               // the gap below C#
        {20, 50, 48},  {120, 50, 52}, {145, 50, 53}, // E and F have no black key between them
        {139, 50, -1}, {300, 50, 59}, {329 + 35, 50, 61}, {329 + 35, 120, 60},
    };
    std::vector<int> pressed;
    keyboard.onKeyMouseDown = [&pressed](const juce::MouseEvent&, int note) { pressed.push_back(note); };
    for (const auto& c : cases)
    {
        auto* hit = keyboard.getComponentAt(c.x, c.y);
        // In a gap the hit is the keyboard itself, not null. The cast to VerticalKey then fails,
        // which the next check reads as -1.
        ASSERT_NE(hit, nullptr) << c.x << "," << c.y;
        auto* key = dynamic_cast<VerticalKey*>(hit);
        EXPECT_EQ(key == nullptr ? -1 : key->note, c.note) << c.x << "," << c.y;
        if (key == nullptr)
            continue;
        pressed.clear();
        // A mouse event carries coordinates local to its component: (35, 50) on the keyboard is
        // (6, 50) on C#, which starts at x = 29.
        const auto local = key->getLocalPoint(&keyboard, juce::Point<int>(c.x, c.y));
        key->mouseDown(widgets_test::mouseEventAt(*key, local.x, local.y));
        // Comparing the whole list also catches a press that is reported twice or under a second
        // note.
        EXPECT_EQ(pressed, std::vector<int>{c.note}) << c.x << "," << c.y;
    }
}

TEST(VerticalKeyboard, PressWithoutAnOwnerCallbackDoesNothing)
{
    VerticalKeyboard keyboard(1, -1);
    auto& key = *keyboard.keys[1];
    // onKeyMouseDown is not set here, so the key has nobody to report to and the press must pass
    // without effect.
    key.mouseDown(widgets_test::mouseEventAt(key, 10, 10));

    // A key on its own reports to whoever set its callback.
    VerticalKey loose(7, false);
    loose.mouseDown(widgets_test::mouseEventAt(loose, 1, 1));
    int presses = 0;
    loose.onMouseDown = [&presses](const juce::MouseEvent&) { ++presses; };
    loose.mouseDown(widgets_test::mouseEventAt(loose, 1, 1));
    EXPECT_EQ(presses, 1);
}

// The colour of a key's middle, as painted inside its keyboard.
juce::Colour middleOf(const juce::Image& picture, const VerticalKey& key)
{
    // Below the label band of a C key and inside an excluded black key's frame.
    return picture.getPixelAt(key.getX() + key.getWidth() / 2, key.getBottom() - 20);
}

TEST(VerticalKeyboard, KeyColourTable)
{
    struct Case
    {
        int note, state;
        float highlight;
        juce::Colour expected;
    };
    // The highlight is blended over the colour that the state gives, so at 1.0 the accent hides an
    // excluded key completely, while at 0.25 a white key has gone a quarter of the way to the
    // accent.
    const Case cases[] = {
        {2, 0, 0.0f, whiteKey},
        {2, 1, 0.0f, excludedKey},
        {2, 1, 1.0f, accent},
        {2, 3, 0.0f, excludedKey}, // any state but 0 counts as excluded
        {4, 0, 0.25f, whiteKey.interpolatedWith(accent, 0.25f)},
        {1, 0, 0.0f, blackKey},
        {1, 0, 0.5f, blackKey.interpolatedWith(accent, 0.5f)},
        {1, 2, 0.0f, excludedKey},
        {1, 2, 1.0f, accent},
    };
    for (const auto& c : cases)
    {
        VerticalKeyboard keyboard(1, -1);
        auto& key = *keyboard.keys[static_cast<size_t>(c.note)];
        key.noteState = c.state;
        key.highlight = c.highlight;
        const auto picture = keyboard.createComponentSnapshot(keyboard.getLocalBounds());
        EXPECT_TRUE(testkit::colourNear(middleOf(picture, key), c.expected))
            << "note " << c.note << " state " << c.state << " highlight " << c.highlight;
        // The colour is also asked for directly, with a tighter tolerance, so a failure tells
        // whether the choice of colour or the painting is wrong.
        EXPECT_TRUE(testkit::colourNear(key.getKeyColour(), c.expected, 1));
        // The neighbours keep their own colours.
        EXPECT_TRUE(testkit::colourNear(middleOf(picture, *keyboard.keys[5]), whiteKey));
        // Notes 5 and 8 are not changed by any case, so they must show the plain white and black.
        EXPECT_TRUE(testkit::colourNear(middleOf(picture, *keyboard.keys[8]), blackKey));
    }
}

TEST(VerticalKeyboard, ExcludedBlackKeyGetsAFourPixelFrameAndKeysRoundOnlyTheirLowerCorners)
{
    VerticalKeyboard keyboard(1, -1);
    auto& sharp = *keyboard.keys[3]; // D# at (76, 0, 31, 95)
    sharp.noteState = 1;
    keyboard.getKeyForNote(4)->noteState = 1;
    const auto picture = keyboard.createComponentSnapshot(keyboard.getLocalBounds());
    testkit::saveScreenshot(testkit::snapshotOn(keyboard, juce::Colour(0xff15242a)));

    // The key covers x = 76 to 107 and ends at y = 95. A frame of 4 takes 76 to 79 on the left,
    // 103 to 106 on the right and 91 to 94 below, so x = 81 and y = 89 are already inside it.
    EXPECT_TRUE(testkit::pixelNear(picture, 76 + 1, 40, frame)) << "left frame";
    EXPECT_TRUE(testkit::pixelNear(picture, 76 + 29, 40, frame)) << "right frame";
    EXPECT_TRUE(testkit::pixelNear(picture, 76 + 15, 93, frame)) << "lower frame";
    EXPECT_TRUE(testkit::pixelNear(picture, 76 + 15, 0, excludedKey)) << "no frame at the top";
    EXPECT_TRUE(testkit::pixelNear(picture, 76 + 5, 40, excludedKey));
    EXPECT_TRUE(testkit::pixelNear(picture, 76 + 15, 89, excludedKey));

    // Square at the top, rounded below: C's corners at (0, 0) and (0, 134).
    EXPECT_TRUE(testkit::pixelNear(picture, 0, 0, whiteKey));
    EXPECT_EQ(picture.getPixelAt(0, 134).getAlpha(), 0);
    EXPECT_EQ(picture.getPixelAt(44, 120).getAlpha(), 0) << "the gap between C and D shows through";
    // The excluded E, below the black keys.
    EXPECT_TRUE(testkit::pixelNear(picture, 100, 120, excludedKey));
}

TEST(VerticalKeyboard, OnlyCKeysCarryALabelInTheFrameColour)
{
    struct Case
    {
        int octaves, firstOctave;
    };
    // The two keyboards cover both kinds of label: the plain "C" of a single octave and the "C"
    // with its octave number.
    for (const auto c : {Case{1, -1}, Case{6, 1}})
    {
        VerticalKeyboard keyboard(c.octaves, c.firstOctave);
        const auto picture = keyboard.createComponentSnapshot(keyboard.getLocalBounds());
        for (const auto& key : keyboard.keys)
        {
            if (VerticalKey::isBlackNote(key->note))
                continue;
            // The bounds of a white key also hold parts of the black keys over it. Their colour
            // differs from the frame colour by at least 31 in each channel, so a tolerance of 8
            // leaves them out of the count.
            const auto ink = testkit::countPixels(picture, key->getBounds(), testkit::near(frame, 8));
            if (key->note % 12 == 0)
            {
                EXPECT_GT(ink, 20) << "note " << key->note;
            }
            else
            {
                EXPECT_EQ(ink, 0) << "note " << key->note;
            }
        }
    }
}

TEST(VerticalKeyboard, OctaveLabelsAreSmallerAndWiderThanThePlainC)
{
    // "C" at 24 points against "C1" at 16: the plain label is taller, the numbered one wider.
    VerticalKeyboard plain(1, -1);
    VerticalKeyboard numbered(6, 1);
    const auto inkOf = [](VerticalKeyboard& keyboard, int note)
    {
        const auto picture = keyboard.createComponentSnapshot(keyboard.getLocalBounds());
        // Clipping to the key makes the bounds relative to the key's own corner, so labels from
        // keyboards of different size can be compared.
        return testkit::boundsOfPixels(picture.getClippedImage(keyboard.getKeyForNote(note)->getBounds()),
                                       testkit::near(frame, 8));
    };
    const auto c = inkOf(plain, 0);
    const auto c1 = inkOf(numbered, 24);
    ASSERT_FALSE(c.isEmpty());
    ASSERT_FALSE(c1.isEmpty());
    EXPECT_GT(c.getHeight(), c1.getHeight());
    EXPECT_GT(c1.getWidth(), c.getWidth());
    for (const auto& ink : {c, c1})
    {
        // The label area starts at x = 6, and a glyph may begin up to 3 pixels further in.
        EXPECT_GE(ink.getX(), 6);
        EXPECT_LE(ink.getX(), 9);
        // Vertically centred in (6, 2, 30, 131).
        EXPECT_NEAR(ink.getCentreY(), 67, 6);
    }
}

} // namespace
