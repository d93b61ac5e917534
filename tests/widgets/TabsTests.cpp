/*
 * Exercises a container that shows one of several pages, chosen by a juce::Value index. Tests
 * write the index or bind it to a shared value, deliver the pending messages, and then look at
 * which page is the container's child. Page records its own attaching, detaching and destruction,
 * which lets the tests check the order of those events afterwards. Binding with referTo notifies
 * at once, while a plain write to the index is delivered through the message loop, so writes are
 * followed by deliverEchoes.
 */
#include "MessageLoop.h"
#include "MouseEvents.h"
#include "RadioButtons.h"
#include "Settling.h"
#include "Tabs.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace
{
using namespace varnok_audio;

// A page that counts how often it is attached or detached and remembers whether it was still
// attached when destroyed.
struct Page : juce::Component
{
    explicit Page(bool* attachedAtDestruction = nullptr) : attachedWhenDestroyed(attachedAtDestruction) {}
    ~Page() override
    {
        // Runs before the juce::Component destructor, which would itself detach the component from
        // its parent. A parent still set here therefore means that the container did not remove
        // the page first.
        if (attachedWhenDestroyed != nullptr)
            *attachedWhenDestroyed = getParentComponent() != nullptr;
    }
    // Called on adding as well as on removing, so showing a page and taking it away again counts
    // as two changes. On removal the parent is already null, which is how the two are told apart.
    void parentHierarchyChanged() override
    {
        ++hierarchyChanges;
        if (getParentComponent() == nullptr && isVisible())
            ++detachedWhileVisible;
    }

    // May be null when a test does not care. Otherwise the bool has to outlive the page, since the
    // destructor writes to it.
    bool* attachedWhenDestroyed;
    int hierarchyChanges = 0;
    // A page still visible as it leaves its window keeps an OpenGL view inside it attached there.
    int detachedWhileVisible = 0;
    // Stands for whatever a page holds internally. It would be back at 0 if the container replaced
    // the page instead of reattaching it.
    int pageState = 0;
};

std::vector<std::shared_ptr<juce::Component>> makePages(int count)
{
    std::vector<std::shared_ptr<juce::Component>> pages;
    for (int i = 0; i < count; ++i)
        pages.push_back(std::make_shared<Page>());
    return pages;
}

Page& pageOf(const Tabs& tabs, size_t index)
{
    // The cast is to a reference, so a page of another type throws std::bad_cast and does not
    // yield null.
    return dynamic_cast<Page&>(*tabs.pages[index]);
}

// -1 when no page is shown; fails when more than one is.
int shownPage(const Tabs& tabs)
{
    // An EXPECT and not an ASSERT, because gtest's fatal assertions can only be used in functions
    // returning void.
    EXPECT_LE(tabs.getNumChildComponents(), 1);
    // Null when the container has no child. Since the loop compares pointers, this helper is meant
    // for containers whose pages are all non-null.
    const auto* shown = tabs.getChildComponent(0);
    for (size_t i = 0; i < tabs.pages.size(); ++i)
        if (tabs.pages[i].get() == shown)
            return static_cast<int>(i);
    return -1;
}

TEST(Tabs, NewContainerShowsPageZeroAndBindingShowsTheSharedPageAtOnce)
{
    Tabs tabs(makePages(3));
    EXPECT_EQ(shownPage(tabs), 0);
    EXPECT_EQ(tabs.pages[1]->getParentComponent(), nullptr);

    juce::Value shared(juce::var(2));
    // No messages are delivered before the next check, so the page has to change within this call.
    tabs.pageIndex.referTo(shared);
    EXPECT_EQ(shownPage(tabs), 2);
    EXPECT_EQ(tabs.pages[0]->getParentComponent(), nullptr);
    EXPECT_TRUE(tabs.pages[2]->isVisible());
}

TEST(Tabs, IndexTable)
{
    struct Case
    {
        const char* name;
        juce::var index;
        int shown;
    };
    // Everything that does not name one of the three pages must show nothing. The 64-bit case
    // matters because 1 << 33 cut down to 32 bits is 0, which would wrongly show the first page.
    const Case cases[] = {
        {"first page", 0, 0},
        {"last page", 2, 2},
        {"a double", 1.0, 1},
        {"a number as text, as a restored state may hold it", "1", 1},
        {"minus one", -1, -1},
        {"the page count", 3, -1},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), -1},
        {"infinity", std::numeric_limits<double>::infinity(), -1},
        {"beyond int", 1.0e12, -1},
        {"below int", -1.0e12, -1},
        {"a 64-bit index beyond int", static_cast<juce::int64>(1) << 33, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Tabs tabs(makePages(3));
        // Makes sure the write below is a real change. juce::var compares across types, so 1, 1.0
        // and "1" all equal 1 and those cases start from page 2, the others from page 1.
        tabs.pageIndex = juce::var(1) == c.index ? juce::var(2) : juce::var(1); // start elsewhere
        ASSERT_TRUE(testkit::deliverEchoes());
        tabs.pageIndex = c.index;
        ASSERT_TRUE(testkit::deliverEchoes());
        EXPECT_EQ(shownPage(tabs), c.shown);
    }
}

TEST(Tabs, WritingTheShownIndexChangesNothingButRebindingReattaches)
{
    Tabs tabs(makePages(3));
    tabs.pageIndex = 1;
    ASSERT_TRUE(testkit::deliverEchoes());
    auto& page = pageOf(tabs, 1);
    page.pageState = 42;
    // Only differences from this count are compared, since showing the page has already added to
    // it.
    const int changesBefore = page.hierarchyChanges;

    tabs.pageIndex = 1;
    ASSERT_TRUE(testkit::deliverEchoes());
    EXPECT_EQ(page.hierarchyChanges, changesBefore);

    juce::Value shared(juce::var(1));
    tabs.pageIndex.referTo(shared);
    EXPECT_EQ(shownPage(tabs), 1);
    EXPECT_EQ(page.hierarchyChanges, changesBefore + 2); // removed, then added again
    EXPECT_EQ(page.pageState, 42);
}

TEST(Tabs, ShownPageTakesTheContainerSizeAtItsOwnPosition)
{
    Tabs tabs(makePages(2));
    // The position is set before the container gets its size, to show that layout replaces the
    // size of 5 x 5 but keeps the page's own (10, 20).
    tabs.pages[0]->setBounds(10, 20, 5, 5);
    tabs.setSize(1000, 600);
    EXPECT_EQ(tabs.pages[0]->getBounds(), juce::Rectangle<int>(10, 20, 1000, 600));

    tabs.pageIndex = 1; // a page added at (0, 0) fills the container as soon as it is shown
    ASSERT_TRUE(testkit::deliverEchoes());
    EXPECT_EQ(tabs.pages[1]->getBounds(), juce::Rectangle<int>(0, 0, 1000, 600));

    tabs.pageIndex = -1;
    ASSERT_TRUE(testkit::deliverEchoes());
    tabs.setSize(300, 200); // nothing shown: nothing to lay out
    EXPECT_EQ(tabs.getNumChildComponents(), 0);
}

TEST(Tabs, PageOwnedOnlyByTheContainerIsDetachedBeforeItIsDestroyed)
{
    // Starts as true so that the test can pass only if the destructor really ran and wrote false.
    bool attachedAtDestruction = true;
    {
        // The vector is moved into the container, leaving no other owner, so the page dies along
        // with the container at the end of this block.
        std::vector<std::shared_ptr<juce::Component>> pages{std::make_shared<Page>(&attachedAtDestruction)};
        Tabs tabs(std::move(pages));
        ASSERT_EQ(shownPage(tabs), 0);
    }
    EXPECT_FALSE(attachedAtDestruction);
}

TEST(Tabs, PagesLeaveTheContainerHiddenAndShowAgainWhenChosen)
{
    // The test keeps its own shared pointers, so both pages survive the container and their
    // counters can still be read after the block.
    auto pages = makePages(2);
    auto& first = dynamic_cast<Page&>(*pages[0]);
    auto& second = dynamic_cast<Page&>(*pages[1]);
    {
        Tabs tabs(pages);
        for (const int index : {1, 0, 1})
        {
            tabs.pageIndex = index;
            ASSERT_TRUE(testkit::deliverEchoes());
            EXPECT_TRUE(tabs.pages[static_cast<size_t>(index)]->isVisible()) << index;
        }
        // Guards the zero checks below: they would also hold for a page that was never detached.
        // Page 0 is added, removed, added again and removed again in this run.
        ASSERT_GE(first.hierarchyChanges, 3);
    }
    // Switching away from each page, and the container going while the second is shown.
    EXPECT_EQ(first.detachedWhileVisible, 0);
    EXPECT_EQ(second.detachedWhileVisible, 0);
    EXPECT_EQ(second.getParentComponent(), nullptr);
}

TEST(Tabs, MissingPageShowsNothing)
{
    Tabs tabs({std::make_shared<Page>(), nullptr});
    tabs.pageIndex = 1;
    ASSERT_TRUE(testkit::deliverEchoes());
    // Counts children directly because shownPage would match the null entry against the absent
    // child and report index 1.
    EXPECT_EQ(tabs.getNumChildComponents(), 0);
}

// The navigation bar's arrangement: a radio group and the page container share one index.
TEST(Tabs, RadioGroupAndTabsShareOneValue)
{
    juce::Value shared(juce::var(2));
    Tabs tabs(makePages(3));
    RadioButtons selector(std::vector<juce::String>{"Simple", "Advanced", "Graphical"}, 0);
    selector.setSize(400, selector.getHeight());
    // Both sides now refer to one value, whose 2 replaces the initial 0 of the container and of
    // the radio group. From here on neither knows of the other; they meet only in this value.
    tabs.pageIndex.referTo(shared);
    selector.selectedIndex.referTo(shared);
    EXPECT_EQ(shownPage(tabs), 2);
    EXPECT_TRUE(static_cast<bool>(selector.items[2]->toggleState.getValue()));

    auto& first = *selector.items[0];
    first.mouseUp(widgets_test::mouseEventAt(first, 2, 2));
    ASSERT_TRUE(testkit::deliverEchoes());
    EXPECT_EQ(static_cast<int>(shared.getValue()), 0);
    EXPECT_EQ(shownPage(tabs), 0);

    shared = 7; // as a damaged GUI state could restore it
    ASSERT_TRUE(testkit::deliverEchoes());
    EXPECT_EQ(shownPage(tabs), -1);
    for (const auto& item : selector.items)
        EXPECT_FALSE(static_cast<bool>(item->toggleState.getValue()));

    // An index out of range must not leave the group stuck: the next click writes a valid one and
    // brings a page back.
    auto& second = *selector.items[1];
    second.mouseUp(widgets_test::mouseEventAt(second, 2, 2));
    ASSERT_TRUE(testkit::deliverEchoes());
    EXPECT_EQ(shownPage(tabs), 1);
}

} // namespace
