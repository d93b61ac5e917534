#include "AdvancedTab.h"

#include "GuiMessageServer.h"
#include "TunerOptions.h"

AdvancedTab::AdvancedTab(std::shared_ptr<TunerOptions> options, std::shared_ptr<GuiMessageServer> messageServer)
    : tunerOptions(std::move(options)), guiMessageServer(std::move(messageServer))
{
    setOpaque(true);
}

AdvancedTab::~AdvancedTab() = default;

void AdvancedTab::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(backgroundColour));
}
