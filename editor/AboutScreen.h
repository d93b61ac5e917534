#pragma once
// The about page shown in the editor's modal layer: the content's parts in a viewport that
// scrolls vertically only, and a Close button. The page is its own close broadcaster: Close sends
// its change message. It has no name, so the modal title bar shows only the logo.

#include "AboutScreenContent.h"
#include "SurfaceTextButton.h"
#include "Viewport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace varnok_audio
{

class AboutScreen : public juce::Component, public juce::ChangeBroadcaster
{
public:
    static constexpr int screenWidth = 420;
    static constexpr int screenHeight = 450;

    // Malformed texts are reported on standard output and leave their parts without entries.
    AboutScreen(const juce::String& thankYouListJson, const juce::String& creditsJson);
    ~AboutScreen() override;

    void paint(juce::Graphics& g) override;
    void requestClose();

    const std::shared_ptr<AboutScreenContent> content;
    Viewport viewport;
    SurfaceTextButton closeButton{"Close"};
};

} // namespace varnok_audio
