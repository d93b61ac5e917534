/*
 * Reaches the tuner's own options and note graph behind the plain juce::AudioProcessor the render
 * host holds. Functions given a processor first cast it through product(), and a processor of
 * another class yields false, zero or no action instead of an error. The lists of scales, roots
 * and parameters need no processor and are read from the product's own tables, so an index found
 * in a list can be handed back to forceScale.
 */
#include "ProductBridge.h"

#include "ParameterIds.h"
#include "ScaleDefinition.h"
#include "VarnokTunerAudioProcessor.h"

#include <ostream>

namespace product_bridge
{

namespace
{
// Null when the processor is of another class, so callers must test the result before they use it.
VarnokTunerAudioProcessor* product(juce::AudioProcessor& processor)
{
    return dynamic_cast<VarnokTunerAudioProcessor*>(&processor);
}
} // namespace

// The caller takes ownership; the render session puts the pointer straight into its owning member.
juce::AudioProcessor* createProcessor()
{
    return createPluginFilter();
}

juce::int64 largestStateBytes()
{
    return VarnokTunerAudioProcessor::largestStateBytes;
}

bool setLive(juce::AudioProcessor& processor, bool live)
{
    auto* p = product(processor);
    if (p == nullptr)
        return false;
    p->tunerOptions->live.property.setValue(live);
    return true;
}

bool setGraphicalMode(juce::AudioProcessor& processor, bool graphical)
{
    auto* p = product(processor);
    if (p == nullptr)
        return false;
    // As the graphical tab does: live off, graphical mode on.
    if (graphical)
        p->tunerOptions->live.property.setValue(false);
    // Passing false clears only this flag: live stays as it is, and a live setting that was
    // switched off earlier does not come back.
    p->tunerOptions->graphicalMode.store(graphical);
    return true;
}

// False also for a processor that is not the product's, so the answer alone does not tell the two
// cases apart.
bool isLive(juce::AudioProcessor& processor)
{
    auto* p = product(processor);
    return p != nullptr && p->tunerOptions->live.property.getValue();
}

std::vector<std::string> scaleNames()
{
    std::vector<std::string> names;
    for (const auto& scale : scaleDefinitions)
        names.push_back(scale.name.toStdString());
    return names;
}

std::vector<std::string> rootNames()
{
    std::vector<std::string> names;
    for (const auto& name : noteNames)
        names.push_back(name.toStdString());
    return names;
}

// Neither index is checked here; RenderSession::applyScale looks both up before it calls. The
// parameters hold floats, hence the casts.
bool forceScale(juce::AudioProcessor& processor, int scaleIndex, int root)
{
    auto* p = product(processor);
    if (p == nullptr)
        return false;
    p->tunerOptions->setParameterValue(parameter_ids::forcedScaleIndex, static_cast<float>(scaleIndex));
    p->tunerOptions->setParameterValue(parameter_ids::forcedScaleRoot, static_cast<float>(root));
    return true;
}

std::vector<ParameterInfo> parameters()
{
    // The options alone hold the parameter set; no processor needs to be built for it.
    TunerOptions options(nullptr);
    std::vector<ParameterInfo> list;
    for (auto* p : options.parameters.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p))
        {
            const auto& range = ranged->getNormalisableRange();
            // The default is stored normalised, from 0 to 1, so it is converted back to the units
            // of minimum and maximum. The texts are copied into std::string because the options,
            // and their parameters, are gone when the function returns.
            list.push_back({ranged->getParameterID().toStdString(), ranged->getName(100).toStdString(),
                            ranged->getLabel().toStdString(), range.start, range.end,
                            range.convertFrom0to1(ranged->getDefaultValue())});
        }
    return list;
}

int noteGraphDrainMilliseconds()
{
    return GraphData::timerIntervalMs;
}

int noteCount(juce::AudioProcessor& processor)
{
    auto* p = product(processor);
    if (p == nullptr)
        return 0;
    int notes = 0;
    // Unvoiced objects stay in the graph but are not counted as notes.
    for (const auto& object : p->graphData->objects)
        notes += object->voiced ? 1 : 0;
    return notes;
}

void reportPendingAlert(juce::AudioProcessor& processor, std::ostream& err)
{
    auto* p = product(processor);
    if (p == nullptr || p->pendingAlertText == nullptr)
        return;
    err << "render-host: " << p->pendingAlertText->title << ": " << p->pendingAlertText->message << "\n";
}

} // namespace product_bridge
