/*
 * Draws the closed box and the rows of its pop-up list through one routine, drawItemContent, so a
 * change there shows in both. The box passes its selected index; the look receives only a row's
 * text and searches the items for the index. Icons live in a map beside the framework's items,
 * keyed by item id.
 */
#include "ComboBox.h"

#include "SharedResources.h"

namespace varnok_audio
{

// The look merely stores the reference to the box here, so it may be built before the icons map
// exists.
ComboBox::ComboBox() : font(juce::Font(SharedResources::get().bold).withPointHeight(15.0f)), lnf(*this)
{
    setLookAndFeel(&lnf);
    setSize(100, 30);
}

ComboBox::~ComboBox()
{
    // An open pop-up window still refers to the look; close it before the look goes.
    hidePopup();
    setLookAndFeel(nullptr);
}

void ComboBox::addItemWithIcon(const juce::String& text, int itemId, std::unique_ptr<juce::Drawable> icon)
{
    addItem(text, itemId);
    // When the id is already in the map, emplace changes nothing and the icon passed in is
    // destroyed.
    icons.emplace(itemId, std::move(icon));
}

void ComboBox::drawItemContent(juce::Graphics& g, juce::Rectangle<int> area, int itemIndex)
{
    const auto text = itemIndex == -1 ? getTextWhenNothingSelected() : getItemText(itemIndex);
    // An index that names no item has id 0, so an icon kept under 0 stands in for it.
    const int itemId = getItemId(itemIndex);

    auto textArea = area;
    const auto found = icons.find(itemId);
    // An entry holding a null icon takes no column, and its text starts at the left edge of the
    // area.
    if (found != icons.end() && found->second != nullptr)
    {
        // In a box 100 wide the area is 63: the icon gets 20, the gap 10 and the text the last 33.
        // In an area 8 wide the column and gap both shrink to 8, leaving no width for icon or
        // text, but never a negative one.
        const int column = juce::jmin(area.getWidth(), iconColumnWidth);
        const int gap = juce::jmin(column, iconGap);
        const juce::Rectangle<int> iconArea(area.getX(), area.getY(), column - gap, area.getHeight());
        found->second->drawWithin(g, iconArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
        textArea = area.withTrimmedLeft(column);
    }

    g.setFont(font);
    g.setColour(juce::Colour(isEnabled() ? textColour : disabledTextColour));
    g.drawFittedText(text, textArea, juce::Justification::centredLeft, 1, 0.0f);
}

bool ComboBox::isHoverActive()
{
    // The pop-up test comes first, so an open list counts even when the mouse has left the box.
    return isPopupActive() || (isEnabled() && isMouseOverOrDragging(true));
}

void ComboBox::paint(juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();

    // The blend grows by an eighth per hover frame, and a disabled box skips it.
    const auto body =
        isEnabled()
            ? juce::Colour(bodyColour).interpolatedWith(hoveredBodyColour(), static_cast<float>(hoverFrame) * 0.125f)
            : juce::Colour(disabledBodyColour);
    g.setColour(body);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 3.0f);

    drawItemContent(g, {textLeft, 0, juce::jmax(0, width - textLeft - textRightMargin), height},
                    getSelectedItemIndex());

    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    juce::Path arrow;
    // For 100 x 30 the arrow runs from (83, 13.5) down to (86.5, 16.5) and up to (90, 13.5), then
    // moves down by 1. That lies within the 27 px kept free of text.
    arrow.startNewSubPath(w - 17.0f, (h - 3.0f) / 2.0f);
    arrow.lineTo(w - 13.5f, (h + 3.0f) / 2.0f);
    arrow.lineTo(w - 10.0f, (h - 3.0f) / 2.0f);
    arrow.applyTransform(juce::AffineTransform::translation(0.0f, 1.0f));
    g.setColour(juce::Colour(arrowColour));
    g.strokePath(arrow, juce::PathStrokeType(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void ComboBox::Lnf::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    g.setColour(popupBackgroundColour());
    g.fillRoundedRectangle(juce::Rectangle<int>(0, 0, width, height).toFloat(), 6.0f);
}

void ComboBox::Lnf::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool, bool,
                                      bool isHighlighted, bool, bool, const juce::String& text, const juce::String&,
                                      const juce::Drawable*, const juce::Colour*)
{
    if (isHighlighted)
    {
        g.setColour(highlightedRowColour());
        g.fillRect(area);
    }

    // The menu does not say which item a row shows, so the row is matched by its text: two items
    // with the same text both draw as the first of them.
    int itemIndex = -1;
    // With no match the index stays -1 and the row shows the nothing-selected text.
    for (int i = 0; i < owner.getNumItems(); ++i)
    {
        if (owner.getItemText(i) == text)
        {
            itemIndex = i;
            break;
        }
    }

    // The same left inset as in the box lines the texts up; no room is kept for an arrow at the
    // right.
    owner.drawItemContent(
        g, {area.getX() + textLeft, area.getY(), juce::jmax(0, area.getWidth() - textLeft), area.getHeight()},
        itemIndex);
}

void ComboBox::Lnf::preparePopupMenuWindow(juce::Component& window)
{
    // The corners outside the rounded background stay transparent.
    window.setOpaque(false);
}

int ComboBox::Lnf::getPopupMenuBorderSize()
{
    // Without a border the rows reach the window's edges, so a highlighted row fills the full
    // width.
    return 0;
}

void ComboBox::Lnf::drawLabel(juce::Graphics&, juce::Label&) {}

} // namespace varnok_audio
