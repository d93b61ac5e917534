// The product's editor and its content: what createEditor returns, the layout of pages and the
// global settings strip, the shown page kept in "mainTabIndex", the state-load alert that waited
// for an editor or arrives while one is open, and the playhead fed from the processor's transport.

#include "EditorShellFixture.h"

#include "AdvancedTab.h"
#include "IndexFromVar.h"
#include "MessageLoop.h"
#include "SimpleTab.h"

#include <cmath>
#include <limits>

using editor_tests::EditorShellTest;
using editor_tests::stateWithGuiStateVersion;

namespace
{
// The GUI-state key these tests seed and read back through guiValue. Seeding it before open()
// decides the page an editor starts on; setting it afterwards exercises the live path.
const juce::Identifier mainTabIndex("mainTabIndex");

// Gives the page on show only if the tabs hold exactly one child; with none or several it gives
// nullptr. Comparing the result with an entry of pages therefore also checks that the other pages
// are not left in as children.
juce::Component* shownPage(PluginEditorComponent& content)
{
    return content.tabs->getNumChildComponents() == 1 ? content.tabs->getChildComponent(0) : nullptr;
}

// The implicit conversion lets a test call getPosition on the content as a ReWirePlayhead.
ReWirePlayhead& playheadOf(PluginEditorComponent& content)
{
    return content;
}

// A state that fails to load with the "unknown Error" text. The length is passed explicitly
// because the literal holds a zero byte, at which a string length would stop.
juce::MemoryBlock truncatedState()
{
    return juce::MemoryBlock("\x10\x00", 2);
}
} // namespace

TEST_F(EditorShellTest, CreateEditorMakesTheProductsEditorAroundItsContent)
{
    // The caller owns the editor createEditor returns, so the unique_ptr deletes it when the test
    // ends, even if an ASSERT leaves early.
    std::unique_ptr<juce::AudioProcessorEditor> made(processor->createEditor());
    auto* product = dynamic_cast<PluginEditor*>(made.get());
    ASSERT_NE(product, nullptr);
    EXPECT_NE(dynamic_cast<PluginEditorComponent*>(product->getContent().get()), nullptr);
    EXPECT_NE(product->getNavbar(), nullptr);
    EXPECT_TRUE(processor->hasEditor());
}

TEST_F(EditorShellTest, ContentGivesTheStripItsHeightAndThePagesTheRest)
{
    // The numbers below hold for a width of 970, hence the ASSERT first. The content starts under
    // the top 70 pixels and is 640 high: 520 for the pages plus 120 for the strip. Bounds are
    // relative to the parent, so y starts again at 0 inside the content and inside the tabs.
    auto& shown = open();
    ASSERT_EQ(shown.getBounds().getWidth(), 970);
    auto& content = contentOf(shown);
    EXPECT_EQ(content.getBounds(), juce::Rectangle<int>(0, 70, 970, 640));
    EXPECT_EQ(content.tabs->getBounds(), juce::Rectangle<int>(0, 0, 970, 520));
    EXPECT_EQ(content.globalSettings.getBounds(), juce::Rectangle<int>(0, 520, 970, 120));
    ASSERT_NE(shownPage(content), nullptr);
    EXPECT_EQ(shownPage(content)->getBounds(), juce::Rectangle<int>(0, 0, 970, 520));
}

TEST_F(EditorShellTest, PagesAreSimpleAdvancedAndGraphicalInThatOrder)
{
    // The size must be asserted before indexing, since reading past the end of pages is undefined.
    auto& content = contentOf(open());
    ASSERT_EQ(content.tabs->pages.size(), 3u);
    EXPECT_NE(dynamic_cast<SimpleTab*>(content.tabs->pages[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<AdvancedTab*>(content.tabs->pages[1].get()), nullptr);
    EXPECT_NE(content.tabs->pages[2], nullptr);
}

TEST_F(EditorShellTest, AFreshInstanceShowsTheSimplePageAndStoresIndexZero)
{
    auto& content = contentOf(open());
    EXPECT_EQ(shownPage(content), content.tabs->pages[0].get());
    EXPECT_EQ(static_cast<int>(guiValue(mainTabIndex).getValue()), 0);
}

TEST_F(EditorShellTest, TheShownPageIsTheStoredOneAndSurvivesTheEditor)
{
    guiValue(mainTabIndex).setValue(2);
    auto& content = contentOf(open());
    EXPECT_EQ(shownPage(content), content.tabs->pages[2].get());
    // The navigation bar's tab buttons take up the index asynchronously.
    ASSERT_TRUE(testkit::deliverChangeMessages());

    // Choosing a page is storing it: the next editor opens on it.
    content.tabs->pageIndex.setValue(1);
    // The write to pageIndex is awaited rather than read at once, because juce::Value tells its
    // listeners asynchronously.
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return static_cast<int>(guiValue(mainTabIndex).getValue()) == 1; },
                                             "the chosen page stored"));
    EXPECT_EQ(static_cast<int>(guiValue(mainTabIndex).getValue()), 1);
    // From here on `content` belongs to a closed editor, so the second half works through
    // `reopened`. The new content can know page 1 only from the store.
    close();
    auto& reopened = contentOf(open());
    EXPECT_EQ(shownPage(reopened), reopened.tabs->pages[1].get());
}

namespace
{
// One stored value and the page index it must lead to. `stored` is a var so that ints, doubles,
// text and int64 all fit; `name` becomes part of the test's name, so it must be unique and
// alphanumeric.
struct StoredIndexCase
{
    const char* name;
    juce::var stored;
    int expected;
};

class StoredTabIndex : public EditorShellTest, public testing::WithParamInterface<StoredIndexCase>
{
};

// Valid indices are 0 to 2. Ints outside go to the nearer end: 3 and the largest int give 2, -1
// gives 0. A fraction is cut, 1.75 to 1. What has no int value gives 0: NaN, text, and also 2^40,
// which does not count as a large index and so does not give 2.
std::vector<StoredIndexCase> storedIndexCases()
{
    return {
        {"One", 1, 1},
        {"Three", 3, 2},
        {"Huge", std::numeric_limits<int>::max(), 2},
        {"Negative", -1, 0},
        {"Fraction", 1.75, 1},
        {"NotANumber", std::numeric_limits<double>::quiet_NaN(), 0},
        {"Text", "seven", 0},
        {"TooLargeInt64", juce::int64(1) << 40, 0},
    };
}
} // namespace

// An index that names no page shows the nearest one, and the store is mended to name it.
TEST_P(StoredTabIndex, ShowsTheNearestPageAndStoresItsIndex)
{
    const auto& c = GetParam();
    guiValue(mainTabIndex).setValue(c.stored);
    auto& content = contentOf(open());
    EXPECT_EQ(shownPage(content), content.tabs->pages[static_cast<size_t>(c.expected)].get());
    // Read through indexFromVar because a plain int cast of a NaN is undefined.
    EXPECT_EQ(varnok_audio::indexFromVar(guiValue(mainTabIndex).getValue()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(PluginEditorContent, StoredTabIndex, testing::ValuesIn(storedIndexCases()),
                         [](const testing::TestParamInfo<StoredIndexCase>& testInfo) { return testInfo.param.name; });

TEST_F(EditorShellTest, AnOutOfRangeIndexArrivingWhileOpenIsMendedToo)
{
    // Notifications left from opening are delivered first, so that what follows comes from the 9
    // alone. That is above the last index, so page 2 is awaited and the store must already read 2
    // once it shows.
    auto& content = contentOf(open());
    ASSERT_TRUE(testkit::deliverChangeMessages());
    guiValue(mainTabIndex).setValue(9);
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return shownPage(content) == content.tabs->pages[2].get(); }));
    EXPECT_EQ(static_cast<int>(guiValue(mainTabIndex).getValue()), 2);
}

TEST_F(EditorShellTest, AnAlertParkedBeforeTheEditorIsShownWhenItOpensAndOnlyOnce)
{
    loadState(stateWithGuiStateVersion(1));
    ASSERT_NE(processor->pendingAlert, nullptr);
    ASSERT_NE(processor->pendingAlertText, nullptr);
    EXPECT_EQ(processor->pendingAlertText->title, "Error loading GUI State");
    EXPECT_EQ(processor->pendingAlertText->message, "The data was saved with a newer, incompatible version.");
    // A second owner, needed because opening the editor empties pendingAlert; the test still has
    // to compare the alert and press its button.
    const auto parked = processor->pendingAlert;

    auto& shown = open();
    EXPECT_TRUE(shown.getAlertModalHost().isVisible());
    EXPECT_EQ(shown.getAlertModalHost().getContent(), parked);
    EXPECT_EQ(processor->pendingAlert, nullptr);

    // Closable: the alert's own Close hides the layer.
    parked->closeButton.onClick();
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return ! shown.getAlertModalHost().isVisible(); }));

    close();
    auto& reopened = open();
    EXPECT_FALSE(reopened.getAlertModalHost().isVisible());
    EXPECT_EQ(reopened.getAlertModalHost().getContent(), nullptr);
}

TEST_F(EditorShellTest, OfTwoLoadErrorsBeforeTheEditorOnlyTheLaterIsShown)
{
    loadState(stateWithGuiStateVersion(1));
    // Held weakly so the test does not keep the first alert alive: expired() then shows that the
    // second load released it. The second is held strongly, as open() takes it out of
    // pendingAlert.
    const std::weak_ptr<varnok_audio::AlertModalComponent> first = processor->pendingAlert;
    loadState(truncatedState());
    const auto second = processor->pendingAlert;
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(processor->pendingAlertText->message, "An unknown Error occurred.");

    auto& shown = open();
    EXPECT_EQ(shown.getAlertModalHost().getContent(), second);
}

TEST_F(EditorShellTest, ALoadErrorWhileTheEditorIsOpenIsShownAtOnce)
{
    auto& shown = open();
    ASSERT_FALSE(shown.getAlertModalHost().isVisible());
    loadState(truncatedState());

    EXPECT_TRUE(shown.getAlertModalHost().isVisible());
    EXPECT_NE(dynamic_cast<varnok_audio::AlertModalComponent*>(shown.getAlertModalHost().getContent().get()), nullptr);
    // Nothing stays parked, so the editor opened after close() has no alert to show again.
    EXPECT_EQ(processor->pendingAlert, nullptr);
    // The render host's text still tells what failed.
    ASSERT_NE(processor->pendingAlertText, nullptr);
    EXPECT_EQ(processor->pendingAlertText->title, "Error loading GUI State");

    close();
    EXPECT_FALSE(open().getAlertModalHost().isVisible());
}

TEST_F(EditorShellTest, ThePlayheadFollowsTheTransportTheAudioThreadLeft)
{
    auto& content = contentOf(open());
    // Kept in a variable so lastUpdate can be compared exactly. With playing false, the position
    // must stay at 12.5 however long the test takes.
    const auto reported = juce::Time::currentTimeMillis();
    processor->transport.positionSeconds.store(12.5f);
    processor->transport.positionUpdateMs.store(reported);
    processor->transport.playing.store(false);

    content.takeTransport();
    EXPECT_FLOAT_EQ(content.position.getValue(), 12.5f);
    EXPECT_EQ(content.lastUpdate.load(), reported);
    EXPECT_FALSE(content.playing.getValue());
    EXPECT_FLOAT_EQ(playheadOf(content).getPosition(), 12.5f);

    // While playing the position runs on from the audio thread's report.
    processor->transport.playing.store(true);
    // A report 200 ms old puts the playhead at 12.5 + 0.2 = 12.7 seconds. The tolerance of 0.1
    // leaves room for the time that passes before getPosition is read.
    processor->transport.positionUpdateMs.store(juce::Time::currentTimeMillis() - 200);
    content.takeTransport();
    EXPECT_TRUE(content.playing.getValue());
    EXPECT_NEAR(playheadOf(content).getPosition(), 12.7f, 0.1f);

    // Without a live link the host's position counts, and the processor hears so.
    EXPECT_FALSE(processor->reWireLinkLive.load());
}

TEST_F(EditorShellTest, TheTransportReachesThePlayheadOnItsOwnTimer)
{
    auto& content = contentOf(open());
    processor->transport.positionSeconds.store(3.25f);
    processor->transport.positionUpdateMs.store(juce::Time::currentTimeMillis());
    // takeTransport is not called here; running the message loop has to bring the value over.
    // Exact comparison works because 3.25 has an exact float form.
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return content.position.getValue() == 3.25f; }));
}

TEST_F(EditorShellTest, ClosingTheEditorTellsTheProcessorTheLinkIsGone)
{
    open();
    // Raised by hand after opening, since a flag that was already false would let the last check
    // pass without close() doing anything.
    processor->reWireLinkLive.store(true);
    close();
    EXPECT_FALSE(processor->reWireLinkLive.load());
}
