// The graphical sidebar without a display: which tools' pages it stacks, where, and how a page
// places its items.

#include "GraphicalSidebar.h"
#include "MessageLoop.h"
#include "SidebarComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// A tool that owns a page of the given height, or has no page at all when the height is 0. The
// mouse handlers do nothing because these tests look at layout alone.
class PageTool : public Tool
{
public:
    explicit PageTool(int pageHeight = 0)
    {
        if (pageHeight > 0)
        {
            page = std::make_unique<SidebarComponent>("Page");
            page->setSize(SidebarComponent::pageWidth, pageHeight);
        }
    }

    // Null for a tool without a page. The tool keeps ownership, so whoever shows the page merely
    // borrows it.
    juce::Component* getSidebarComponent() override { return page.get(); }
    void mouseDown(NoteObject*, const juce::ModifierKeys&, float, float) override {}
    void mouseDrag(const juce::ModifierKeys&, float, float, float, float) override {}
    bool mouseUp(bool, float, float) override { return false; }
    void endInteraction() override {}

    std::unique_ptr<SidebarComponent> page;
};

// The tools of each mode, as the tab lists them.
class TwoModeTab : public GraphViewTab
{
public:
    Tool* getActiveTool() override { return nullptr; }
    std::vector<Tool*> getToolsForMode(bool formantEditing) override
    {
        return formantEditing ? formantTools : noteTools;
    }
    // Stays false even when a test switches to formant mode; the sidebar learns of the switch
    // through the juce::Value it is given.
    bool isFormantEditing() const override { return false; }

    // Plain pointers that own nothing, so the tools are declared before the tab and the sidebar
    // and outlive both.
    std::vector<Tool*> noteTools;
    std::vector<Tool*> formantTools;
};

// The second page starts at 200 + 20 = 220. The content is 220 + 150 + 20 = 390 high, so the gap
// also follows the last page, and the tool without a page adds nothing.
TEST(GraphicalSidebar, StacksThePagesTwentyPixelsApartAndToolsWithoutOneLeaveNoGap)
{
    PageTool tall(200);
    PageTool none;
    PageTool shorter(150);
    TwoModeTab tab;
    tab.noteTools = {&tall, &none, &shorter};
    juce::Value formantMode(false);
    GraphicalSidebar sidebar(tab, formantMode);

    EXPECT_EQ(sidebar.getWidth(), 263);
    EXPECT_EQ(tall.page->getBounds(), juce::Rectangle<int>(20, 0, 200, 200));
    EXPECT_EQ(shorter.page->getBounds(), juce::Rectangle<int>(20, 220, 200, 150));
    EXPECT_EQ(sidebar.content->getWidth(), 220);
    EXPECT_EQ(sidebar.content->getHeight(), 390);
    EXPECT_EQ(tall.page->getParentComponent(), sidebar.content.get());
    EXPECT_TRUE(tall.page->isVisible());
}

TEST(GraphicalSidebar, ASwitchOfModeShowsTheOtherModesPagesInTheSameOrder)
{
    PageTool notePage(100);
    PageTool formantPage(120);
    PageTool shared(80);
    TwoModeTab tab;
    tab.noteTools = {&notePage, &shared};
    tab.formantTools = {&formantPage, &shared};
    juce::Value formantMode(false);
    GraphicalSidebar sidebar(tab, formantMode);
    ASSERT_EQ(shared.page->getY(), 120);

    // A juce::Value tells its listeners asynchronously, so the pages change once the message loop
    // has run.
    formantMode = true;
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return formantPage.page->getParentComponent() != nullptr; }))
        << "the formant page to be shown";
    EXPECT_EQ(notePage.page->getParentComponent(), nullptr);
    EXPECT_EQ(formantPage.page->getY(), 0);
    // The shared page moves from 100 + 20 to 120 + 20 because the page above it is taller now.
    EXPECT_EQ(shared.page->getY(), 140);
    EXPECT_EQ(sidebar.content->getNumChildComponents(), 2);
    EXPECT_EQ(sidebar.content->getHeight(), 240);
}

TEST(GraphicalSidebar, PagesOutliveTheSidebarThatShowedThem)
{
    PageTool tool(100);
    TwoModeTab tab;
    tab.noteTools = {&tool};
    {
        juce::Value formantMode(false);
        GraphicalSidebar sidebar(tab, formantMode);
        // Shows that the page really had a parent, so the null after the scope comes from the
        // sidebar's destruction.
        ASSERT_NE(tool.page->getParentComponent(), nullptr);
    }
    EXPECT_EQ(tool.page->getParentComponent(), nullptr);
}

// A label, because the tooltip check casts the item back to one. Its width of 30 gives way to the
// page's 200, while the height is kept.
std::unique_ptr<juce::Component> item(int height)
{
    auto made = std::make_unique<juce::Label>();
    made->setSize(30, height);
    return made;
}

TEST(SidebarComponent, PlacesItemsBelowTheTitleTenPixelsApartAndAfterASpaceTwenty)
{
    SidebarComponent page("Vibrato");
    page.addItem(item(50), juce::String("help.first"));
    page.addItem(item(50));
    EXPECT_EQ(page.items[0]->getBounds(), juce::Rectangle<int>(0, 40, 200, 50));
    EXPECT_EQ(page.items[1]->getBounds(), juce::Rectangle<int>(0, 100, 200, 50));
    EXPECT_EQ(page.getWidth(), 200);
    // 40 + 50 + 10 + 50 = 150: no gap follows the last item.
    EXPECT_EQ(page.getHeight(), 150);
    EXPECT_EQ(dynamic_cast<juce::Label&>(*page.items[0]).getTooltip(), "help.first");

    SidebarComponent spaced("");
    spaced.addItem(item(50));
    spaced.addSpace();
    spaced.addItem(item(50));
    // An empty title still leaves the first item at 40.
    EXPECT_EQ(spaced.items[0]->getY(), 40);
    // The space takes up entry 1 of items, so the second label is entry 2, at 40 + 50 + 20 = 110.
    EXPECT_EQ(spaced.items[2]->getY(), 110);
    EXPECT_EQ(spaced.getHeight(), 160);
}

} // namespace
