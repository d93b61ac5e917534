/*
 * Checks how the layout helpers place themselves and their children: LabeledComponent under its
 * caption, alone or around a ComponentRow, then ParentFillingComponent and ProxyComponent. The
 * layout tests resize or move one component and read the bounds right after, with no message loop,
 * so the adjustments have to happen inside the call that causes them. The caption tests render a
 * label over the panel colour and measure the area of its light pixels.
 */
#include "AnimationBase.h"
#include "ComponentRow.h"
#include "LabeledComponent.h"
#include "ParentFillingComponent.h"
#include "PixelProbe.h"
#include "ProxyComponent.h"
#include "Screenshots.h"
#include "SharedResources.h"

#include <gtest/gtest.h>

namespace
{
using namespace varnok_audio;
using Bounds = juce::Rectangle<int>;

std::shared_ptr<juce::Component> sized(int w, int h)
{
    auto component = std::make_shared<juce::Component>();
    component->setSize(w, h);
    return component;
}

// What happens to a labelled 120x30 child after construction.
enum class Step
{
    none,
    resizeLabel,
    resizeChild,
    moveChild,
};

// The name becomes part of the test's name, so it must be unique in the table and keep to letters
// and digits. For Step::none stepBounds is not read, and Step::resizeChild reads only its width
// and height.
struct LayoutCase
{
    const char* name;
    bool fillMode;
    Step step;
    Bounds stepBounds;
    Bounds expectedLabel;
    Bounds expectedChild;
};

class LabeledComponentLayout : public testing::TestWithParam<LayoutCase>
{
};

TEST_P(LabeledComponentLayout, PutsTheChildUnderThe24PixelCaption)
{
    const auto& c = GetParam();
    auto child = sized(120, 30);
    LabeledComponent label("Tightness", child, c.fillMode);
    switch (c.step)
    {
    case Step::none:
        break;
    case Step::resizeLabel:
        label.setBounds(c.stepBounds);
        break;
    case Step::resizeChild:
        child->setSize(c.stepBounds.getWidth(), c.stepBounds.getHeight());
        break;
    case Step::moveChild:
        child->setBounds(c.stepBounds);
        break;
    }
    EXPECT_EQ(label.getBounds(), c.expectedLabel);
    EXPECT_EQ(child->getBounds(), c.expectedChild);
}

// When wrapping, the label follows the child: 24 + 30 gives the height of 54, and a child of 40 x
// 10 gives 40 x 34. When filling, the child follows the label: 200 x 100 leaves 100 - 24 = 76, and
// a label of height 20 leaves 0 rather than -4. The link runs one way in each mode, so resizing
// the other side changes nothing beyond itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabeledComponentLayout,
    testing::Values(
        LayoutCase{"WrapsAroundTheChild", false, Step::none, {}, {0, 0, 120, 54}, {0, 24, 120, 30}},
        LayoutCase{
            "WrapGrowsWithTheChild", false, Step::resizeChild, {0, 0, 140, 30}, {0, 0, 140, 54}, {0, 24, 140, 30}},
        LayoutCase{
            "WrapShrinksWithTheChild", false, Step::resizeChild, {0, 0, 40, 10}, {0, 0, 40, 34}, {0, 24, 40, 10}},
        LayoutCase{"WrapKeepsTheChildWhenResizedFromOutside",
                   false,
                   Step::resizeLabel,
                   {0, 0, 300, 300},
                   {0, 0, 300, 300},
                   {0, 24, 120, 30}},
        LayoutCase{
            "WrapPutsAMovedChildBack", false, Step::moveChild, {10, 5, 120, 30}, {0, 0, 120, 54}, {0, 24, 120, 30}},
        LayoutCase{"FillStartsAroundTheChild", true, Step::none, {}, {0, 0, 120, 54}, {0, 24, 120, 30}},
        LayoutCase{
            "FillStretchesTheChild", true, Step::resizeLabel, {0, 0, 200, 100}, {0, 0, 200, 100}, {0, 24, 200, 76}},
        LayoutCase{"FillLowerThanTheCaptionLeavesNoHeight",
                   true,
                   Step::resizeLabel,
                   {0, 0, 200, 20},
                   {0, 0, 200, 20},
                   {0, 24, 200, 0}},
        LayoutCase{
            "FillIgnoresTheChildsOwnSize", true, Step::resizeChild, {0, 0, 50, 10}, {0, 0, 120, 54}, {0, 24, 50, 10}}),
    [](const testing::TestParamInfo<LayoutCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(LabeledComponent, CaptionIsBoldAt15PointsAnd18PixelsHigh)
{
    LabeledComponent label("Root", sized(10, 10), false);
    EXPECT_EQ(label.font.getTypefacePtr(), SharedResources::get().bold);
    EXPECT_NEAR(label.font.getHeight(), 18.0f, 0.01f);
    EXPECT_NEAR(label.captionHeight, 24.0f, 0.01f);
}

TEST(LabeledComponent, WrapKeepsItsPlaceInTheParentWhileTheChildGrows)
{
    juce::Component parent;
    parent.setSize(500, 400);
    auto child = sized(120, 30);
    LabeledComponent label("Scale", child, false);
    parent.addAndMakeVisible(label);
    // Moved away from the origin first, so that a wrap which reset the position would show; only
    // the size may follow the child, to 160 x (24 + 60).
    label.setTopLeftPosition(30, 40);
    child->setSize(160, 60);
    EXPECT_EQ(label.getBounds(), Bounds(30, 40, 160, 84));
}

TEST(LabeledComponent, RowOfControlsDragsTheLabelAlong)
{
    auto first = sized(50, 20);
    auto row = std::make_shared<ComponentRow>(std::vector<std::shared_ptr<juce::Component>>{first, sized(50, 20)}, 20);
    LabeledComponent label("Keys", row, false);
    EXPECT_EQ(label.getBounds(), Bounds(0, 0, 120, 44));
    // The change has to pass through two levels: the row becomes 80 + 20 + 50 = 150 wide, and the
    // label then wraps around the wider row.
    first->setSize(80, 20);
    EXPECT_EQ(row->getBounds(), Bounds(0, 24, 150, 20));
    EXPECT_EQ(label.getBounds(), Bounds(0, 0, 150, 44));
}

TEST(LabeledComponent, SharedChildOutlivesTheLabel)
{
    auto child = sized(10, 10);
    {
        LabeledComponent label("Root", child, false);
        EXPECT_EQ(child->getParentComponent(), &label);
        EXPECT_TRUE(child->isVisible());
    }
    // The label's end has to detach the child and give up its share, which leaves the test as the
    // sole owner.
    EXPECT_EQ(child->getParentComponent(), nullptr);
    EXPECT_EQ(child.use_count(), 1);
}

const juce::Colour panel(0xff23363e);

// A dark control, so that the pictures show where the child sits under the caption.
std::shared_ptr<juce::Component> swatch(int w, int h)
{
    struct Swatch : juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff15242a)); }
    };
    auto component = std::make_shared<Swatch>();
    component->setSize(w, h);
    return component;
}

// Pixels where the caption drew: clearly lighter than the panel.
bool isInk(juce::Colour colour)
{
    // Brightness is the largest channel over 255, so the panel's is 62 / 255, about 0.24, and ink
    // starts above about 0.39. The swatch, at about 0.16, does not count, which lets the tests
    // search the whole picture for the caption.
    return colour.getBrightness() > panel.getBrightness() + 0.15f;
}

TEST(LabeledComponent, CaptionIsWhiteFromTheTopLeftWithNoBackground)
{
    LabeledComponent label("Tightness", swatch(120, 30), false);
    const auto picture = testkit::snapshotOn(label, panel);
    testkit::saveScreenshot(picture);

    const auto ink = testkit::boundsOfPixels(picture, isInk);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LE(ink.getX(), 2);
    EXPECT_LE(ink.getY(), 6);
    EXPECT_LE(ink.getBottom(), 24);
    EXPECT_LT(ink.getRight(), 100) << "a short caption leaves the rest of the band empty";
    // Glyph stems are solid white.
    EXPECT_GT(testkit::countPixels(picture, ink, testkit::near(juce::Colours::white, 8)), 20);

    // The label alone, without the panel behind it, shows whether it paints a background of its
    // own. Counting starts one pixel beyond the ink, because the soft edge of the last glyph can
    // be too faint for isInk() without being transparent.
    const auto plain = label.createComponentSnapshot(label.getLocalBounds());
    EXPECT_EQ(testkit::countPixels(plain, {ink.getRight() + 1, 0, 120, 24},
                                   [](juce::Colour colour) { return colour.getAlpha() != 0; }),
              0);
}

TEST(LabeledComponent, LongCaptionStaysOnOneLineSquashedIntoTheWidth)
{
    const juce::String caption("Formant preservation");
    // A label 400 pixels wide gives the caption room, so this ink width is the reference for the
    // narrower labels.
    LabeledComponent wide(caption, sized(400, 30), false);
    const auto naturalWidth = testkit::boundsOfPixels(testkit::snapshotOn(wide, panel), isInk).getWidth();
    ASSERT_GT(naturalWidth, 100);

    // Slightly narrower, the caption is squashed to fit; half as wide, it still keeps to one line
    // rather than wrapping. The picture is of the first.
    for (const auto width : {naturalWidth * 5 / 6, naturalWidth / 2})
    {
        LabeledComponent narrow(caption, swatch(width, 60), false);
        const auto picture = testkit::snapshotOn(narrow, panel);
        if (width > naturalWidth / 2)
            testkit::saveScreenshot(picture);

        const auto ink = testkit::boundsOfPixels(picture, isInk);
        EXPECT_LE(ink.getX(), 2) << "width " << width;
        EXPECT_GE(ink.getRight(), width - 4) << "width " << width;
        EXPECT_LE(ink.getBottom(), 24) << "width " << width << ": a second line would run into the child's area";
    }
}

TEST(ParentFillingComponent, CoversItsParentFromTheStartAndFollowsIt)
{
    juce::Component parent;
    parent.setSize(970, 710);
    ParentFillingComponent filler;
    filler.setBounds(5, 6, 7, 8);
    parent.addAndMakeVisible(filler);
    EXPECT_EQ(filler.getBounds(), Bounds(0, 0, 970, 710));

    parent.setSize(1200, 800);
    EXPECT_EQ(filler.getBounds(), Bounds(0, 0, 1200, 800));

    parent.removeChildComponent(&filler);
    parent.setSize(300, 200);
    EXPECT_EQ(filler.getBounds(), Bounds(0, 0, 1200, 800)) << "without a parent it keeps its last bounds";

    juce::Component other;
    other.setSize(640, 480);
    other.addAndMakeVisible(filler);
    EXPECT_EQ(filler.getBounds(), Bounds(0, 0, 640, 480));
}

TEST(ParentFillingComponent, AnimatedPageOnItStillCoversItsParent)
{
    // The page gets its filling behaviour through AnimationBase, so the test fails if that layer
    // keeps parent changes from reaching it.
    struct Page : AnimationBase<ParentFillingComponent>
    {
        bool advanceFrame() override { return false; }
    } page;
    juce::Component parent;
    parent.setSize(970, 710);
    parent.addAndMakeVisible(page);
    EXPECT_EQ(page.getBounds(), Bounds(0, 0, 970, 710));
}

// A proxy with two children, of which at most one is its content. With false, content keeps the
// value ProxyComponent gave it, so the case without content can be tested with the same children.
struct Proxy : ProxyComponent
{
    explicit Proxy(bool pointAtContent)
    {
        addAndMakeVisible(inner);
        addAndMakeVisible(other);
        if (pointAtContent)
            content = &inner;
    }
    juce::Component inner;
    juce::Component other;
};

TEST(ProxyComponent, TakesTheContentsSizeAtItsParentsOrigin)
{
    juce::Component parent;
    parent.setSize(800, 600);
    Proxy proxy(true);
    parent.addAndMakeVisible(proxy);
    // Neither this position nor the one given to the content below may survive: the proxy goes to
    // its parent's origin and the content to the proxy's, and only the size of 400 x 300 is kept.
    proxy.setBounds(30, 30, 10, 10);

    proxy.inner.setBounds(25, 40, 400, 300);
    EXPECT_EQ(proxy.getBounds(), Bounds(0, 0, 400, 300));
    EXPECT_EQ(proxy.inner.getBounds(), Bounds(0, 0, 400, 300));

    proxy.other.setBounds(10, 10, 50, 50);
    EXPECT_EQ(proxy.getBounds(), Bounds(0, 0, 400, 300)) << "only the content counts";
}

TEST(ProxyComponent, WithoutContentIgnoresItsChildren)
{
    Proxy proxy(false);
    proxy.setBounds(30, 30, 10, 10);
    proxy.inner.setBounds(25, 40, 400, 300);
    EXPECT_EQ(proxy.getBounds(), Bounds(30, 30, 10, 10));
    EXPECT_EQ(proxy.inner.getBounds(), Bounds(25, 40, 400, 300));
}

} // namespace
