// The editor base as the product's editor uses it: its size limits, the size record kept under
// "guiSize", the layout of navigation bar and content, the process-wide scale and the two modal
// layers.

#include "EditorShellFixture.h"

#include "MessageLoop.h"

#include <optional>

using editor_tests::bytesOf;
using editor_tests::EditorShellTest;
using editor_tests::sizeRecord;

namespace
{
// Checks the editor through what it leaves in the GUI state and how it lays out its children. The
// state belongs to the processor and outlives an editor, so a test can plant a size record before
// opening, read it back after a resize, or close and reopen to see what carried over. A record is
// read when an editor opens and again when a state is loaded under an open one. Resizes are stored
// at once, whereas closing the about page has to wait for the message loop.
const juce::Identifier guiSize("guiSize");

// The stored bytes as plain bytes: the table outlives the framework's leak check at exit.
struct StoredSizeCase
{
    const char* name;
    // Empty means that nothing is written before opening, which differs from storing bytes that
    // cannot be read.
    std::optional<testkit::Bytes> stored;
    int expectedWidth;
    int expectedHeight;
};

// Width and height are limited separately, so 3000 by 500 becomes 2200 by 710. A record that is
// too short, carries version 1 or is no record at all is ignored as a whole, and the editor opens
// at its minimum of 970 by 710 even where 1200 by 900 could be read from it. The extreme integers
// must clamp without overflowing.
std::vector<StoredSizeCase> storedSizeCases()
{
    return {
        {"Fresh", std::nullopt, 970, 710},
        {"TooWideAndTooLow", bytesOf(sizeRecord({3000, 500})), 2200, 710},
        {"WithinLimits", bytesOf(sizeRecord({1200, 900})), 1200, 900},
        {"TooNarrowAndTooHigh", bytesOf(sizeRecord({100, 5000})), 970, 1800},
        {"LargestIntegers",
         bytesOf(sizeRecord({std::numeric_limits<juce::int32>::max(), std::numeric_limits<juce::int32>::min()})), 2200,
         710},
        {"BodyOfFourBytes", bytesOf(sizeRecord({1200})), 970, 710},
        {"NewerVersion", bytesOf(sizeRecord({1200, 900}, 1)), 970, 710},
        {"NotARecord", testkit::Bytes{'x', 'y'}, 970, 710},
    };
}

class StoredSize : public EditorShellTest, public testing::WithParamInterface<StoredSizeCase>
{
};
} // namespace

// Whatever the store held, the editor opens within its limits and the store then holds exactly
// the 16-byte record of the size it opened at.
TEST_P(StoredSize, OpensClampedIntoTheLimitsAndStoresThatSize)
{
    const auto& c = GetParam();
    // The value has to be in place before the editor opens, because opening is what reads it and
    // replaces it.
    if (c.stored)
        guiValue(guiSize).setValue(juce::var(juce::MemoryBlock(c.stored->data(), c.stored->size())));

    auto& shown = open();

    EXPECT_EQ(shown.getWidth(), c.expectedWidth);
    EXPECT_EQ(shown.getHeight(), c.expectedHeight);
    // Comparing the whole record shows that unreadable or out-of-range bytes were overwritten; hex
    // text keeps a mismatch legible.
    EXPECT_EQ(testkit::hex(bytesOf(guiValue(guiSize).getValue())),
              testkit::hex(bytesOf(sizeRecord({c.expectedWidth, c.expectedHeight}))));
}

// The case names become part of the test names, so they must be unique and use letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(EditorBase, StoredSize, testing::ValuesIn(storedSizeCases()),
                         [](const testing::TestParamInfo<StoredSizeCase>& testInfo) { return testInfo.param.name; });

TEST_F(EditorShellTest, GuiSizeRecordIsVersionZeroLengthEightWidthHeightLittleEndian)
{
    auto& shown = open();
    shown.setSize(1234, 987);
    // Four 32-bit numbers, low byte first: version 0, a body length of 8, then 1234 = 0x04d2 as d2
    // 04 00 00 and 987 = 0x03db as db 03 00 00.
    const testkit::Bytes expected{0, 0, 0, 0, 8, 0, 0, 0, 0xd2, 0x04, 0, 0, 0xdb, 0x03, 0, 0};
    EXPECT_EQ(testkit::hex(bytesOf(guiValue(guiSize).getValue())), testkit::hex(expected));
}

TEST_F(EditorShellTest, ResizingBetweenTheLimitsCarriesOverToTheNextEditor)
{
    open().setSize(1500, 1000);
    close();
    EXPECT_EQ(open().getBounds().getWidth(), 1500);
    EXPECT_EQ(editor->getHeight(), 1000);

    // A user's drag goes through the limits.
    editor->setBoundsConstrained({0, 0, 5000, 300});
    EXPECT_EQ(editor->getWidth(), 2200);
    EXPECT_EQ(editor->getHeight(), 710);
    close();
    open();
    EXPECT_EQ(editor->getWidth(), 2200);
    EXPECT_EQ(editor->getHeight(), 710);
}

TEST_F(EditorShellTest, RestoringAStateWhileOpenResizesTheEditor)
{
    auto& shown = open();
    // A second processor serves only to produce a state with another size in it. It can be
    // destroyed before loading because the memory block holds the serialised bytes.
    auto other = std::make_unique<VarnokTunerAudioProcessor>();
    other->guiState->getValue(guiSize).setValue(juce::var(sizeRecord({1300, 1100})));
    juce::MemoryBlock state;
    other->getStateInformation(state);
    other.reset();

    loadState(state);
    // The reference taken before loading is still used: the open editor itself is resized, not
    // replaced. Both numbers lie within the limits, so they arrive unclamped.
    EXPECT_EQ(shown.getWidth(), 1300);
    EXPECT_EQ(shown.getHeight(), 1100);
}

TEST_F(EditorShellTest, NavigationBarSitsOnTopAndTheContentFillsTheRest)
{
    auto& shown = open();
    shown.setSize(1000, 800);
    auto* bar = shown.getNavbar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getBounds(), juce::Rectangle<int>(0, 0, 1000, 70));
    // The content starts below the 70 px bar and gets 800 - 70 = 730 px.
    EXPECT_EQ(shown.getContent()->getBounds(), juce::Rectangle<int>(0, 70, 1000, 730));

    // Back to front: bar, content, the page layer, the alert layer.
    EXPECT_LT(shown.getIndexOfChildComponent(bar), shown.getIndexOfChildComponent(shown.getContent().get()));
    EXPECT_LT(shown.getIndexOfChildComponent(shown.getContent().get()),
              shown.getIndexOfChildComponent(&shown.getModalHost()));
    EXPECT_LT(shown.getIndexOfChildComponent(&shown.getModalHost()),
              shown.getIndexOfChildComponent(&shown.getAlertModalHost()));
    EXPECT_FALSE(shown.getModalHost().isVisible());
    EXPECT_FALSE(shown.getAlertModalHost().isVisible());
}

TEST_F(EditorShellTest, EveryEditorSetsTheGlobalScaleToEightyFivePercent)
{
    // The scale is shared by the process, so a value left by an earlier test could pass by chance.
    // Setting 1.0 and later 0.5 first proves that both openings write it.
    juce::Desktop::getInstance().setGlobalScaleFactor(1.0f);
    open();
    EXPECT_FLOAT_EQ(juce::Desktop::getInstance().getGlobalScaleFactor(), 0.85f);
    close();
    juce::Desktop::getInstance().setGlobalScaleFactor(0.5f);
    open();
    EXPECT_FLOAT_EQ(juce::Desktop::getInstance().getGlobalScaleFactor(), 0.85f);
}

TEST_F(EditorShellTest, IsResizableWithACornerWithinItsLimits)
{
    auto& shown = open();
    EXPECT_TRUE(shown.isResizable());
    auto* constrainer = shown.getConstrainer();
    ASSERT_NE(constrainer, nullptr);
    // The same four limits that stored sizes are clamped to when the editor opens.
    EXPECT_EQ(constrainer->getMinimumWidth(), 970);
    EXPECT_EQ(constrainer->getMinimumHeight(), 710);
    EXPECT_EQ(constrainer->getMaximumWidth(), 2200);
    EXPECT_EQ(constrainer->getMaximumHeight(), 1800);
}

TEST_F(EditorShellTest, LogoShowsTheAboutPageAndAnAlertLiesAboveIt)
{
    auto& shown = open();
    auto* bar = shown.getNavbar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->onLogoClick);
    bar->onLogoClick();
    EXPECT_TRUE(shown.getModalHost().isVisible());
    EXPECT_EQ(shown.getModalHost().getContent(), shown.getAboutScreen());

    // Loading a state with this GUI state version raises the alert while the about page is still
    // up, so both layers are visible together.
    loadState(editor_tests::stateWithGuiStateVersion(1));
    EXPECT_TRUE(shown.getAlertModalHost().isVisible());

    // The about page's Close asks its layer to go; the same page comes back on the next click.
    shown.getAboutScreen()->requestClose();
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return ! shown.getModalHost().isVisible(); }));
    EXPECT_TRUE(shown.getAlertModalHost().isVisible());
    // Kept as a bare address for comparison: the second click must show the same page object, not
    // a new one that looks alike.
    const auto* firstPage = shown.getAboutScreen().get();
    bar->onLogoClick();
    EXPECT_EQ(shown.getModalHost().getContent().get(), firstPage);
}
