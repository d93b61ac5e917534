/*
 * Holds, edits, stores and reloads one run of timeline frames, and converts its tuning into
 * corrector settings. The tuning, selected flag and formant-shift slope are built with this
 * segment as parent, so their changes travel up through it. Adding, removing or reading frames
 * updates the frames and the start frame first and announces once both agree. Reading a long
 * unvoiced record leaves a remainder count behind, which takeUnheldFrames must turn into further
 * segments before the run is complete again.
 */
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

// A stream that cannot tell its length reports a negative remainder, so it fails here as if
// truncated.
bool remains(juce::InputStream& input, juce::int64 bytes)
{
    return input.getNumBytesRemaining() >= bytes;
}

// Two 4-byte floats per frame, pitch and corrected pitch. Being 64-bit, it keeps count *
// bytesPerFrame from overflowing for any int32 count.
constexpr juce::int64 bytesPerFrame = 8;
} // namespace

GraphObject::FormantShiftSlope::FormantShiftSlope(varnok_audio::ChangeForwarder* parentForwarder, float formantShift)
    : Slope(parentForwarder, formantShift, formantShiftLimits())
{
}

GraphObject::FormantShiftSlope::~FormantShiftSlope() = default;

// The tuning member is first built with placeholder values and replaced only when a recorded
// tuning is given, so an unvoiced segment keeps the placeholders.
GraphObject::GraphObject(std::int32_t firstFrame, const std::optional<Tuning>& recordedTuning,
                         float initialFormantShift)
    : ChangeForwarder(nullptr), startFrame(firstFrame), voiced(recordedTuning.has_value()),
      tuning(this, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f), selected(this, false), formantShift(this, initialFormantShift)
{
    if (voiced)
        tuning.copyFrom(*recordedTuning);
}

// The parts cannot simply be copied, since each must point to this segment as its parent; they are
// built with placeholders and then filled value by value. A new member must be added here by hand.
// The unheld count is deliberately left at 0.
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

// Putting 3 frames in front of a segment starting at 1000 moves the start to 997, so the frames
// already held keep their timeline positions. newFrames must not be this segment's own vector,
// because insert cannot take its source from the container it grows. An empty list still announces
// a change.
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
    // A negative count becomes 0 and a large one the number held: asking for 10 of 4 frames takes
    // 4 and leaves the segment empty.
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

// A rest of 1,200 frames holds 500 and leaves 700, giving pieces of 500 and 200 that start 500 and
// 1,000 frames after this one. With a slope from 0 to 12 the pieces run 5 to 10 and 10 to 12, and
// this segment's own end drops to 5. A second call returns nothing, as the count is cleared.
std::vector<std::shared_ptr<GraphObject>> GraphObject::takeUnheldFrames()
{
    std::vector<std::shared_ptr<GraphObject>> pieces;
    if (unheldFrames <= 0)
        return pieces;

    const auto held = static_cast<std::int64_t>(frames.size());
    const std::int64_t total = held + unheldFrames;
    unheldFrames = 0;
    pieces.reserve(static_cast<std::size_t>((total - held + maxUnvoicedFrames - 1) / maxUnvoicedFrames));

    const float first = formantShift.start.getValue();
    const float last = formantShift.end.getValue();
    const bool sloped = first != last;
    const auto lineAt = [&](std::int64_t frame)
    {
        const float t = static_cast<float>(frame) / static_cast<float>(total);
        return t * last + (1.0f - t) * first;
    };

    for (std::int64_t from = held; from < total; from += maxUnvoicedFrames)
    {
        const std::int64_t length = std::min<std::int64_t>(maxUnvoicedFrames, total - from);
        auto piece = std::make_shared<GraphObject>(*this);
        piece->frames = std::vector<PitchFrame>(static_cast<std::size_t>(length));
        // The read checked that the whole rest ends inside the timeline.
        piece->startFrame = static_cast<std::int32_t>(startFrame + from);
        // Each follows a full second of the same rest, which it could never be joined with.
        piece->closed = true;
        if (sloped)
        {
            piece->formantShift.start.setValue(lineAt(from));
            piece->formantShift.end.setValue(lineAt(from + length));
        }
        // Read, not edited: nothing for the graph to re-render or announce.
        piece->formantShift.dirty = false;
        piece->selected.dirty = false;
        pieces.push_back(std::move(piece));
    }
    if (sloped)
    {
        formantShift.end.setValue(lineAt(held));
        formantShift.dirty = false;
    }
    return pieces;
}

// The order of fields must match deserializeBody exactly. Only the frames held are counted, so a
// long rest is stored whole only after takeUnheldFrames has run and its pieces are stored too.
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
    // Cleared before the first possible failure, so no count from an earlier read survives.
    unheldFrames = 0;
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
    // be in the body, an unvoiced one's count is bounded and only its first second is held.
    if (count < 0)
        return truncated;
    if (voiced ? ! remains(input, count * bytesPerFrame) : count > maxStoredUnvoicedFrames)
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
        {
            // The start check above used the full count, not just the part held, so every piece
            // cut later also starts within int32.
            const std::int32_t held = std::min(count, maxUnvoicedFrames);
            frames.assign(static_cast<std::size_t>(held), PitchFrame{});
            unheldFrames = count - held;
        }
    }
    catch (const std::bad_alloc&)
    {
        return truncated;
    }

    // Unvoiced records contain no tuning, so reading one here would consume the formant-shift
    // bytes.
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
