/*
 * Shows the target note's name above a bar that grows left or right from a two-pixel gap in the
 * middle. getBarLength turns the correction into signed pixels, and paint uses the sign to pick
 * the half to fill.
 */
#include "CorrectionMeter.h"

#include "NoteNames.h"
#include "SharedResources.h"

#include <cmath>

CorrectionMeter::CorrectionMeter()
{
    setSize(defaultWidth, defaultHeight);
}

CorrectionMeter::~CorrectionMeter() = default;

int CorrectionMeter::getBarLength() const
{
    // Rounding NaN or infinity to an integer has no defined result, so such a correction counts as
    // no reading.
    if (! hasReading || ! std::isfinite(correction))
        return 0;
    // At 160 pixels wide, half is 79; a correction of 0.25 gives 79 * 0.25 * 2 = 39.5, rounded to
    // 40.
    const int half = (getWidth() - 2) / 2;
    // Beyond the meter's width the clip cuts it anyway; the limit keeps the rounding in range.
    const float length = juce::jlimit(static_cast<float>(-getWidth()), static_cast<float>(getWidth()),
                                      static_cast<float>(half) * correction * 2.0f);
    return static_cast<int>(std::lround(length));
}

void CorrectionMeter::paint(juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    const int half = (width - 2) / 2;

    g.setFont(juce::Font(varnok_audio::SharedResources::get().bold).withPointHeight(100.0f));
    g.setColour(juce::Colours::white);
    g.drawText(hasReading ? getNoteName(targetNote) : juce::String("-"), 0, 0, width, height,
               juce::Justification::centredTop, true);

    const int barTop = height - barHeight;
    juce::Path outline;
    outline.addRoundedRectangle(0.0f, static_cast<float>(barTop), static_cast<float>(width),
                                static_cast<float>(barHeight), 3.0f);
    // Comes after the note name is drawn, because this clip would cut off everything above the
    // bar.
    g.reduceClipRegion(outline);

    g.setColour(juce::Colour(trackColour).withMultipliedSaturation(0.7f));
    g.fillRect(0, barTop, half, barHeight);
    g.fillRect(half + 2, barTop, half, barHeight);

    const int bar = getBarLength();
    g.setColour(juce::Colour(barColour));
    // A bar of -40 with half at 79 covers x 39 to 79, ending at the gap.
    if (bar < 0)
        g.fillRect(half + bar, barTop, -bar, barHeight);
    else if (bar > 0)
        g.fillRect((width + 2) / 2, barTop, bar, barHeight);
}
