#include "SimpleTab.h"

#include "GuiMessageServer.h"
#include "TunerOptions.h"

SimpleTab::SimpleTab(std::shared_ptr<TunerOptions> options, std::shared_ptr<GuiMessageServer> messageServer)
    : tunerOptions(std::move(options)), guiMessageServer(std::move(messageServer))
{
    setOpaque(true);
}

SimpleTab::~SimpleTab() = default;

void SimpleTab::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(backgroundColour));
}
