#include "PaintRoutines.h"

#include "SharedResources.h"

namespace varnok_audio
{

void drawTiledImage(juce::Graphics& g, const juce::Image& image, juce::Point<int> offset)
{
    const int tileWidth = image.getWidth();
    const int tileHeight = image.getHeight();
    if (tileWidth <= 0 || tileHeight <= 0)
        return;

    const auto clip = g.getClipBounds();
    const int startX = clip.getX() + offset.x;
    const int endX = startX + clip.getWidth();
    const int startY = clip.getY() + offset.y;
    const int endY = startY + clip.getHeight();
    if (endX <= 0 || endY <= 0)
        return;

    for (int u = 0; u < endX; u += tileWidth)
    {
        if (u + tileWidth < startX)
            continue;
        for (int v = 0; v < endY; v += tileHeight)
        {
            if (v + tileHeight < startY || g.isClipEmpty())
                continue;
            g.drawImageAt(image, u - offset.x, v - offset.y);
        }
    }
}

void drawCaptionAbove(juce::Graphics& g, const juce::Component& component, const juce::String& text)
{
    const auto font = juce::Font(SharedResources::get().medium).withPointHeight(15.0f);
    g.setFont(font);
    g.setColour(juce::Colour(0xff53707d));
    g.drawText(text.toUpperCase(),
               juce::Rectangle<int>(component.getX(), component.getY() - 22, component.getWidth(),
                                    static_cast<int>(font.getHeight())),
               juce::Justification::topLeft, true);
}

void appendSmallLineBreak(juce::AttributedString& text)
{
    text.append("\n", juce::Font(SharedResources::get().regular).withPointHeight(6.0f));
}

} // namespace varnok_audio
