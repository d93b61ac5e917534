// The root and scale boxes of two pages bound to one set of options, as the Simple and Advanced
// pages are: a choice in either rewrites the note states and shows on both, a contradicting note
// shows "Custom", and the two overrides together rule and lock the boxes.

#include "MessageLoop.h"
#include "ParameterIds.h"
#include "RootScaleAttachment.h"
#include "TunerOptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int noOverride = -1;

struct Page
{
    explicit Page(const std::shared_ptr<TunerOptions>& options) : attachment(options, selection, [this] { ++updates; })
    {
    }

    std::shared_ptr<varnok_audio::RootScaleSelection> selection = std::make_shared<varnok_audio::RootScaleSelection>();
    int updates = 0;
    RootScaleAttachment attachment;

    juce::String shownRoot() const { return selection->rootBox->getText(); }
    // What the scale box shows: its item, or the nothing-selected text.
    juce::String shownScale() const
    {
        const auto& box = *selection->scaleBox;
        return box.getSelectedItemIndex() < 0 ? box.getTextWhenNothingSelected() : box.getText();
    }
    bool enabled() const { return selection->rootBox->isEnabled() && selection->scaleBox->isEnabled(); }

    // As a user's choice arrives: the box's own change notification.
    void choose(juce::ComboBox& box, int itemIndex) { box.setSelectedItemIndex(itemIndex, juce::sendNotificationSync); }
};

class RootScaleAttachmentTest : public testing::Test
{
protected:
    void setOverrides(int root, int scale)
    {
        options->setParameterValue(parameter_ids::forcedScaleRoot, static_cast<float>(root));
        options->setParameterValue(parameter_ids::forcedScaleIndex, static_cast<float>(scale));
    }

    // A change to the notes reaches the pages at the options' scale-change ticks, then through their
    // values' notifications: after this, nothing more comes of it.
    static testing::AssertionResult settle()
    {
        if (auto ticked = testkit::runMessageLoopForTicks(3, TunerOptions::scaleChangeTickMilliseconds); ! ticked)
            return ticked;
        return testkit::deliverChangeMessages();
    }

    // Both pages show the pair, and each has been updated since the mark.
    bool bothShow(const juce::String& root, const juce::String& scale, int simpleMark, int advancedMark)
    {
        return testkit::runMessageLoopUntil(
            [&]
            {
                return simple.updates > simpleMark && advanced.updates > advancedMark && simple.shownRoot() == root &&
                       advanced.shownRoot() == root && simple.shownScale() == scale && advanced.shownScale() == scale;
            });
    }

    std::shared_ptr<TunerOptions> options = std::make_shared<TunerOptions>(nullptr);
    Page simple{options};
    Page advanced{options};
};

TEST_F(RootScaleAttachmentTest, AScaleChosenOnOnePageRewritesEveryNoteAndShowsOnBoth)
{
    // D major: D E F# G A B C#.
    const bool inScale[12] = {false, true, true, false, true, false, true, true, false, true, false, true};
    const int marks[2] = {simple.updates, advanced.updates};
    simple.choose(*simple.selection->rootBox, 2);
    simple.choose(*simple.selection->scaleBox, 1);

    for (int note = TunerOptions::lowestStoredNote; note <= TunerOptions::highestStoredNote; ++note)
        EXPECT_EQ(options->getNoteState(note), inScale[note % 12] ? 0 : 1) << note;
    EXPECT_TRUE(options->activeScale.active.load());
    EXPECT_EQ(options->activeScale.scaleIndex.load(), 1);
    EXPECT_EQ(options->activeScale.root.load(), 2);
    EXPECT_TRUE(bothShow("D", "Major", marks[0], marks[1])) << "awaited D Major on both pages; the Advanced page shows "
                                                            << advanced.shownRoot() << " " << advanced.shownScale();
}

TEST_F(RootScaleAttachmentTest, ANoteAgainstTheActiveScaleShowsCustomAndKeepsTheRoots)
{
    options->setActiveScale(1, 7);
    ASSERT_TRUE(bothShow("G", "Major", 0, 0));

    // A note of the scale switched on again changes nothing; F# switched off contradicts G major.
    options->setNoteState(31, 0, false, true);
    ASSERT_TRUE(settle());
    EXPECT_EQ(simple.shownScale(), "Major");
    const int marks[2] = {simple.updates, advanced.updates};
    options->setNoteState(30, 1, false, true);
    EXPECT_TRUE(bothShow("G", "Custom", marks[0], marks[1]))
        << "awaited Custom on both pages; the Simple page shows " << simple.shownScale();
    EXPECT_FALSE(options->activeScale.active.load());

    // A root chosen while "Custom" shows names no scale: nothing changes.
    std::vector<int> before;
    for (int note = TunerOptions::lowestStoredNote; note <= TunerOptions::highestStoredNote; ++note)
        before.push_back(options->getNoteState(note));
    simple.choose(*simple.selection->rootBox, 4);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(options->activeScale.active.load());
    for (int note = TunerOptions::lowestStoredNote; note <= TunerOptions::highestStoredNote; ++note)
        EXPECT_EQ(options->getNoteState(note), before[static_cast<size_t>(note - TunerOptions::lowestStoredNote)])
            << note;
    EXPECT_EQ(advanced.shownRoot(), "G");
}

// Overrides rule only together; then they show and lock the boxes, and clearing either shows the
// active scale (or "Custom") again and unlocks them.
TEST_F(RootScaleAttachmentTest, BothOverridesRuleTheBoxesAndLockThem)
{
    struct Case
    {
        int forcedRoot, forcedScale;
        bool activeScale;
        const char* root;
        const char* scale;
        bool enabled;
    };
    const Case cases[] = {
        {7, 1, true, "G", "Major", false},
        {7, 1, false, "G", "Major", false},
        {7, noOverride, true, "D", "Chromatic", true},
        {noOverride, 1, true, "D", "Chromatic", true},
        {7, noOverride, false, "D", "Custom", true},
        {noOverride, noOverride, true, "D", "Chromatic", true},
        {0, 0, false, "C", "Chromatic", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.forcedRoot) + "/" + std::to_string(c.forcedScale) +
                     (c.activeScale ? " over D chromatic" : " over custom notes"));
        setOverrides(noOverride, noOverride);
        options->setActiveScale(0, 2);
        if (! c.activeScale)
            options->setNoteState(30, 1, false, true);
        ASSERT_TRUE(settle());
        // Overrides that stay unset send nothing.
        const bool changes = c.forcedRoot != noOverride || c.forcedScale != noOverride;
        const int marks[2] = {changes ? simple.updates : -1, changes ? advanced.updates : -1};
        setOverrides(c.forcedRoot, c.forcedScale);
        EXPECT_TRUE(bothShow(c.root, c.scale, marks[0], marks[1]))
            << "awaited " << c.root << " " << c.scale << "; shown " << simple.shownRoot() << " " << simple.shownScale();
        EXPECT_EQ(simple.enabled(), c.enabled);
        EXPECT_EQ(advanced.enabled(), c.enabled);
    }
}

TEST_F(RootScaleAttachmentTest, AFreshAttachmentShowsTheStoredKeyBeforeItsConstructorReturns)
{
    options->setActiveScale(9, 5);
    setOverrides(noOverride, noOverride);
    Page fresh(options);
    EXPECT_EQ(fresh.updates, 1);
    EXPECT_EQ(fresh.shownRoot(), "F");
    EXPECT_EQ(fresh.selection->scaleBox->getSelectedItemIndex(), 9);
    EXPECT_TRUE(fresh.enabled());
}

// A page that goes first leaves the other bound: its boxes no longer reach the options, and the
// options no longer reach it.
TEST_F(RootScaleAttachmentTest, AnAttachmentGoneLeavesItsBoxesAndTheOptionsUntouched)
{
    auto boxes = std::make_shared<varnok_audio::RootScaleSelection>();
    {
        RootScaleAttachment gone(options, boxes, {});
    }
    boxes->scaleBox->setSelectedItemIndex(3, juce::sendNotificationSync);
    EXPECT_FALSE(options->activeScale.active.load());
    options->setActiveScale(1, 4);
    EXPECT_TRUE(bothShow("E", "Major", simple.updates - 1, advanced.updates - 1));
}

} // namespace
