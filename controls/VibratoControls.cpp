/*
 * Lays out one sidebar page for a vibrato, top to bottom: the enabling checkbox, shape, amplitude
 * and frequency, then the delays, then the fades. The vibrato extractor is a template argument, so
 * the target-note and formant-shift pages share layout, captions and help keys and differ only in
 * the vibrato their controls edit.
 */
#include "VibratoControls.h"

namespace
{
template <Extractor<Vibrato> vibrato> SidebarItems vibratoPageItems(const std::shared_ptr<GraphData>& graph)
{
    SidebarItems items;
    items.push_back({makeVibratoEnabledCheckbox<vibrato>(graph), "graphical.sidebar.vibrato.enabled"});
    items.push_back(
        captionedItem("Shape", makeVibratoShapeComboBox<vibrato>(graph), "graphical.sidebar.vibrato.shape"));
    items.push_back(
        captionedItem("Amplitude", makeVibratoAmplitudeSlider<vibrato>(graph), "graphical.sidebar.vibrato.amplitude"));
    items.push_back(
        captionedItem("Frequency", makeVibratoFrequencySlider<vibrato>(graph), "graphical.sidebar.vibrato.frequency"));
    // A fresh spacer for each gap, since an item owns its component and cannot be added twice.
    items.push_back(makeSidebarSpacer());
    // One slider template serves both delays and both fades; only the nested extractor ties a
    // slider to its field, so it must match the caption and help key beside it.
    items.push_back(captionedItem("Pre-Delay", makeVibratoDelaySlider<&extractPreDelay<vibrato>>(graph),
                                  "graphical.sidebar.vibrato.pre_delay"));
    items.push_back(captionedItem("Post-Delay", makeVibratoDelaySlider<&extractPostDelay<vibrato>>(graph),
                                  "graphical.sidebar.vibrato.post_delay"));
    items.push_back(makeSidebarSpacer());
    items.push_back(captionedItem("Fade-in", makeVibratoDelaySlider<&extractFadeIn<vibrato>>(graph),
                                  "graphical.sidebar.vibrato.fade_in"));
    items.push_back(captionedItem("Fade-out", makeVibratoDelaySlider<&extractFadeOut<vibrato>>(graph),
                                  "graphical.sidebar.vibrato.fade_out"));
    return items;
}
} // namespace

SidebarItems makeTargetNoteVibratoPageItems(const std::shared_ptr<GraphData>& graph)
{
    return vibratoPageItems<targetNoteVibrato>(graph);
}

SidebarItems makeFormantShiftVibratoPageItems(const std::shared_ptr<GraphData>& graph)
{
    return vibratoPageItems<formantShiftVibrato>(graph);
}
