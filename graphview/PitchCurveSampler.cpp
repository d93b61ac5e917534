#include "PitchCurveSampler.h"

#include "GraphObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pitch_curve
{

namespace
{
constexpr float minThickness = 2.0f;
// A tenth of a semitone, and 4 ms.
constexpr float thicknessNotes = 0.1f;
constexpr float thicknessSeconds = 0.004f;
// Beyond any window a view can show (a day of frames); keeps a damaged axis from making the
// frame arithmetic overflow or the loop run for ever.
constexpr float maxFrame = 24.0f * 60.0f * 60.0f * framesPerSecond;
constexpr int maxStep = 1 << 16;

// Truncated like the int conversion of the single-precision product, but limited so that it
// never overflows.
std::int64_t toFrame(float seconds)
{
    const float frame = seconds * static_cast<float>(framesPerSecond);
    if (! std::isfinite(frame))
        return 0;
    return static_cast<std::int64_t>(std::clamp(frame, -maxFrame, maxFrame));
}
} // namespace

float lineThickness(const Axes& axes)
{
    const float semitoneTenth = std::abs(thicknessNotes * axes.noteZoom);
    const float fourMs = std::abs(thicknessSeconds * axes.timeZoom);
    const float thickness = std::min(semitoneTenth, fourMs);
    return thickness > minThickness ? thickness : minThickness;
}

int frameStep(const Axes& axes)
{
    // The seconds one device pixel spans, taken directly rather than as the difference of two
    // times: far into a recording that difference loses the digits that decide the rounding.
    const float step = std::ceil(static_cast<float>(framesPerSecond) / (axes.timeZoom * axes.renderingScale));
    if (! (step >= 1.0f))
        return 1;
    return step < static_cast<float>(maxStep) ? static_cast<int>(step) : maxStep;
}

FrameWindow frameWindow(const Axes& axes, int step)
{
    const std::int64_t k = step;
    const std::int64_t period = 2 * k;
    const std::int64_t a = toFrame(axes.timeStart);
    const std::int64_t e = toFrame(axes.timeEnd);
    const std::int64_t first = (a - k) - ((a - k) % period);
    const std::int64_t m = std::max(a, e) + k;
    const std::int64_t last = m % period == 0 ? m : m + period - (m % period);
    return {first, last};
}

std::optional<FrameValues> valuesAt(const GraphObject& object, std::int64_t frame)
{
    const std::int64_t index = frame - object.startFrame;
    if (! object.voiced || index < 0 || index >= static_cast<std::int64_t>(object.frames.size()))
        return std::nullopt;
    const auto& pitchFrame = object.frames[static_cast<std::size_t>(index)];
    const float d = pitchFrame.pitch;
    const float c = pitchFrame.correctedPitch;
    const float preserved = 1.0f - object.tuning.formantCorrection.getValue() / 100.0f;
    const float shift = object.formantShift.getValueAt(static_cast<int>(index), static_cast<int>(object.frames.size()));
    return FrameValues{d, c, c + preserved * (c - d) + shift};
}

float pixelX(const Axes& axes, float seconds)
{
    return (seconds - axes.timeStart) * axes.timeZoom;
}

float pixelY(const Axes& axes, float note)
{
    return axes.noteSize - (note - axes.noteStart) * axes.noteZoom;
}

const GraphObject* Sampler::objectAt(const GraphObjectList& objects, std::int64_t frame)
{
    if (current != nullptr && current->startFrame <= frame && frame <= current->getLastFrame())
        return current.get();
    // Sorted by start and never overlapping, so the last frames ascend too.
    const auto found = std::lower_bound(objects.begin(), objects.end(), frame,
                                        [](const std::shared_ptr<GraphObject>& object, std::int64_t f)
                                        { return object->getLastFrame() < f; });
    if (found == objects.end() || (*found)->startFrame > frame)
        return nullptr;
    current = *found;
    return current.get();
}

void Sampler::endPiece()
{
    // A piece of fewer than 3 points is dropped.
    if (detected.size() - pieceBegin >= 3)
        pieces.push_back({pieceBegin, detected.size()});
    else
    {
        detected.resize(pieceBegin);
        corrected.resize(pieceBegin);
        formant.resize(pieceBegin);
    }
    pieceBegin = detected.size();
}

void Sampler::sample(const GraphObjectList& objects, const Axes& axes)
{
    detected.clear();
    corrected.clear();
    formant.clear();
    pieces.clear();
    pieceBegin = 0;
    current.reset();

    const int step = frameStep(axes);
    const auto window = frameWindow(axes, step);
    const std::int64_t k = step;

    const auto append = [&](float x, const FrameValues& v)
    {
        detected.emplace_back(x, pixelY(axes, v.detected));
        corrected.emplace_back(x, pixelY(axes, v.corrected));
        formant.emplace_back(x, pixelY(axes, v.formant));
    };

    for (std::int64_t x = window.first + k; x < window.last; x += 2 * k)
    {
        const float columnX = pixelX(axes, static_cast<float>(x) / static_cast<float>(framesPerSecond));
        bool inPiece = detected.size() > pieceBegin;
        std::optional<FrameValues> pieceStart; // the first values of a piece started in this column
        std::optional<FrameValues> lastValues; // set once a value was seen in this column
        column.clear();

        for (std::int64_t f = x - k; f < x + k; ++f)
        {
            const auto* object = objectAt(objects, f);
            const auto values = object != nullptr ? valuesAt(*object, f) : std::nullopt;
            if (values)
            {
                column.push_back(*values);
                if (! inPiece)
                    pieceStart = values;
                lastValues = values;
                inPiece = true;
            }
            else if (inPiece)
            {
                // A piece that came from an earlier column ends on the last value it had here.
                if (! pieceStart && lastValues)
                    append(columnX, *lastValues);
                endPiece();
                column.clear();
                pieceStart.reset();
                lastValues.reset();
                inPiece = false;
            }
        }

        // A piece starts exactly at its first sample, not at the mean of its first column.
        if (pieceStart)
        {
            column.clear();
            column.push_back(*pieceStart);
        }
        if (! column.empty())
        {
            FrameValues sum{0.0f, 0.0f, 0.0f};
            for (const auto& v : column)
            {
                sum.detected += v.detected;
                sum.corrected += v.corrected;
                sum.formant += v.formant;
            }
            const auto n = static_cast<float>(column.size());
            append(columnX, {sum.detected / n, sum.corrected / n, sum.formant / n});
        }

        if (x + k >= window.last)
            endPiece();
    }
    endPiece();
    current.reset();
}

} // namespace pitch_curve
