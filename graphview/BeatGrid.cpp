#include "BeatGrid.h"

#include <algorithm>
#include <cmath>

BeatGrid::BeatGrid(const std::shared_ptr<Timing>& timingToUse, const std::shared_ptr<TimeRange>& timeRangeToUse)
    : timing(timingToUse), timeRange(timeRangeToUse)
{
    lines.reserve(maxLines);
    if (timing != nullptr)
        timing->addChangeListener(this);
    if (timeRange != nullptr)
        timeRange->addChangeListener(this);
    update();
}

BeatGrid::~BeatGrid()
{
    if (timing != nullptr)
        timing->removeChangeListener(this);
    if (timeRange != nullptr)
        timeRange->removeChangeListener(this);
}

void BeatGrid::changeListenerCallback(juce::ChangeBroadcaster*)
{
    update();
    sendChangeMessage();
}

void BeatGrid::update()
{
    lines.clear();
    if (timing == nullptr || timeRange == nullptr)
        return;

    const double bpm = timing->bpm.load();
    const int numerator = timing->timeSigNumerator.load();
    const int denominator = timing->timeSigDenominator.load();
    if (! (bpm > 0.0) || ! std::isfinite(bpm) || numerator < 1 || denominator < 1)
        return;

    // The tempo counts quarter notes; a beat is one 1/denominator note.
    const float beat = 60.0f / (static_cast<float>(denominator) * 0.25f * static_cast<float>(bpm));
    const float bar = static_cast<float>(numerator) * beat;
    const auto window = timeRange->getVisibleRange();
    const float visibleStart = window.getStart();
    const float visibleEnd = window.getEnd();
    if (! std::isfinite(beat) || ! std::isfinite(bar) || ! (bar > 0.0f) || ! std::isfinite(visibleStart) ||
        ! std::isfinite(visibleEnd))
        return;

    float pixelsPerBeat = std::abs(timeRange->valueToPixel(beat) - timeRange->valueToPixel(0.0f));
    // Each quartering of a finite spacing ends below 5 px within about 64 steps.
    if (! std::isfinite(pixelsPerBeat))
        return;
    int levels = -1;
    do
    {
        pixelsPerBeat *= 0.25f;
        ++levels;
    } while (pixelsPerBeat > minQuarterSpacing);

    // Whole bars from time 0, so that every level lines up with the bars.
    const float firstBar = std::floor(visibleStart / bar) * bar;
    if (! appendLevel(firstBar, bar, visibleEnd, 0))
        return;
    float spacing = beat;
    for (int level = 1; level <= levels; ++level)
    {
        // Finer levels that do not fit are left out whole rather than cut off part-way.
        if (! appendLevel(firstBar, spacing, visibleEnd, level))
            break;
        spacing *= 0.25f;
    }

    std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.time < b.time; });
}

bool BeatGrid::appendLevel(float start, float spacing, float end, int level)
{
    // Estimated in double so that no count overflows; the loop below still decides exactly.
    const double expected = std::floor((static_cast<double>(end) - static_cast<double>(start)) / spacing) + 1.0;
    if (! (expected <= static_cast<double>(maxLines - lines.size())))
        return false;

    const std::size_t before = lines.size();
    // Each time from its index rather than by adding up, so long windows do not drift. Bounded by
    // the budget too: far from 0, float steps that small may no longer move the time.
    for (std::size_t j = 0; lines.size() < maxLines; ++j)
    {
        const float time = static_cast<float>(j) * spacing + start;
        if (time > end)
            return true;
        lines.push_back({time, level});
    }
    // The budget ran out before the end: this level is not drawn.
    lines.resize(before);
    return false;
}
