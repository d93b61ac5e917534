#include "GraphObject.h"
#include "PitchCurveSampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace
{
using namespace pitch_curve;

// A voiced note whose frames follow the given detected pitch; the corrected pitch is the
// detected one moved by correctionOffset semitones.
std::shared_ptr<GraphObject> voicedNote(std::int32_t start, int count, const std::function<float(int)>& pitchAt,
                                        float correctionOffset = 0.0f, float formantPercent = 100.0f,
                                        float formantShift = 0.0f)
{
    std::optional<Tuning> tuning;
    tuning.emplace(nullptr, 60.0f, 0.0f, 0.0f, 1.0f, formantPercent / 100.0f);
    auto note = std::make_shared<GraphObject>(start, tuning, formantShift);
    for (int i = 0; i < count; ++i)
    {
        const float p = pitchAt(start + i);
        note->frames.push_back({p, p + correctionOffset});
    }
    return note;
}

std::shared_ptr<GraphObject> flatNote(std::int32_t start, int count, float pitch, float correctionOffset = 0.0f)
{
    return voicedNote(
        start, count, [pitch](int) { return pitch; }, correctionOffset);
}

std::shared_ptr<GraphObject> unvoiced(std::int32_t start, int count)
{
    auto stretch = std::make_shared<GraphObject>(start, std::nullopt, 0.0f);
    stretch->frames.resize(static_cast<std::size_t>(count));
    return stretch;
}

// 1 s to 2.8 s across 900 pixels (500 px/s), notes 50 to about 66.7 over 500 pixels (30 px per
// semitone), scale 1: one point every 2 frames.
Axes defaultAxes()
{
    Axes axes;
    axes.timeStart = 1.0f;
    axes.timeEnd = 2.8f;
    axes.timeZoom = 500.0f;
    axes.noteStart = 50.0f;
    axes.noteZoom = 30.0f;
    axes.noteSize = 500.0f;
    axes.renderingScale = 1.0f;
    return axes;
}

std::vector<varnok_audio::Vec2> pieceOf(const std::vector<varnok_audio::Vec2>& points, const Sampler::Piece& piece)
{
    return {points.begin() + static_cast<std::ptrdiff_t>(piece.begin),
            points.begin() + static_cast<std::ptrdiff_t>(piece.end)};
}

float frameToX(const Axes& axes, double frame)
{
    return pixelX(axes, static_cast<float>(frame / framesPerSecond));
}

} // namespace

TEST(PitchCurveSampler, ThicknessIsATenthOfASemitoneOrFourMillisecondsButAboveTwoPixels)
{
    struct Case
    {
        float noteZoom;
        float timeZoom;
        float thickness;
    };
    const Case cases[] = {
        {30.0f, 500.0f, 2.0f},  // the default zooms: 3 and 2 px
        {50.0f, 2000.0f, 5.0f}, // 5 and 8 px
        {10.0f, 30.0f, 2.0f},   // 1 and 0.12 px
        {40.0f, 1500.0f, 4.0f}, // 4 and 6 px
        {50.0f, 700.0f, 2.8f},  // 5 and 2.8 px
    };
    for (const auto& c : cases)
    {
        auto axes = defaultAxes();
        axes.noteZoom = c.noteZoom;
        axes.timeZoom = c.timeZoom;
        EXPECT_FLOAT_EQ(lineThickness(axes), c.thickness) << c.noteZoom << " px/semitone, " << c.timeZoom << " px/s";
    }
}

TEST(PitchCurveSampler, StepIsTheFramesOfOneDevicePixelRoundedUp)
{
    struct Case
    {
        float timeZoom;
        float scale;
        float timeStart;
        int step;
    };
    const Case cases[] = {
        {500.0f, 2.0f, 1.0f, 1},
        {30.0f, 1.0f, 1.0f, 17},
        {500.0f, 1.0f, 1.0f, 1},
        {2000.0f, 1.0f, 1.0f, 1},
        {100.0f, 1.0f, 1.0f, 5},
        {30.0f, 2.0f, 1.0f, 9},
        {250.0f, 1.0f, 1.0f, 2},
        // Ten minutes in, the step must not pick up rounding from the time itself.
        {500.0f, 1.0f, 600.0f, 1},
        {250.0f, 1.0f, 599.9f, 2},
    };
    for (const auto& c : cases)
    {
        auto axes = defaultAxes();
        axes.timeZoom = c.timeZoom;
        axes.renderingScale = c.scale;
        axes.timeStart = c.timeStart;
        axes.timeEnd = c.timeStart + 1.0f;
        EXPECT_EQ(frameStep(axes), c.step) << c.timeZoom << " px/s at scale " << c.scale << " from " << c.timeStart;
    }
}

TEST(PitchCurveSampler, FrameWindowIsAlignedToWholeColumns)
{
    struct Case
    {
        float start;
        float end;
        int step;
        std::int64_t first;
        std::int64_t last;
    };
    const Case cases[] = {
        {1.0f, 2.8f, 1, 498, 1402},    // a = 500, e = 1400
        {0.0f, 30.0f, 17, 0, 15028},   // a - k = -17 rounds towards 0; 15017 up to 15028 = 442 * 34
        {0.011f, 0.5f, 3, 0, 258},     // a = 5: 2 - 2 = 0; M = 253 up to 258
        {10.0f, 10.0f, 2, 4996, 5004}, // an empty window still has its column
    };
    for (const auto& c : cases)
    {
        auto axes = defaultAxes();
        axes.timeStart = c.start;
        axes.timeEnd = c.end;
        const auto window = frameWindow(axes, c.step);
        EXPECT_EQ(window.first, c.first) << c.start << " to " << c.end << ", step " << c.step;
        EXPECT_EQ(window.last, c.last) << c.start << " to " << c.end << ", step " << c.step;
        EXPECT_EQ(window.first % (2 * c.step), 0);
        EXPECT_EQ(window.last % (2 * c.step), 0);
    }
}

TEST(PitchCurveSampler, FormantValueFollowsCorrectionAndShift)
{
    struct Case
    {
        float formantPercent;
        float shift;
        float detected;
        float corrected;
        float formant;
    };
    const Case cases[] = {
        {100.0f, 0.0f, 60.0f, 62.0f, 62.0f}, // fully corrected: on the corrected curve
        {0.0f, 0.0f, 60.0f, 62.0f, 64.0f},   // none: as far beyond the corrected curve again
        {50.0f, 0.0f, 60.0f, 62.0f, 63.0f},  {100.0f, 3.0f, 60.0f, 62.0f, 65.0f}, // a flat shift adds its semitones
        {0.0f, -2.0f, 64.0f, 62.0f, 58.0f},                                       // correction downwards
    };
    for (const auto& c : cases)
    {
        auto note = voicedNote(
            1000, 10, [&](int) { return c.detected; }, c.corrected - c.detected, c.formantPercent, c.shift);
        const auto values = valuesAt(*note, 1004);
        ASSERT_TRUE(values.has_value());
        EXPECT_FLOAT_EQ(values->detected, c.detected);
        EXPECT_FLOAT_EQ(values->corrected, c.corrected);
        EXPECT_FLOAT_EQ(values->formant, c.formant) << c.formantPercent << " %, shift " << c.shift;
    }

    EXPECT_FALSE(valuesAt(*flatNote(1000, 10, 60.0f), 999).has_value());
    EXPECT_FALSE(valuesAt(*flatNote(1000, 10, 60.0f), 1010).has_value());
    EXPECT_FALSE(valuesAt(*unvoiced(1000, 10), 1004).has_value());
}

TEST(PitchCurveSampler, FormantShiftSlopeIsReadAtTheFrameInsideItsNote)
{
    auto note = flatNote(1000, 100, 60.0f);
    note->formantShift.start.setValue(0.0f);
    note->formantShift.end.setValue(4.0f);
    // Index 50 of 100 frames: half way up the line.
    EXPECT_FLOAT_EQ(valuesAt(*note, 1050)->formant, 62.0f);
    EXPECT_FLOAT_EQ(valuesAt(*note, 1000)->formant, 60.0f);
}

TEST(PitchCurveSampler, EmptyGraphAndUnvoicedStretchesGiveNoPieces)
{
    Sampler sampler;
    sampler.sample({}, defaultAxes());
    EXPECT_TRUE(sampler.pieces.empty());
    EXPECT_TRUE(sampler.detected.empty());

    sampler.sample({unvoiced(0, 500), unvoiced(500, 500), unvoiced(1000, 500)}, defaultAxes());
    EXPECT_TRUE(sampler.pieces.empty());
}

TEST(PitchCurveSampler, FlatNoteLiesOnItsRowWithAPointEveryColumn)
{
    const auto axes = defaultAxes();
    Sampler sampler;
    // Frames 600 to 899 (1.2 s to 1.8 s); the corrected pitch a semitone higher.
    sampler.sample({flatNote(600, 300, 55.0f, 1.0f)}, axes);
    ASSERT_EQ(sampler.pieces.size(), 1u);
    const auto detected = pieceOf(sampler.detected, sampler.pieces[0]);
    const auto corrected = pieceOf(sampler.corrected, sampler.pieces[0]);
    // Columns at odd frames: the first (601) holds 600 and 601, and the piece starts on frame 600
    // itself; the last full column is 899 (898, 899); column 901 ends the piece with no value.
    ASSERT_EQ(detected.size(), 150u);
    EXPECT_FLOAT_EQ(detected.front().x, frameToX(axes, 601));
    EXPECT_FLOAT_EQ(detected.back().x, frameToX(axes, 899));
    for (std::size_t i = 0; i < detected.size(); ++i)
    {
        EXPECT_FLOAT_EQ(detected[i].x, frameToX(axes, 601.0 + 2.0 * static_cast<double>(i)));
        EXPECT_FLOAT_EQ(detected[i].y, 500.0f - (55.0f - 50.0f) * 30.0f);
        EXPECT_FLOAT_EQ(corrected[i].y, 500.0f - (56.0f - 50.0f) * 30.0f);
    }
}

TEST(PitchCurveSampler, PointsAreColumnMeansExceptWhereAPieceStartsOrEnds)
{
    auto axes = defaultAxes();
    // 100 px/s at scale 1: k = 5, columns of 10 frames at odd multiples of 5.
    axes.timeZoom = 100.0f;
    axes.timeEnd = 10.0f;
    ASSERT_EQ(frameStep(axes), 5);
    // A glide of 0.01 semitone per frame over frames 1003 to 1096.
    const auto glide = [](int f) { return 50.0f + 0.01f * static_cast<float>(f - 1000); };
    Sampler sampler;
    sampler.sample({voicedNote(1003, 94, glide)}, axes);
    ASSERT_EQ(sampler.pieces.size(), 1u);
    const auto points = pieceOf(sampler.detected, sampler.pieces[0]);
    const auto noteAt = [&](const varnok_audio::Vec2& p) { return 50.0f + (500.0f - p.y) / 30.0f; };

    // Column 1005 (1000 to 1009) starts the piece: its point is frame 1003's own value.
    EXPECT_FLOAT_EQ(points.front().x, frameToX(axes, 1005));
    EXPECT_NEAR(noteAt(points.front()), glide(1003), 1e-4f);
    // Column 1015 (1010 to 1019): the mean of its ten frames.
    EXPECT_FLOAT_EQ(points[1].x, frameToX(axes, 1015));
    EXPECT_NEAR(noteAt(points[1]), glide(1010) + 0.045f, 1e-4f);
    // The note ends at frame 1096, inside column 1095 (1090 to 1099): the piece ends there on the
    // last frame's own value, not on the column's mean.
    EXPECT_FLOAT_EQ(points.back().x, frameToX(axes, 1095));
    EXPECT_NEAR(noteAt(points.back()), glide(1096), 1e-4f);
    // One point for each column from 1005 to 1085, and the end point.
    EXPECT_EQ(points.size(), 10u);
    EXPECT_FLOAT_EQ(points[points.size() - 2].x, frameToX(axes, 1085));
    EXPECT_NEAR(noteAt(points[points.size() - 2]), glide(1080) + 0.045f, 1e-4f);
}

TEST(PitchCurveSampler, SplitsWhereAFrameHasNoValueOnly)
{
    const auto axes = defaultAxes();
    struct Case
    {
        const char* name;
        GraphObjectList objects;
        std::size_t pieces;
    };
    const Case cases[] = {
        {"touching halves of a cut note", {flatNote(600, 100, 55.0f), flatNote(700, 100, 57.0f)}, 1},
        {"one frame without an object", {flatNote(600, 100, 55.0f), flatNote(701, 100, 55.0f)}, 2},
        {"an unvoiced frame", {flatNote(600, 100, 55.0f), unvoiced(700, 1), flatNote(701, 100, 55.0f)}, 2},
        {"three notes apart", {flatNote(600, 50, 55.0f), flatNote(700, 50, 56.0f), flatNote(800, 50, 57.0f)}, 3},
        // Frames 1001 to 1003 make two points (columns 1001 and 1003): not drawn.
        {"too short to draw", {flatNote(1001, 3, 55.0f)}, 0},
        {"a single frame", {flatNote(1000, 1, 55.0f)}, 0},
        {"just long enough", {flatNote(1001, 5, 55.0f)}, 1},
        {"outside the window", {flatNote(100, 100, 55.0f), flatNote(3000, 100, 55.0f)}, 0},
    };
    Sampler sampler;
    for (const auto& c : cases)
    {
        sampler.sample(c.objects, axes);
        EXPECT_EQ(sampler.pieces.size(), c.pieces) << c.name;
        for (const auto& piece : sampler.pieces)
            EXPECT_GE(piece.end - piece.begin, 3u) << c.name;
        EXPECT_EQ(sampler.detected.size(), sampler.corrected.size()) << c.name;
        EXPECT_EQ(sampler.detected.size(), sampler.formant.size()) << c.name;
    }
}

TEST(PitchCurveSampler, NoteCrossingTheWindowEdgesIsCutAtTheWindow)
{
    const auto axes = defaultAxes();
    Sampler sampler;
    // Frames 0 to 2999 cover the whole window (frames 498 to 1402).
    sampler.sample({flatNote(0, 3000, 60.0f)}, axes);
    ASSERT_EQ(sampler.pieces.size(), 1u);
    const auto points = pieceOf(sampler.detected, sampler.pieces[0]);
    EXPECT_FLOAT_EQ(points.front().x, frameToX(axes, 499));
    EXPECT_FLOAT_EQ(points.back().x, frameToX(axes, 1401));
    EXPECT_EQ(points.size(), 452u);
}

TEST(PitchCurveSampler, ColumnsStayAtTheSameTimesWhileTheViewScrolls)
{
    auto axes = defaultAxes();
    const auto note = flatNote(0, 3000, 60.0f);
    const auto columnTimes = [&](float start)
    {
        axes.timeStart = start;
        axes.timeEnd = start + 1.8f;
        Sampler sampler;
        sampler.sample({note}, axes);
        std::set<long> frames;
        for (const auto& p : sampler.detected)
            frames.insert(std::lround(static_cast<double>(p.x / axes.timeZoom + axes.timeStart) * framesPerSecond));
        return frames;
    };
    const auto before = columnTimes(1.0f);
    const auto after = columnTimes(1.013f);
    for (const long frame : after)
    {
        EXPECT_EQ(frame % 2, 1) << frame;
        if (frame > 520 && frame < 1390)
        {
            EXPECT_EQ(before.count(frame), 1u) << frame;
        }
    }
}

TEST(PitchCurveSampler, PointCountIsBoundedByTheWidthNotTheRecording)
{
    auto axes = defaultAxes();
    // Ten minutes of notes, one every 0.2 s; the view shows 1.8 s of it, far into the recording.
    GraphObjectList objects;
    for (std::int32_t start = 0; start < 300000; start += 100)
        objects.push_back(flatNote(start, 90, 50.0f + static_cast<float>(start % 1200) / 100.0f));
    axes.timeStart = 450.0f;
    axes.timeEnd = 451.8f;
    Sampler sampler;
    sampler.sample(objects, axes);
    EXPECT_EQ(sampler.pieces.size(), 9u);
    EXPECT_LE(sampler.detected.size(), 452u);
    for (const auto& p : sampler.detected)
    {
        EXPECT_GE(p.x, -2.0f);
        EXPECT_LE(p.x, 902.0f);
    }
}
