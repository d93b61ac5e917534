/*
 * Checks the start and end sliders as the sidebar pages hold them: which slider sits under which
 * caption and help key, what it shows for a selection, and how both pages look when drawn. The
 * tests give notes their slopes, build page items over the graph and read the widgets back through
 * their concrete types. Slopes are set straight on the notes, which records no undo step, so where
 * steps are counted only the typed entry shows up. Notes have to be selected before a slider can
 * show them, and text read right after building must already fit the selection.
 */
#include "PageFixture.h"
#include "PixelProbe.h"
#include "Screenshots.h"
#include "SlopeFixture.h"
#include "SlopeSliders.h"

#include <gtest/gtest.h>

namespace
{
using namespace controlstest;

class SlopeSlidersTest : public SlopeFixture
{
protected:
    // Casts to a reference, so an item of another type throws std::bad_cast and fails the test at
    // once. The result points into the item, which has to outlive it.
    static varnok_audio::LabeledComponent& captionedOf(const SidebarItem& item)
    {
        return dynamic_cast<varnok_audio::LabeledComponent&>(*item.component);
    }
};

TEST_F(SlopeSlidersTest, PagesHoldStartOverEndWithTheirCaptionsAndHelpKeys)
{
    const auto notes = addSlopes(&extractTargetNote, {{60, 62}, {64, 64}});
    notes[0]->formantShift.start.setValue(-2.0f);
    notes[0]->formantShift.end.setValue(1.5f);
    select(notes);

    struct Expected
    {
        const char* caption;
        const char* helpKey;
        const char* text;
    };
    struct Page
    {
        const char* title;
        SidebarItems items;
        Expected start, end;
    };
    // The second note's formant shift is left at 0, which is why both formant texts have 0.0st at
    // one end: the starts are -2 and 0, the ends 1.5 and 0. In the target notes 60 reads as C4, so
    // the ends 62 and 64 give D4 - E4.
    const Page pages[] = {
        {targetNotePageTitle,
         makeTargetNotePageItems<&extractTargetNote>(graph),
         {"Start", "graphical.sidebar.target_note.start", "C4 - E4"},
         {"End", "graphical.sidebar.target_note.end", "D4 - E4"}},
        {formantShiftPageTitle,
         makeFormantShiftPageItems(graph),
         {"Start", "graphical.sidebar.formant_shift.start", "-2.0st - 0.0st"},
         {"End", "graphical.sidebar.formant_shift.end", "0.0st - 1.5st"}},
    };
    for (const auto& page : pages)
    {
        SCOPED_TRACE(page.title);
        // Stops the test on a wrong count, because the loop below indexes two items.
        ASSERT_EQ(page.items.size(), 2u);
        const Expected* expected[] = {&page.start, &page.end};
        for (std::size_t i = 0; i < 2; ++i)
        {
            auto& captioned = captionedOf(page.items[i]);
            EXPECT_EQ(captioned.caption, juce::String(expected[i]->caption));
            EXPECT_EQ(page.items[i].helpKey, juce::String(expected[i]->helpKey));
            EXPECT_TRUE(captioned.fillMode);
            auto& slider = dynamic_cast<varnok_audio::Slider&>(*captioned.component);
            EXPECT_EQ(shownText(slider), juce::String(expected[i]->text)) << "built showing the selection";
        }
    }
    EXPECT_EQ(juce::String(targetNotePageTitle), "Target Note");
    EXPECT_EQ(juce::String(formantShiftPageTitle), "Formant Shift");

    // The start slider of each page moves the whole slope, the end slider the end alone.
    EXPECT_NE(dynamic_cast<TargetNoteStartSlider*>(captionedOf(pages[0].items[0]).component.get()), nullptr);
    EXPECT_NE(dynamic_cast<TargetNoteEndSlider*>(captionedOf(pages[0].items[1]).component.get()), nullptr);
    EXPECT_NE(dynamic_cast<FormantShiftStartSlider*>(captionedOf(pages[1].items[0]).component.get()), nullptr);
    EXPECT_NE(dynamic_cast<FormantShiftEndSlider*>(captionedOf(pages[1].items[1]).component.get()), nullptr);
}

TEST_F(SlopeSlidersTest, TheFormantToolsDiscardedTargetNotePageLeavesCleanly)
{
    const auto notes = selectSlopes(&extractFormantShift, {{1, 2}, {3, 3}});
    {
        // Built over the formant-shift slope, as the formant tool's base builds it, with a refresh
        // and a selection change still on their way when it goes.
        auto discarded = makeTargetNotePageItems<&extractFormantShift>(graph);
        // The slider takes its slope as a template argument, so this cast also proves that the
        // page was built over the formant shift. Shifts 1 and 3 read as note numbers give C#-1 and
        // D#-1.
        auto& start = dynamic_cast<SlopeStartSlider<&extractFormantShift>&>(*captionedOf(discarded[0]).component);
        EXPECT_EQ(shownText(start), juce::String("C#-1 - D#-1")) << "note names over shifts";
        notes[0]->formantShift.start.setValue(2.0f);
        select({notes[1]});
    }
    auto page = makeFormantShiftPageItems(graph);
    // Only the second note is selected by now, so its start of 3 is shown alone.
    auto& start = dynamic_cast<FormantShiftStartSlider&>(*captionedOf(page[0]).component);
    EXPECT_TRUE(showsText(start, "3.0st"));

    notes[1]->formantShift.start.setValue(4.0f);
    select(notes);
    EXPECT_TRUE(showsText(start, "2.0st - 4.0st"));
    typeInto(start, "0");
    // Each slope moves by its own distance to the typed 0: {2, 2} goes down by 2 to {0, 0}, and
    // {4, 3} goes down by 4 to {0, -1}.
    EXPECT_EQ(slopesOf(&extractFormantShift, notes), (std::vector<SlopeValues>{{0, 0}, {0, -1}}));
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(SlopeSlidersTest, ScreenshotOfBothPagesWithAMixedSelection)
{
    const auto notes = addSlopes(&extractTargetNote, {{60.25f, 62}, {64, 64}, {62, 67}});
    notes[0]->formantShift.start.setValue(-2.0f);
    notes[0]->formantShift.end.setValue(1.5f);
    notes[1]->formantShift.start.setValue(-2.0f);
    notes[2]->formantShift.start.setValue(-2.0f);
    notes[2]->formantShift.end.setValue(-4.0f);
    auto selection = notes;
    // Puts an object without voice among the selected notes. The pixel check at the end still
    // expects the bar to show the notes' common start of -2.
    selection.push_back(addUnvoiced(1000));
    select(selection);

    TwoPageSidebar sidebar(pageOf(targetNotePageTitle, makeTargetNotePageItems<&extractTargetNote>(graph)),
                           pageOf(formantShiftPageTitle, makeFormantShiftPageItems(graph)));
    const auto& formant = sidebar.lower;

    // "Start" over "End", each a caption of 24 over the 30 pixel bar, with the help keys as tooltips.
    for (const auto* page : {sidebar.upper.get(), sidebar.lower.get()})
    {
        ASSERT_EQ(page->items.size(), 2u);
        // A first item from 40 to 94 and a second one from 104 leave a gap of 10 between them.
        EXPECT_EQ(page->items[0]->getBounds(), juce::Rectangle<int>(0, 40, 200, 54));
        EXPECT_EQ(page->items[1]->getBounds(), juce::Rectangle<int>(0, 104, 200, 54));
    }
    EXPECT_EQ(dynamic_cast<juce::SettableTooltipClient&>(*sidebar.upper->items[1]).getTooltip(),
              juce::String("graphical.sidebar.target_note.end"));
    EXPECT_EQ(dynamic_cast<juce::SettableTooltipClient&>(*sidebar.lower->items[0]).getTooltip(),
              juce::String("graphical.sidebar.formant_shift.start"));

    const auto image = testkit::snapshotOn(sidebar, juce::Colour(0xff1d2a30));
    testkit::saveScreenshot(image);
    // The formant start is -2 everywhere: light up to its place on -12 to 12, dark after it (above
    // the text across the bar's middle).
    auto& formantStart = *formant->items[0];
    // The bar fills the lowest 30 pixels of the item, so 26 above the bottom is 4 below the bar's
    // top edge.
    const int row = formant->getY() + formantStart.getY() + formantStart.getHeight() - 26;
    // The page sits 20 from the sidebar's left edge. A start of -2 is 10 of the 24 semitones above
    // -12, so the light part ends at 20 + 83 = 103; the probes keep 8 pixels away from that edge
    // on either side.
    const int lit = 20 + juce::roundToInt(200.0 * 10.0 / 24.0);
    EXPECT_TRUE(testkit::pixelNear(image, lit - 8, row, juce::Colour(0xffe3e3e3)));
    EXPECT_TRUE(testkit::pixelNear(image, lit + 8, row, juce::Colour(0xff8ea1ab)));
}

} // namespace
