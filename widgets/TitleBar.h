#pragma once
// The dark 70-pixel bar with the product logo at its left, above the navigation and the modal
// pages. Its owner sets the width; subclasses move the logo if they need to.

#include "MeshBackground.h"
#include "SoftwareLogo.h"

#include <memory>

namespace varnok_audio
{

class TitleBar : public MeshBackground<juce::Component>
{
public:
    static constexpr int barHeight = 70;
    static constexpr int logoX = 18;

    // Without a logo given, the bar makes the plain one.
    explicit TitleBar(std::unique_ptr<SoftwareLogo> logoToOwn);
    ~TitleBar() override = default;

    SoftwareLogo& getLogo() { return *logo; }
    const SoftwareLogo& getLogo() const { return *logo; }

protected:
    std::unique_ptr<SoftwareLogo> logo;
};

} // namespace varnok_audio
