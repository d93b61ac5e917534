#pragma once
// The vibrato tool, once for the vibrato of the target note and once for that of the formant
// shift. A press on a note switches the vibrato of every selected voiced note on; dragging up or
// down then changes its depth (50 cents per semitone of the note axis), left or right its rate
// (half of the rate's skewed range per second of the time axis). Travel is measured on the axes,
// so the same hand movement does more when zoomed out. Each step starts again from the values at
// the press, so moving back to the press gives them back.

#include "ChainedAction.h"
#include "IncrementPropertyAction.h"
#include "SetPropertyAction.h"
#include "SkewedIncrementPropertyAction.h"
#include "ToolIcons.h"
#include "ToolImpl.h"
#include "ToolWithPage.h"
#include "VibratoControls.h"

#include <memory>
#include <utility>

// Depth, rate and the enabled flag, performed in this order and undone in reverse.
template <Extractor<Vibrato> vibrato>
using VibratoToolAction =
    ChainedAction<GraphData, IncrementPropertyAction<float, Vibrato::AmplitudeProperty, &extractAmplitude<vibrato>>,
                  SkewedIncrementPropertyAction<float, Vibrato::FrequencyProperty, &extractFrequency<vibrato>>,
                  SetPropertyAction<bool, varnok_audio::SerializableProperty<bool>, &extractVibratoEnabled<vibrato>>>;

// The page items of each vibrato; there are no others.
template <Extractor<Vibrato> vibrato> SidebarItems vibratoToolPageItems(const std::shared_ptr<GraphData>& graph);
template <> inline SidebarItems vibratoToolPageItems<targetNoteVibrato>(const std::shared_ptr<GraphData>& graph)
{
    return makeTargetNoteVibratoPageItems(graph);
}
template <> inline SidebarItems vibratoToolPageItems<formantShiftVibrato>(const std::shared_ptr<GraphData>& graph)
{
    return makeFormantShiftVibratoPageItems(graph);
}

template <Extractor<Vibrato> vibrato> class VibratoTool : public ToolWithPage<ToolImpl<VibratoToolAction<vibrato>>>
{
public:
    using ToolAction = VibratoToolAction<vibrato>;

    // Cents of depth per semitone of vertical travel.
    static constexpr float centsPerSemitone = 100.0f * 0.5f;
    // Normalised rate per second of horizontal travel.
    static constexpr float ratePerSecond = 0.5f;

    VibratoTool(const std::shared_ptr<GraphData>& graphToEdit, Workspace& workspaceToUse, juce::String helpKeyToShow)
        : ToolWithPage<ToolImpl<ToolAction>>(graphToEdit, workspaceToUse, tool_icons::vibratoWave(),
                                             std::move(helpKeyToShow), vibratoPageTitle,
                                             vibratoToolPageItems<vibrato>(graphToEdit))
    {
    }

    void mouseDrag(const juce::ModifierKeys&, float pressTime, float pressNote, float time, float note) override
    {
        const float amplitudeDelta = (note - pressNote) * centsPerSemitone;
        const float rateDelta = (time - pressTime) * ratePerSecond;
        this->apply(std::make_unique<ToolAction>(
            std::make_unique<IncrementPropertyAction<float, Vibrato::AmplitudeProperty, &extractAmplitude<vibrato>>>(
                amplitudes, amplitudeDelta),
            std::make_unique<
                SkewedIncrementPropertyAction<float, Vibrato::FrequencyProperty, &extractFrequency<vibrato>>>(
                frequencies, rateDelta),
            std::make_unique<
                SetPropertyAction<bool, varnok_audio::SerializableProperty<bool>, &extractVibratoEnabled<vibrato>>>(
                enabledFlags, true)));
    }

    // Depth in cents, rate in Hz and the flag of every note the last gesture edits, as they were
    // at its press.
    const OriginalValueMap<float>& getRecordedAmplitudes() const noexcept { return amplitudes; }
    const OriginalValueMap<float>& getRecordedFrequencies() const noexcept { return frequencies; }
    const OriginalValueMap<bool>& getRecordedEnabledFlags() const noexcept { return enabledFlags; }

protected:
    // The tool edits the selection as it stood at the press; the pressed note is already in it.
    void begin(NoteObject*, float, float) override
    {
        amplitudes.clear();
        frequencies.clear();
        enabledFlags.clear();
        auto& data = *this->graph;
        for (const auto& entry : data.getSelectedObjects(data.objects.begin(), data.objects.end()))
        {
            const auto object = entry.lock();
            const Vibrato* part = object != nullptr ? vibrato(object) : nullptr;
            if (part == nullptr)
                continue;
            amplitudes.emplace(object, static_cast<float>(part->amplitude.getValue()));
            frequencies.emplace(object, part->frequency.getValue());
            enabledFlags.emplace(object, part->enabled.getValue());
        }
    }

private:
    OriginalValueMap<float> amplitudes;
    OriginalValueMap<float> frequencies;
    OriginalValueMap<bool> enabledFlags;
};
