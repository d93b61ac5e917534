#pragma once
// One recorded segment of the note graph's timeline: a run of consecutive frames (500 per second
// of host time) with detected and corrected pitch. A voiced segment is a note with its tuning; an
// unvoiced one is a stretch without detected pitch. While its frames are re-rendered, a segment
// is also the settings of the pitch-curve corrector.

#include "BasicPitchCurveCorrector.h"
#include "BinarySerializable.h"
#include "ChangeForwarder.h"
#include "PitchFrame.h"
#include "SerializableProperty.h"
#include "Slope.h"
#include "Tuning.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class GraphObject : public std::enable_shared_from_this<GraphObject>,
                    public varnok_audio::BinarySerializable,
                    public varnok_audio::ChangeForwarder,
                    public varnok_audio::BasicPitchCurveCorrector::Settings
{
public:
    // Semitones, limited to formantShiftRange's bounds (not to its grid).
    class FormantShiftSlope : public Slope
    {
    public:
        FormantShiftSlope(varnok_audio::ChangeForwarder* parent, float formantShift);
        ~FormantShiftSlope() override;
    };

    static constexpr int framesPerSecond = 500;

    // An unvoiced record stores no frame values, so its length does not bound its frame count.
    // The recording puts a longer rest into several segments, so a second of frames is the most
    // a record may claim: a loaded graph then holds no more than 4,000 bytes of frames for each
    // unvoiced record, which takes 72 bytes or more.
    static constexpr std::int32_t maxUnvoicedFrames = framesPerSecond;

    // Earlier versions kept a rest of any length up to a day in one unvoiced record, and such
    // projects must still open. Reading one holds its first maxUnvoicedFrames frames and only
    // counts the others (getUnheldFrames), for the graph to put into segments of their own.
    static constexpr std::int32_t maxStoredUnvoicedFrames = 24 * 60 * 60 * framesPerSecond;

    // Voiced when a tuning is given; its values and ranges are copied into this segment's own.
    GraphObject(std::int32_t startFrame, const std::optional<Tuning>& tuning, float formantShift);

    // A full, independent copy (frames, tuning also when unvoiced, selected flag, formant-shift
    // slope) without listeners.
    GraphObject(const GraphObject& other);
    GraphObject& operator=(const GraphObject&) = delete;
    ~GraphObject() override;

    int getVersion() const override { return 0; }
    bool serializeBody(juce::OutputStream& output) override;
    int deserializeBody(juce::InputStream& input) override;

    // Corrector settings: seconds and a fraction, from the tuning's milliseconds and percent.
    float getTransitionTime() const override;
    float getRetuneSpeed() const override;
    float getCorrectionAmount() const override;

    // Appends the frames, or puts them in front (the start frame moves back by their number).
    void addFrames(const std::vector<PitchFrame>& newFrames, bool atEnd);

    // Takes count frames off the end, or off the front (the start frame moves forward), and
    // returns them in their order. A count beyond the frames held takes them all.
    std::vector<PitchFrame> removeFrames(int count, bool fromEnd);

    // Frames of a long rest that the record read claims beyond those held; 0 otherwise, and in
    // copies.
    std::int32_t getUnheldFrames() const noexcept { return unheldFrames; }

    // The unvoiced segments that carry the unheld frames on after this one, in order, each at
    // most maxUnvoicedFrames long; this segment then holds none. A formant-shift line is cut at
    // the segments' bounds so each frame keeps its value.
    std::vector<std::shared_ptr<GraphObject>> takeUnheldFrames();

    // startFrame + frames.size() - 1, in 64 bits so no frame count can overflow it.
    std::int64_t getLastFrame() const noexcept
    {
        return static_cast<std::int64_t>(startFrame) + static_cast<std::int64_t>(frames.size()) - 1;
    }

    // Set once the recording has examined the segment for joining with its predecessor.
    bool closed = false;
    std::int32_t startFrame;
    // The segment covers startFrame to startFrame + frames.size() - 1.
    std::vector<PitchFrame> frames;
    // Fixed at construction or by reading a record.
    bool voiced;
    // Always present; meaningful only when voiced.
    Tuning tuning;
    varnok_audio::SerializableProperty<bool> selected;
    FormantShiftSlope formantShift;

private:
    std::int32_t unheldFrames = 0;
};
