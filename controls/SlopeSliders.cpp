/*
 * Builds the sidebar pages that edit a slope's start and end. One template makes both sliders for
 * the slope extractor it is given; the public functions only choose that extractor, the text form
 * and the help keys.
 */
#include "SlopeSliders.h"

namespace
{
constexpr bool withNoteNames = true;

template <Extractor<Slope> slope>
SidebarItems slopePageItems(const std::shared_ptr<GraphData>& graph, bool showNoteNames, const char* startHelpKey,
                            const char* endHelpKey)
{
    SidebarItems items;
    items.push_back(
        captionedItem("Start", std::make_shared<SlopeStartSlider<slope>>(graph, showNoteNames), startHelpKey));
    items.push_back(captionedItem("End", std::make_shared<SlopeEndSlider<slope>>(graph, showNoteNames), endHelpKey));
    return items;
}
} // namespace

template <Extractor<Slope> slope> SidebarItems makeTargetNotePageItems(const std::shared_ptr<GraphData>& graph)
{
    return slopePageItems<slope>(graph, withNoteNames, "graphical.sidebar.target_note.start",
                                 "graphical.sidebar.target_note.end");
}

// The template's body is visible in this file alone, so other files link against these two
// instantiations; a page over another slope extractor needs its own line here.
template SidebarItems makeTargetNotePageItems<&extractTargetNote>(const std::shared_ptr<GraphData>&);
template SidebarItems makeTargetNotePageItems<&extractFormantShift>(const std::shared_ptr<GraphData>&);

SidebarItems makeFormantShiftPageItems(const std::shared_ptr<GraphData>& graph)
{
    return slopePageItems<&extractFormantShift>(graph, ! withNoteNames, "graphical.sidebar.formant_shift.start",
                                                "graphical.sidebar.formant_shift.end");
}
