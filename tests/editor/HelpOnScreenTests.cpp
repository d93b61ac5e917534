// Help mode over the whole product editor: every help key its parts carry has a catalogue entry
// and every entry is used; a real hover with help on opens the tip window at the pointer, and with
// help off nothing opens. Each test runs in a home folder of its own, since help's state is shared
// through the user's folder.

#include "EditorShellFixture.h"

#include "DesktopWindows.h"
#include "GraphicalTab.h"
#include "HelpTooltipWindow.h"
#include "IndexFromVar.h"
#include "MessageLoop.h"
#include "RealMouse.h"
#include "ScreenCapture.h"
#include "ScreenPixels.h"
#include "Screenshots.h"
#include "TemporaryHome.h"
#include "VarnokEditorResources.h"

#include <cstdlib>
#include <set>

namespace
{
using editor_tests::EditorShellTest;

class HelpOverTheEditor : public EditorShellTest
{
protected:
    editor_tests::TemporaryHome home;
};

void collectHelpKeys(juce::Component& component, std::set<juce::String>& keys)
{
    if (auto* client = dynamic_cast<juce::TooltipClient*>(&component))
        if (const auto key = client->getTooltip(); key.isNotEmpty())
            keys.insert(key);
    for (auto* child : component.getChildren())
        collectHelpKeys(*child, keys);
}

juce::String listOf(const std::set<juce::String>& keys)
{
    juce::StringArray names;
    for (const auto& key : keys)
        names.add(key);
    return names.isEmpty() ? juce::String("none") : names.joinIntoString(", ");
}

GraphicalTab* graphicalTabOf(PluginEditorComponent& content)
{
    for (const auto& page : content.tabs->pages)
        if (auto* tab = dynamic_cast<GraphicalTab*>(page.get()))
            return tab;
    return nullptr;
}

varnok_audio::HelpTooltipWindow* visibleTipWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<varnok_audio::HelpTooltipWindow*>(desktop.getComponent(i)))
            if (window->isVisible())
                return window;
    return nullptr;
}

TEST_F(HelpOverTheEditor, EveryHelpKeyInUseHasAnEntryAndEveryEntryIsUsed)
{
    auto& shown = open();
    auto& content = contentOf(shown);

    std::set<juce::String> used;
    collectHelpKeys(shown, used);
    // Pages not shown are detached from the editor.
    for (const auto& page : content.tabs->pages)
        collectHelpKeys(*page, used);

    auto* graphical = graphicalTabOf(content);
    ASSERT_NE(graphical, nullptr);
    for (const bool formant : {false, true})
    {
        guiValue(GraphicalTab::formantEditingKey) = formant;
        ASSERT_TRUE(testkit::deliverPostedMessages());
        collectHelpKeys(*graphical, used);
    }
    for (const auto& pair : graphical->getTools())
        for (auto* tool : {pair.noteTool.get(), pair.formantTool.get()})
            if (tool != nullptr)
                if (auto* page = tool->getSidebarComponent())
                    collectHelpKeys(*page, used);

    varnok_audio::HelpTooltipWindow catalogue;
    catalogue.addHelpEntries(std::nullopt,
                             juce::JSON::parse(juce::String::fromUTF8(VarnokEditorResources::helpText_json,
                                                                      VarnokEditorResources::helpText_jsonSize)));
    std::set<juce::String> entries;
    for (const auto& [key, entry] : catalogue.entries)
        entries.insert(key);

    std::set<juce::String> missing, unused;
    for (const auto& key : used)
        if (entries.count(key) == 0)
            missing.insert(key);
    for (const auto& key : entries)
        if (used.count(key) == 0)
            unused.insert(key);
    EXPECT_TRUE(missing.empty() && unused.empty())
        << "keys in use without an entry: " << listOf(missing) << "\nentries no part uses: " << listOf(unused);
}

TEST_F(HelpOverTheEditor, ARealHoverShowsTheTipWithHelpOnAndNothingWithHelpOff)
{
    auto& shown = open();
    ASSERT_TRUE(testkit::showOnDesktop(shown, {0, 0}));
    auto* bar = shown.getNavbar();
    ASSERT_NE(bar, nullptr);
    auto& product = dynamic_cast<varnok_tuner::Navbar&>(*bar);
    auto& simpleButton = *product.tabButtons.items[0];

    ASSERT_TRUE(testkit::moveMouseTo(simpleButton, simpleButton.getLocalBounds().getCentre()));
    ASSERT_TRUE(testkit::runMessageLoopUntil([] { return visibleTipWindow() != nullptr; },
                                             "the help tip over the Simple tab button"));
    auto* tip = visibleTipWindow();
    const auto [title, content] = varnok_audio::createHelpTooltipLayout(tip->getTipFor(simpleButton));
    EXPECT_EQ(tip->getTipFor(simpleButton).upToFirstOccurrenceOf("|", false, false), "Simple mode");
    EXPECT_LE(content.getWidth(), varnok_audio::HelpTooltipWindow::maxTipTextWidth);

    // The tip and the editor under it, as the user sees them.
    const auto area = testkit::screenPixelBounds(shown).getUnion(testkit::screenPixelBounds(*tip));
    juce::Image picture;
    EXPECT_TRUE(testkit::waitForScreen(
        area,
        [&](const juce::Image& image)
        {
            const auto at = testkit::screenPixelBounds(*tip).getCentre() - area.getTopLeft();
            return image.isValid() && image.getPixelAt(at.x, at.y).getBrightness() < 0.1f;
        },
        "the black tip box on screen", picture));
    testkit::saveScreenshot(picture, "help-tip-on");

    ASSERT_TRUE(testkit::clickAt(bar->helpToggle, bar->helpToggle.getLocalBounds().getCentre()));
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return bar->helpToggle.tooltipWindow == nullptr; },
                                             "help switched off by the click"));
    ASSERT_TRUE(testkit::moveMouseAndAwait(simpleButton, simpleButton.getLocalBounds().getCentre()));
    // Fifteen times a tip's delay, counted in ticks so that a loaded machine cannot cut it short.
    ASSERT_TRUE(testkit::runMessageLoopForTicks(15, varnok_audio::HelpTooltipWindow::delayMilliseconds));
    EXPECT_EQ(visibleTipWindow(), nullptr) << "a tip with help off";
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return bar->helpToggle.state.markerFile.existsAsFile(); },
                                             "the marker written for the user's other editors"));
}

// A tip opens where the pointer rests, clear of it: the pointer stays on the control, the tip stays
// open, and a click there reaches the control instead of a tip window lying under the pointer.
TEST_F(HelpOverTheEditor, AClickWhereATipHasOpenedReachesTheControlUnderThePointer)
{
    auto& shown = open();
    auto& content = contentOf(shown);
    ASSERT_TRUE(testkit::showOnDesktop(shown, {0, 0}));
    auto* bar = shown.getNavbar();
    ASSERT_NE(bar, nullptr);
    auto& advancedButton = *dynamic_cast<varnok_tuner::Navbar&>(*bar).tabButtons.items[1];
    ASSERT_EQ(varnok_audio::indexFromVar(content.tabs->pageIndex.getValue()), 0);

    ASSERT_TRUE(testkit::moveMouseTo(advancedButton, advancedButton.getLocalBounds().getCentre()));
    ASSERT_TRUE(testkit::runMessageLoopUntil([] { return visibleTipWindow() != nullptr; },
                                             "the help tip over the Advanced tab button"));
    auto* tip = visibleTipWindow();
    const auto pointer = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    EXPECT_FALSE(tip->getScreenBounds().toFloat().contains(pointer))
        << "a tip at " << tip->getScreenBounds().toString() << " under the pointer at " << pointer.toString();
    // Ten times a tip's delay with the pointer resting: a tip under the pointer closes itself.
    ASSERT_TRUE(testkit::runMessageLoopForTicks(10, varnok_audio::HelpTooltipWindow::delayMilliseconds));
    EXPECT_EQ(visibleTipWindow(), tip) << "the tip closed while the pointer rested beside it";
    EXPECT_TRUE(advancedButton.isMouseOver()) << "the pointer left the button for the tip";

    ASSERT_TRUE(testkit::pressMouseButton());
    ASSERT_TRUE(testkit::releaseMouseButton());
    EXPECT_TRUE(testkit::runMessageLoopUntil(
        [&] { return varnok_audio::indexFromVar(content.tabs->pageIndex.getValue()) == 1; },
        "the Advanced page chosen by the click beside the open tip"));
}

} // namespace
