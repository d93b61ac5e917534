/*
 * Lays out a fixed-size page from the bottom up, the button first and the scrolling content in the
 * rest, and turns a press of the button into a change message. The page does not hide or delete
 * itself; that is up to its listeners.
 */
#include "AboutScreen.h"

#include <algorithm>

namespace varnok_audio
{

namespace
{
constexpr int margin = 20;
}

AboutScreen::AboutScreen(const juce::String& thankYouListJson, const juce::String& creditsJson)
    : content(std::make_shared<AboutScreenContent>(thankYouListJson, creditsJson)), viewport(content, false, true, 0)
{
    // Laid out once: the page never changes its size.
    setSize(screenWidth, screenHeight);
    // The margin leaves 380 by 410 of the 420 by 450 page.
    auto area = getLocalBounds().reduced(margin);
    closeButton.setBounds(area.removeFromBottom(std::min(closeButton.getHeight(), area.getHeight())));
    area.removeFromBottom(std::min(margin, area.getHeight()));
    viewport.setBounds(area);
    closeButton.onClick = [this] { requestClose(); };
    addAndMakeVisible(viewport);
    addAndMakeVisible(closeButton);
}

AboutScreen::~AboutScreen()
{
    closeButton.onClick = nullptr;
}

void AboutScreen::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff23363e));
}

void AboutScreen::requestClose()
{
    // Delivered asynchronously by JUCE, so the button's click handler has returned before a
    // listener reacts.
    sendChangeMessage();
}

} // namespace varnok_audio
