#include "ProductBridge.h"

#include "ScaleDefinition.h"
#include "VarnokTunerAudioProcessor.h"

#include <ostream>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace product_bridge
{

namespace
{
VarnokTunerAudioProcessor* product(juce::AudioProcessor& processor)
{
    return dynamic_cast<VarnokTunerAudioProcessor*>(&processor);
}
} // namespace

juce::AudioProcessor* createProcessor()
{
    return createPluginFilter();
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
    p->tunerOptions->graphicalMode.store(graphical);
    return true;
}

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

int noteCount(juce::AudioProcessor& processor)
{
    auto* p = product(processor);
    if (p == nullptr)
        return 0;
    int notes = 0;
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
