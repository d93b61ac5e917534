#include "GraphObject.h"

#include "PropertyRanges.h"

#include <algorithm>
#include <limits>
#include <new>

namespace
{
juce::Range<float> formantShiftLimits()
{
    const auto& range = formantShiftRange();
    return {range.start, range.end};
}

bool remains(juce::InputStream& input, juce::int64 bytes)
{
    return input.getNumBytesRemaining() >= bytes;
}

constexpr juce::int64 bytesPerFrame = 8;
} // namespace

GraphObject::FormantShiftSlope::FormantShiftSlope(varnok_audio::ChangeForwarder* parentForwarder, float formantShift)
    : Slope(parentForwarder, formantShift, formantShiftLimits())
{
}

GraphObject::FormantShiftSlope::~FormantShiftSlope() = default;

GraphObject::GraphObject(std::int32_t firstFrame, const std::optional<Tuning>& recordedTuning,
                         float initialFormantShift)
    : ChangeForwarder(nullptr), startFrame(firstFrame), voiced(recordedTuning.has_value()),
      tuning(this, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f), selected(this, false), formantShift(this, initialFormantShift)
{
    if (voiced)
        tuning.copyFrom(*recordedTuning);
}

GraphObject::GraphObject(const GraphObject& other)
    : std::enable_shared_from_this<GraphObject>(), BinarySerializable(), ChangeForwarder(nullptr), Settings(),
      startFrame(0), voiced(false), tuning(this, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f), selected(this, false),
      formantShift(this, 0.0f)
{
    closed = other.closed;
    startFrame = other.startFrame;
    frames = other.frames;
    voiced = other.voiced;
    tuning.copyFrom(other.tuning);
    selected.setValue(other.selected.getValue());
    formantShift.copyFrom(other.formantShift);
}

GraphObject::~GraphObject() = default;

float GraphObject::getTransitionTime() const
{
    return tuning.transitionTime.getValue() / 1000.0f;
}

float GraphObject::getRetuneSpeed() const
{
    return tuning.retuneSpeed.getValue() / 1000.0f;
}

float GraphObject::getCorrectionAmount() const
{
    return tuning.correctionAmount.getValue() / 100.0f;
}

void GraphObject::addFrames(const std::vector<PitchFrame>& newFrames, bool atEnd)
{
    if (atEnd)
    {
        frames.insert(frames.end(), newFrames.begin(), newFrames.end());
    }
    else
    {
        frames.insert(frames.begin(), newFrames.begin(), newFrames.end());
        startFrame -= static_cast<std::int32_t>(newFrames.size());
    }
    forwardChange();
}

std::vector<PitchFrame> GraphObject::removeFrames(int count, bool fromEnd)
{
    const auto taken =
        static_cast<std::ptrdiff_t>(std::min(static_cast<std::size_t>(std::max(count, 0)), frames.size()));
    std::vector<PitchFrame> removed;
    if (fromEnd)
    {
        removed.assign(frames.end() - taken, frames.end());
        frames.erase(frames.end() - taken, frames.end());
    }
    else
    {
        removed.assign(frames.begin(), frames.begin() + taken);
        frames.erase(frames.begin(), frames.begin() + taken);
        startFrame += static_cast<std::int32_t>(taken);
    }
    forwardChange();
    return removed;
}

bool GraphObject::serializeBody(juce::OutputStream& output)
{
    if (frames.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return false;
    if (! (output.writeBool(closed) && output.writeBool(voiced) && output.writeInt(static_cast<int>(frames.size()))))
        return false;
    if (voiced)
        for (const auto& frame : frames)
            if (! (output.writeFloat(frame.pitch) && output.writeFloat(frame.correctedPitch)))
                return false;
    if (! output.writeInt(startFrame))
        return false;
    if (voiced && ! tuning.writeTo(output))
        return false;
    return formantShift.writeTo(output) && selected.serializeBody(output);
}

int GraphObject::deserializeBody(juce::InputStream& input)
{
    if (! remains(input, 1))
        return truncated;
    closed = input.readBool();
    if (! remains(input, 1))
        return truncated;
    voiced = input.readBool();
    if (! remains(input, 4))
        return truncated;
    const std::int32_t count = input.readInt();

    // Counts are checked before anything is allocated for them: a voiced record's frames must
    // be in the body, an unvoiced one's count is bounded.
    if (count < 0)
        return truncated;
    if (voiced ? ! remains(input, count * bytesPerFrame) : count > maxUnvoicedFrames)
        return truncated;

    try
    {
        if (voiced)
        {
            frames.resize(static_cast<std::size_t>(count));
            for (auto& frame : frames)
            {
                frame.pitch = input.readFloat();
                frame.correctedPitch = input.readFloat();
            }
        }

        if (! remains(input, 4))
            return truncated;
        const std::int32_t start = input.readInt();
        // Users compute startFrame + frame count; it must stay an int32.
        if (static_cast<juce::int64>(start) + count > std::numeric_limits<std::int32_t>::max())
            return truncated;
        startFrame = start;

        if (! voiced)
            frames.assign(static_cast<std::size_t>(count), PitchFrame{});
    }
    catch (const std::bad_alloc&)
    {
        return truncated;
    }

    if (voiced)
        if (const int result = tuning.readFrom(input); result != success)
            return result;
    if (const int result = formantShift.readFrom(input); result != success)
        return result;
    if (const int result = selected.deserializeBody(input); result != success)
        return result;

    forwardChange();
    return success;
}
