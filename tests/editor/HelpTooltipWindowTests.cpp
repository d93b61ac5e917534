/*
 * Checks the help texts built into the editor's resources, the tooltip window that shows them and
 * the toggle that owns such a window. The catalogue is parsed as JSON and flattened by
 * addHelpEntries into the window's entries, keyed by dotted path. getTipFor then finds the key for
 * a component and joins its entry into one "title|hotkey|content" string, which
 * createHelpTooltipLayout takes apart again for measuring. The tests call these methods directly
 * instead of moving a mouse, and compare the strings, rectangles and entries that come back.
 */
#include "HelpToggle.h"
#include "HelpTooltipWindow.h"
#include "TemporaryHome.h"
#include "VarnokEditorResources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <vector>

namespace
{
using varnok_audio::createHelpTooltipLayout;
using varnok_audio::HelpTooltipWindow;

juce::String catalogueText()
{
    // The size goes along with the data, so reading is bounded by the resource's length and does
    // not depend on a terminator.
    return juce::String::fromUTF8(VarnokEditorResources::helpText_json, VarnokEditorResources::helpText_jsonSize);
}

// Builds a window that holds only the entries of the given JSON. The foreground check is pinned to
// true because getTipFor gives an empty string while the application is in the background, and a
// test process need not be in front. A test can assign another function afterwards.
std::unique_ptr<HelpTooltipWindow> windowWith(const juce::String& json)
{
    auto window = std::make_unique<HelpTooltipWindow>();
    window->isApplicationInForeground = [](juce::Component&) { return true; };
    // Without a parent key to start from, a top-level name becomes a key as it stands, with no
    // leading dot.
    window->addHelpEntries(std::nullopt, juce::JSON::parse(json));
    return window;
}

// One row of the expected catalogue. The content has no field here: it is only checked for not
// being empty, and a few texts are compared in full by a test of their own.
struct ExpectedEntry
{
    const char* key;
    const char* title;
    const char* hotkey;
};

// Every key the editor's parts carry, with its title and hotkey, in catalogue order.
const ExpectedEntry catalogue[] = {
    {"navbar.tabs.simple", "Simple mode", ""},
    {"navbar.tabs.advanced", "Advanced mode", ""},
    {"navbar.tabs.graphical", "Graphical mode", ""},
    {"navbar.live_setting", "Live/mixing mode", ""},
    {"global_settings.tuning.reference", "Reference pitch", ""},
    {"global_settings.tuning.detune", "Detune", ""},
    {"global_settings.tolerance.time", "Time tolerance", ""},
    {"global_settings.tolerance.pitch", "Pitch tolerance", ""},
    {"general.keyboard.root", "Root note", ""},
    {"general.keyboard.scale", "Scale", ""},
    {"general.keyboard.keyboard", "Enabled notes", ""},
    {"general.transition_time", "Transition time", ""},
    {"general.tightness", "Tightness", ""},
    {"general.correction_amount", "Correction amount", ""},
    {"general.formant_preservation", "Formant preservation", ""},
    {"general.formant_shift", "Formant shift", ""},
    {"general.detection_range", "Pitch detection range", ""},
    {"simple.tuning", "Tuning", ""},
    {"simple.keyboard", "Enabled notes", ""},
    {"advanced.correction_meter", "Pitch meter", ""},
    {"advanced.pitch_range", "Pitch range", ""},
    {"advanced.scale_transpose", "Scale transpose", ""},
    {"graphical.toolbar.formant_editing_mode", "Formant editing mode", "F"},
    {"graphical.toolbar.tools.note_editing.drag", "Note drag tool", "1"},
    {"graphical.toolbar.tools.note_editing.target_note", "Target note tool", "2"},
    {"graphical.toolbar.tools.note_editing.slope", "Note slope tool", "3"},
    {"graphical.toolbar.tools.note_editing.pitch_correction", "Pitch correction tool", "4"},
    {"graphical.toolbar.tools.note_editing.vibrato", "Vibrato tool", "5"},
    {"graphical.toolbar.tools.formant_editing.drag", "Formant drag tool", "1"},
    {"graphical.toolbar.tools.formant_editing.target_formant_shift", "Target formant shift tool", "2"},
    {"graphical.toolbar.tools.formant_editing.slope", "Formant slope tool", "3"},
    {"graphical.toolbar.tools.formant_editing.formant_correction", "Formant preservation tool", "4"},
    {"graphical.toolbar.tools.formant_editing.vibrato", "Vibrato tool", "5"},
    {"graphical.toolbar.tools.common.split", "Split tool", "6"},
    {"graphical.toolbar.tools.common.glue", "Glue tool", "7"},
    {"graphical.toolbar.undo", "Undo action", "Z"},
    {"graphical.toolbar.redo", "Redo action", "Shift + Z"},
    {"graphical.toolbar.clear", "Clear objects", "Delete"},
    {"graphical.sidebar.target_note.start", "Target note start", ""},
    {"graphical.sidebar.target_note.end", "Target note end", ""},
    {"graphical.sidebar.formant_shift.start", "Formant slope start", ""},
    {"graphical.sidebar.formant_shift.end", "Formant slope end", ""},
    {"graphical.sidebar.vibrato.enabled", "Vibrato enablement", ""},
    {"graphical.sidebar.vibrato.shape", "Vibrato shape", ""},
    {"graphical.sidebar.vibrato.amplitude", "Vibrato amplitude", ""},
    {"graphical.sidebar.vibrato.frequency", "Vibrato frequency", ""},
    {"graphical.sidebar.vibrato.pre_delay", "Vibrato pre-delay", ""},
    {"graphical.sidebar.vibrato.post_delay", "Vibrato post-delay", ""},
    {"graphical.sidebar.vibrato.fade_in", "Vibrato fade-in", ""},
    {"graphical.sidebar.vibrato.fade_out", "Vibrato fade-out", ""},
    {"graphical.timeline", "Timeline", ""},
    {"graphical.time_scrollbar", "Time scrollbar", ""},
};

// Checks both directions: the loop proves that each row of the table is present with its title and
// hotkey, and the key comparison at the end proves that nothing else is. An entry added to or
// removed from the JSON therefore needs the same change in the table.
TEST(HelpCatalogue, HoldsExactlyTheEditorsEntriesWithTheirTitlesAndHotkeys)
{
    juce::var parsed;
    // This overload reports a result, so malformed JSON fails here at once instead of as a long
    // run of missing keys.
    ASSERT_TRUE(juce::JSON::parse(catalogueText(), parsed).wasOk());
    HelpTooltipWindow window;
    window.addHelpEntries(std::nullopt, parsed);

    std::vector<juce::String> expectedKeys;
    for (const auto& expected : catalogue)
    {
        SCOPED_TRACE(expected.key);
        expectedKeys.emplace_back(expected.key);
        const auto found = window.entries.find(expected.key);
        // An ASSERT, because the lines below dereference the iterator.
        ASSERT_NE(found, window.entries.end());
        EXPECT_EQ(found->second.title, expected.title);
        EXPECT_EQ(found->second.hotkey, expected.hotkey);
        EXPECT_TRUE(found->second.content.isNotEmpty());
        // The tip joins title, hotkey and content with bars, so a bar within the content could not
        // be told from a separator.
        EXPECT_FALSE(found->second.content.containsChar('|')) << "the tip's separator";
    }
    std::vector<juce::String> foundKeys;
    for (const auto& [key, entry] : window.entries)
        foundKeys.push_back(key);
    // Only the expected keys are sorted. The found ones rely on entries being iterated in
    // ascending key order, so changing it to an unordered container would break this comparison. A
    // key listed twice in the table would break it as well.
    std::sort(expectedKeys.begin(), expectedKeys.end());
    EXPECT_EQ(foundKeys, expectedKeys);
}

// Compares a few contents character for character, line breaks included, so a deliberate rewording
// in the JSON has to be repeated here.
TEST(HelpCatalogue, TheTuningAndVibratoTextsAreTheProductsOwn)
{
    HelpTooltipWindow window;
    window.addHelpEntries(std::nullopt, juce::JSON::parse(catalogueText()));
    const std::pair<const char*, const char*> texts[] = {
        {"general.tightness",
         "How closely the pitch is kept to the target note.\n\nFast values result in flat, perfect "
         "pitch without much variation.\nSlower values allow for more variation based on the input "
         "pitch, and may sound more realistic."},
        {"general.formant_preservation",
         "The realism of the pitch correction.\nSetting this to less than 100% makes pitch corrections more "
         "noticeable.\n\nThis can be used as a creative effect, and is especially effective in combination with fast "
         "Tightness and Transition Time values."},
        {"graphical.sidebar.vibrato.amplitude", "The vibrato's peak amplitude, in cents.\n\n100ct = 1 semitone"},
        {"graphical.sidebar.vibrato.post_delay", "The distance to the end of the note at which the vibrato ends."},
    };
    // The subscript inserts a blank entry for a missing key, so that case shows up as a text
    // mismatch naming the key.
    for (const auto& [key, content] : texts)
        EXPECT_EQ(window.entries[key].content, juce::String::fromUTF8(content)) << key;
}

// Shows how nested JSON becomes flat keys. Group "a" holds entry "b", which gives "a.b"; the later
// property literally named "a.b" leads to the same key and is dropped. "extra" sits inside an
// entry and is not walked into, and the number at "c" is neither an entry nor a group.
TEST(HelpCatalogue, GroupsAreWalkedAndTheFirstOfTwoEqualKeysStays)
{
    const auto window =
        windowWith(R"({"a": {"b": {"title": "First", "content": "one", "extra": {"title": "x", "content": "y"}},
                                           "c": 3},
                                     "a.b": {"title": "Second", "content": "two"},
                                     "top": {"title": "T", "content": "C", "hotkey": "K"}})");
    // Only "a.b" and "top" may remain. The size is what rules out keys such as "a.b.extra" and
    // "a.c".
    ASSERT_EQ(window->entries.size(), 2u);
    EXPECT_EQ(window->entries.at("a.b").title, "First") << "an entry's other properties are no groups";
    EXPECT_EQ(window->entries.at("top").hotkey, "K");

    const auto root = windowWith(R"({"title": "Root", "content": "at the root"})");
    EXPECT_EQ(root->entries.at("").title, "Root");
}

// getTipFor climbs from the given component through its parents until one has a non-empty tooltip,
// and takes that as the catalogue key. plainChild is no tooltip client and childWithoutKey has an
// empty tooltip, so both end up at the panel's entry.
TEST(HelpTooltipWindow, TakesTheKeyOfTheNearestPartThatHasOne)
{
    const auto window = windowWith(R"({"panel": {"title": "Panel", "hotkey": "P", "content": "The panel."}})");

    struct TipClient : juce::Component, juce::SettableTooltipClient
    {
    };
    TipClient panel;
    panel.setTooltip("panel");
    juce::Component plainChild;
    TipClient childWithoutKey;
    // This only links the components and takes no ownership, so the locals still destroy
    // themselves. The children stay invisible, which does not matter: the search needs just the
    // parent links.
    panel.addChildComponent(plainChild);
    panel.addChildComponent(childWithoutKey);
    TipClient unknown;
    unknown.setTooltip("no.such.key");
    juce::Component nothing;

    EXPECT_EQ(window->getTipFor(panel), "Panel|P|The panel.");
    EXPECT_EQ(window->getTipFor(plainChild), "Panel|P|The panel.");
    EXPECT_EQ(window->getTipFor(childWithoutKey), "Panel|P|The panel.") << "an empty tooltip is no key";
    EXPECT_EQ(window->getTipFor(unknown), "||") << "a missing key gives an empty box";
    // The lookup leaves a blank entry behind for the unknown key, and its empty fields are what
    // produce the two bare separators.
    EXPECT_EQ(window->entries.count("no.such.key"), 1u);
    // No key anywhere up the chain gives an empty string, for which JUCE shows no tooltip, unlike
    // the "||" of a key that exists but is unknown.
    EXPECT_EQ(window->getTipFor(nothing), "");

    window->isApplicationInForeground = [](juce::Component&) { return false; };
    EXPECT_EQ(window->getTipFor(panel), "") << "no tip while the host is in the background";
}

// Follows a tip through both steps: createHelpTooltipLayout wraps its two parts to at most
// maxTipTextWidth, and getTooltipBounds derives the box from them. The width is that of the wider
// part plus 14, the height that of both parts plus 5 and 8.
TEST(HelpTooltipWindow, LaysOutTitleHotkeyAndWrappedContentInABoxJustClearOfTheMouse)
{
    const juce::String longContent = juce::String::repeatedString("A long line of help that has to wrap. ", 8);
    struct Case
    {
        const char* what;
        juce::String tip;
    };
    const Case cases[] = {
        {"without hotkey", "Glue||Joins notes."},
        {"with hotkey", "Glue tool|7|Joins notes."},
        {"long content", "Help||" + longContent},
        {"missing key", "||"},
    };
    HelpTooltipWindow::Lnf lnf;
    const juce::Rectangle<int> screen(0, 0, 1000, 700);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto [title, content] = createHelpTooltipLayout(c.tip);
        EXPECT_LE(title.getWidth(), HelpTooltipWindow::maxTipTextWidth);
        EXPECT_LE(content.getWidth(), HelpTooltipWindow::maxTipTextWidth);

        // Near the bottom right corner: the box opens at the mouse all the same, clear of the pointer.
        const juce::Point<int> mouse(990, 690);
        // Just 10 pixels are left to the right and below on the 1000 x 700 screen, so even the
        // narrowest box, 14 wide, runs over the edge. It must not be pushed back or flipped, as
        // either could put it under the pointer.
        const auto bounds = lnf.getTooltipBounds(c.tip, mouse, screen);
        const int clearance = HelpTooltipWindow::pointerClearance;
        EXPECT_EQ(bounds.getPosition(), mouse + juce::Point<int>(clearance, clearance));
        // Keeping the diagonal neighbour free as well takes a clearance of at least 2.
        for (const auto& near : {mouse, mouse + juce::Point<int>(1, 1)})
            EXPECT_FALSE(bounds.contains(near)) << "the box would take the click at the pointer";
        EXPECT_EQ(bounds.getWidth(), static_cast<int>(juce::jmax(title.getWidth(), content.getWidth()) + 14.0f));
        // The sum is cut to whole pixels once, at the end. Two parts of 16.6 give 46.2 and so 46,
        // whereas cutting each part first would give 45.
        EXPECT_EQ(bounds.getHeight(), static_cast<int>(title.getHeight() + 5.0f + content.getHeight() + 8.0f));
    }

    const auto [title, content] = createHelpTooltipLayout("Help||" + longContent);
    EXPECT_GT(content.getNumLines(), 3) << "long content wraps";
    // A lower bound to go with the upper one above: lines that wrap far too early fail here.
    EXPECT_GT(content.getWidth(), 250.0f);
    const auto [oneLine, unused] = createHelpTooltipLayout("Glue tool||x");
    const auto [withHotkey, unused2] = createHelpTooltipLayout("Glue tool|7|x");
    // The two titles differ only by the hotkey, so the extra width is the hotkey's. The single
    // line checked next shows that it stands beside the title and not beneath it.
    EXPECT_GT(withHotkey.getWidth(), oneLine.getWidth() + 10.0f) << "the hotkey follows the title";
    EXPECT_EQ(withHotkey.getNumLines(), 1);

    const auto [emptyTitle, emptyContent] = createHelpTooltipLayout("||");
    const auto emptyBox = lnf.getTooltipBounds("||", {0, 0}, screen);
    // With no text only the margins remain across. The height still counts both empty layouts,
    // plus 5 + 8 = 13.
    EXPECT_EQ(emptyBox.getWidth(), 14);
    EXPECT_EQ(emptyBox.getHeight(), static_cast<int>(emptyTitle.getHeight() + emptyContent.getHeight() + 13.0f));
}

// Gives each test a home folder of its own. The on/off state lives in a marker file under the home
// folder, so one left by an earlier test would make help start off.
class HelpToggleTest : public testing::Test
{
protected:
    editor_tests::TemporaryHome home;
};

TEST_F(HelpToggleTest, OwnsATooltipWindowExactlyWhileHelpIsOn)
{
    varnok_audio::HelpToggle toggle(catalogueText());
    EXPECT_EQ(toggle.getHeight(), 38);
    ASSERT_NE(toggle.tooltipWindow, nullptr) << "help starts on";
    EXPECT_EQ(toggle.tooltipWindow->entries.size(), std::size(catalogue));

    toggle.clicked();
    // juce::Value notifies its listeners through the message loop, which does not run here, so the
    // test makes the callback itself.
    toggle.valueChanged(toggle.toggleState);
    EXPECT_FALSE(static_cast<bool>(toggle.state.enabled.getValue()));
    EXPECT_EQ(toggle.tooltipWindow, nullptr);

    // The assignment yields the value itself, so it is already on when the callback reads it.
    toggle.valueChanged(toggle.toggleState = true);
    ASSERT_NE(toggle.tooltipWindow, nullptr);
}

TEST_F(HelpToggleTest, ACatalogueThatDoesNotParseIsReportedAndGivesNoEntries)
{
    std::ostringstream captured;
    // The toggle's constructor prints the failure, so std::cout is redirected before it runs and
    // restored straight after. Leaving it redirected would let the stream point to a buffer that
    // dies with this test.
    auto* previous = std::cout.rdbuf(captured.rdbuf());
    varnok_audio::HelpToggle toggle("{\"navbar\": ");
    std::cout.rdbuf(previous);

    EXPECT_EQ(juce::String(captured.str()).startsWith("Parsing of help tooltips failed: "), true) << captured.str();
    ASSERT_NE(toggle.tooltipWindow, nullptr);
    // A broken catalogue costs only the texts: help is still on and its window exists.
    EXPECT_TRUE(toggle.tooltipWindow->entries.empty());
}

} // namespace
