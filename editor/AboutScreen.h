#pragma once
// The about page shown in the editor's modal layer: the product with its version and build date,
// the thank-you list and the credits from the two embedded JSON texts, and a Close button. The page
// is its own close broadcaster: Close sends its change message.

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
    static constexpr int textWidth = 347;

    // The texts of the scrolled part, laid out once at textWidth.
    class Content : public juce::Component
    {
    public:
        Content(const juce::String& thankYouListJson, const juce::String& creditsJson);
        void paint(juce::Graphics& g) override;

        juce::TextLayout textLayout;
    };

    // Malformed texts are reported on standard output and leave their parts without entries.
    AboutScreen(const juce::String& thankYouListJson, const juce::String& creditsJson);
    ~AboutScreen() override;

    void paint(juce::Graphics& g) override;
    void requestClose();

    const std::shared_ptr<Content> content;
    Viewport viewport;
    SurfaceTextButton closeButton{"Close"};
};

} // namespace varnok_audio
