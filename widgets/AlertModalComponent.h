#pragma once
// Content of a modal alert: a red warning icon, a bold heading with a message, and a Close button
// that asks the modal host to close (the alert is its own close broadcaster).

#include "FontAwesomeIcon.h"
#include "SurfaceTextButton.h"

#include <memory>

namespace varnok_audio
{

class AlertModalComponent : public juce::Component, public juce::ChangeBroadcaster
{
public:
    static constexpr int alertWidth = 390;
    static constexpr int margin = 20;
    static constexpr int textX = 90;
    static constexpr int textWidth = 280;

    AlertModalComponent(const juce::String& title, const juce::String& message);
    ~AlertModalComponent() override;

    void paint(juce::Graphics& g) override;

    std::unique_ptr<FontAwesomeIcon> icon;
    juce::TextLayout textLayout;
    SurfaceTextButton closeButton{"Close"};
};

} // namespace varnok_audio
