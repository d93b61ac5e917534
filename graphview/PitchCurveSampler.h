#pragma once
// Turns the note graph's per-frame pitch into the polylines of the pitch-curve layer: the
// detected, corrected and formant curves sampled at about two device pixels per point over the
// visible time window, in pixels of the layer, split wherever a frame has no value. Pure: it reads
// the objects and the axes' numbers and touches neither GL nor the models.

#include "GraphObjectList.h"
#include "Vec2.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class GraphObject;

namespace pitch_curve
{

// 2 ms frames.
constexpr int framesPerSecond = 500;

// What the sampler needs of the two axes and the view.
struct Axes
{
    // Seconds, and pixels per second.
    float timeStart = 0.0f;
    float timeEnd = 0.0f;
    float timeZoom = 1.0f;
    // Semitones of the inverted note axis: its visible start, pixels per semitone, pixels high.
    float noteStart = 0.0f;
    float noteZoom = 1.0f;
    float noteSize = 0.0f;
    // Device pixels per logical pixel.
    float renderingScale = 1.0f;
};

// The three values of one frame, in note numbers.
struct FrameValues
{
    float detected;
    float corrected;
    float formant;
};

// A tenth of a semitone or 4 ms, whichever is thinner, but never 2 pixels or less.
float lineThickness(const Axes& axes);

// Frames per device pixel, rounded up; at least 1.
int frameStep(const Axes& axes);

// The sampled frames: whole columns of 2 * step frames, aligned to multiples of 2 * step so that
// they stay at the same times while the view scrolls.
struct FrameWindow
{
    std::int64_t first;
    std::int64_t last;
};
FrameWindow frameWindow(const Axes& axes, int step);

// Nothing for an unvoiced object or a frame outside it.
std::optional<FrameValues> valuesAt(const GraphObject& object, std::int64_t frame);

// Pixel column of a time and pixel row of a note.
float pixelX(const Axes& axes, float seconds);
float pixelY(const Axes& axes, float note);

// Reuses its lists between calls, so that steady redraws allocate nothing once they have grown.
class Sampler
{
public:
    // Points [begin, end) of each curve's list form one piece; every piece holds 3 points or more.
    struct Piece
    {
        std::size_t begin;
        std::size_t end;
    };

    // The objects sorted by start frame and not overlapping, as the note graph keeps them.
    void sample(const GraphObjectList& objects, const Axes& axes);

    // The pieces of the last call, each curve's points at the same positions of its list.
    std::vector<varnok_audio::Vec2> detected;
    std::vector<varnok_audio::Vec2> corrected;
    std::vector<varnok_audio::Vec2> formant;
    std::vector<Piece> pieces;

private:
    // The object holding frame, searched again only when the last one found no longer holds it.
    const GraphObject* objectAt(const GraphObjectList& objects, std::int64_t frame);
    void endPiece();

    std::shared_ptr<GraphObject> current;
    std::size_t pieceBegin = 0;
    std::vector<FrameValues> column;
};

} // namespace pitch_curve
