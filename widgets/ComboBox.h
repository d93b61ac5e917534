#pragma once
// The toolkit's drop-down chooser: a flat rounded body with a hover highlight, a small arrow and an
// optional icon per item. The box paints itself; its look draws the pop-up list with the box's own
// item drawing, so an item looks the same in the box and in the list.

#include "HoverAnimation.h"

#include <map>
#include <memory>

namespace varnok_audio
{

class ComboBox : public HoverAnimation<juce::ComboBox>
{
public:
    class Lnf : public juce::LookAndFeel_V4
    {
    public:
        explicit Lnf(ComboBox& ownerBox) : owner(ownerBox) {}

        void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
        void drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                               bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                               const juce::String& shortcutKeyText, const juce::Drawable* icon,
                               const juce::Colour* textColour) override;
        void preparePopupMenuWindow(juce::Component& window) override;
        int getPopupMenuBorderSize() override;
        // The framework's label stays in place (its height sets the pop-up row height) but unseen:
        // the box draws the selected item itself.
        void drawLabel(juce::Graphics& g, juce::Label& label) override;

        ComboBox& owner;
    };

    static constexpr juce::uint32 bodyColour = 0xff4e6772;
    static constexpr juce::uint32 disabledBodyColour = 0xff53707d;
    static constexpr juce::uint32 textColour = 0xffffffff;
    static constexpr juce::uint32 disabledTextColour = 0xff8ea1ab;
    static constexpr juce::uint32 arrowColour = 0x80ffffff;
    static constexpr int textLeft = 10;
    // Room kept right of the text for the arrow.
    static constexpr int textRightMargin = 27;
    // An icon column: a 20 px icon box and a 10 px gap before the text.
    static constexpr int iconColumnWidth = 30;
    static constexpr int iconGap = 10;

    static juce::Colour hoveredBodyColour() { return juce::Colour(bodyColour).withMultipliedBrightness(0.85f); }
    static juce::Colour popupBackgroundColour() { return juce::Colour(bodyColour).withMultipliedBrightness(0.7f); }
    static juce::Colour highlightedRowColour() { return popupBackgroundColour().withMultipliedBrightness(0.5f); }

    ComboBox();
    ~ComboBox() override;

    // The icon is kept under the id even when the framework refuses the item (id 0 or empty text);
    // an id that has an icon already keeps the first one.
    void addItemWithIcon(const juce::String& text, int itemId, std::unique_ptr<juce::Drawable> icon);

    // One item, icon and text, into the area; index -1 is the nothing-selected text.
    void drawItemContent(juce::Graphics& g, juce::Rectangle<int> area, int itemIndex);

    // Stays on while the pop-up is open, so the box keeps its highlight while the user chooses.
    bool isHoverActive() override;
    void paint(juce::Graphics& g) override;

    juce::Font font;
    Lnf lnf;
    std::map<int, std::unique_ptr<juce::Drawable>> icons;
};

} // namespace varnok_audio
