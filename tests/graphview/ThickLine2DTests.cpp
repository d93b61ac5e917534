/*
 * Checks the triangle lists that ThickLine2D::triangulate appends for a polyline, under different
 * joints, caps and thicknesses. One group of tests pins exact vertices, their order and triangle
 * counts for small shapes. Another treats the output as a drawn area: it measures vertices against
 * the centre line, or asks whether sample points lie in some triangle, and so does not depend on
 * how the area is split up. The helpers in the unnamed namespace serve both groups. The last two
 * tests cover reuse of the output's memory and non-finite input.
 */
#include "AllocationGuard.h"
#include "ThickLine2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

using quorvane::ThickLine2D;
using Point = ThickLine2D::Point;
using Joint = ThickLine2D::JointStyle;
using Cap = ThickLine2D::EndCapStyle;

std::vector<Point> line(std::initializer_list<std::pair<float, float>> coordinates)
{
    std::vector<Point> points;
    for (const auto& [x, y] : coordinates)
        points.emplace_back(x, y);
    return points;
}

// Starts from an empty vector on each call, so indices and counts in the tests refer to one line
// only. Tests about appending or reuse call ThickLine2D::triangulate directly instead.
std::vector<Point> triangulate(const std::vector<Point>& points, Joint joint, Cap cap, bool overlap, float thickness)
{
    std::vector<Point> output;
    ThickLine2D::triangulate(output, points, joint, cap, overlap, thickness);
    return output;
}

// Projects p onto the line through a and b and clamps the result to the segment, so a point past
// an end is measured to that end. For p (13, 4) and the segment (0, 0) to (10, 0), t is 1.3,
// clamped to 1, and the distance is hypot(3, 4) = 5.
float distanceToSegment(const Point& p, const Point& a, const Point& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float lengthSquared = dx * dx + dy * dy;
    // Two equal points give a length of zero; t is then 0, which yields the distance to a instead
    // of a division by zero.
    float t = lengthSquared > 0.0f ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The points must not be empty, because front() is read before anything else. Starting from the
// distance to the first point also gives a single point a result, as it has no segment to measure.
float distanceToPolyline(const Point& p, const std::vector<Point>& points, bool closed)
{
    float best = std::hypot(p.x - points.front().x, p.y - points.front().y);
    for (std::size_t i = 1; i < points.size(); ++i)
        best = std::min(best, distanceToSegment(p, points[i - 1], points[i]));
    // A closed outline has one more edge, from the last point back to the first. Without it,
    // vertices drawn along that edge would seem far from the line.
    if (closed)
        best = std::min(best, distanceToSegment(p, points.back(), points.front()));
    return best;
}

// Twice the signed area of the triangle o, a, b. With y pointing up it is positive when b lies
// left of the direction from o to a, and zero when all three are in line.
float cross(const Point& o, const Point& a, const Point& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Rejects p only if it is clearly on the positive side of one edge and on the negative side of
// another. Looking for mixed signs, not for one given sign, makes the result independent of the
// triangle's winding.
bool insideTriangle(const Point& p, const Point& a, const Point& b, const Point& c)
{
    // Each cross product is the edge length times the distance of p from that edge, so on an edge
    // 10 long this allows a distance of 1e-5. Points on an edge shared by two triangles are thus
    // not lost to rounding.
    constexpr float tolerance = 1e-4f;
    const float d1 = cross(a, b, p);
    const float d2 = cross(b, c, p);
    const float d3 = cross(c, a, p);
    const bool hasNegative = d1 < -tolerance || d2 < -tolerance || d3 < -tolerance;
    const bool hasPositive = d1 > tolerance || d2 > tolerance || d3 > tolerance;
    return ! (hasNegative && hasPositive);
}

bool covered(const Point& p, const std::vector<Point>& triangles)
{
    // The bound is written as i + 2 < size because size - 2 would wrap around for an empty list,
    // size being unsigned.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3)
        if (insideTriangle(p, triangles[i], triangles[i + 1], triangles[i + 2]))
            return true;
    return false;
}

bool near(const Point& p, float x, float y)
{
    // Compares each coordinate separately. A NaN makes the comparison false, so a non-finite
    // vertex never counts as near.
    return std::abs(p.x - x) < 1e-4f && std::abs(p.y - y) < 1e-4f;
}

// A turn by the given angle (radians) at (10, 0), both legs 10 long.
std::vector<Point> turn(float angle)
{
    // An angle of 0 goes straight on and pi folds the second leg back over the first; positive
    // angles turn towards positive y.
    return {Point{0.0f, 0.0f}, Point{10.0f, 0.0f}, Point{10.0f + 10.0f * std::cos(angle), 10.0f * std::sin(angle)}};
}

} // namespace

TEST(ThickLine2D, StraightButtLineIsOneQuadAroundTheCentre)
{
    const auto out = triangulate(line({{0, 0}, {10, 0}}), Joint::miter, Cap::butt, false, 2.0f);
    // The order is part of the check: start and end on the +y side share the first triangle with
    // the start on the -y side, and the second triangle reuses the diagonal from (10, 1) to (0,
    // -1).
    const std::vector<std::pair<float, float>> expected{{0, 1}, {0, -1}, {10, 1}, {10, 1}, {0, -1}, {10, -1}};
    ASSERT_EQ(out.size(), expected.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        EXPECT_TRUE(near(out[i], expected[i].first, expected[i].second))
            << "vertex " << i << " is (" << out[i].x << ", " << out[i].y << ")";
}

TEST(ThickLine2D, RoundCapsAreHalfCircleFansOutsideTheEndsBeforeTheQuad)
{
    const auto out = triangulate(line({{0, 0}, {10, 0}}), Joint::round, Cap::round, false, 2.0f);
    // 17 triangles per half turn: the step constant lies just above pi / 18.
    ASSERT_EQ(out.size(), (17u + 17u + 2u) * 3u);
    // The first 51 vertices are the start cap. In each triangle the third vertex is the fan's
    // centre, at distance 0, and the other two lie on the rim at half the thickness, 1.
    for (std::size_t i = 0; i < 17 * 3; ++i)
    {
        EXPECT_LE(out[i].x, 1e-5f) << i;
        EXPECT_NEAR(std::hypot(out[i].x, out[i].y), i % 3 == 2 ? 0.0f : 1.0f, 1e-5f) << i;
    }
    // Vertices 51 to 101 are the end cap, built the same way around (10, 0).
    for (std::size_t i = 17 * 3; i < 34 * 3; ++i)
    {
        EXPECT_GE(out[i].x, 10.0f - 1e-5f) << i;
        EXPECT_NEAR(std::hypot(out[i].x - 10.0f, out[i].y), i % 3 == 2 ? 0.0f : 1.0f, 1e-5f) << i;
    }
    // Each fan ends exactly on the opposite edge.
    EXPECT_TRUE(near(out[17 * 3 - 2], 0.0f, -1.0f));
    // Index 100 is the second vertex of the last fan triangle, its final rim point; index 101 is
    // the centre again.
    EXPECT_TRUE(near(out[34 * 3 - 2], 10.0f, -1.0f));
    EXPECT_TRUE(near(out[34 * 3], 0.0f, 1.0f));
}

TEST(ThickLine2D, SquareCapsExtendTheQuadByHalfTheThickness)
{
    const auto out = triangulate(line({{0, 0}, {10, 0}}), Joint::miter, Cap::square, false, 2.0f);
    // The same vertex order as for butt caps, with the ends moved out by 1 to x = -1 and x = 11.
    const std::vector<std::pair<float, float>> expected{{-1, 1}, {-1, -1}, {11, 1}, {11, 1}, {-1, -1}, {11, -1}};
    ASSERT_EQ(out.size(), expected.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        EXPECT_TRUE(near(out[i], expected[i].first, expected[i].second)) << i;
}

// Triangle counts of joints: a miter adds none, a bevel one, a round joint a fan of one triangle
// per started step (a right angle is 8, not 9, for the same reason a half turn is 17).
struct JointCase
{
    std::string name;
    float turnAngle;
    Joint joint;
    // Counts the whole output, not just the joint: the two legs always contribute two quads, which
    // is four triangles.
    std::size_t triangles;
};

class ThickLine2DJoints : public testing::TestWithParam<JointCase>
{
};

TEST_P(ThickLine2DJoints, AddTheirOwnTriangles)
{
    const auto& c = GetParam();
    // Butt caps add no triangles, so whatever exceeds the four of the two quads comes from the
    // joint.
    const auto out = triangulate(turn(c.turnAngle), c.joint, Cap::butt, false, 2.0f);
    EXPECT_EQ(out.size(), c.triangles * 3);
}

// The two miters near the upper limit show the folded angle: a turn of 2.5 radians is about 143
// degrees and leaves about 37, enough for a miter, while 2.88 is about 165 and leaves only 15.
INSTANTIATE_TEST_SUITE_P(Table, ThickLine2DJoints,
                         testing::Values(JointCase{"RightAngleMiter", 1.5707964f, Joint::miter, 4},
                                         JointCase{"RightAngleBevel", 1.5707964f, Joint::bevel, 5},
                                         JointCase{"RightAngleRound", 1.5707964f, Joint::round, 4 + 8},
                                         // Exactly 20 degrees lies below the threshold constant: drawn as a bevel.
                                         JointCase{"MiterAtTwentyDegreesIsBevel", 0.3490658f, Joint::miter, 5},
                                         JointCase{"MiterJustAboveThreshold", 0.35f, Joint::miter, 4},
                                         // The threshold is on the folded angle: a 165 degree hairpin is a bevel too.
                                         JointCase{"MiterHairpinIsBevel", 2.88f, Joint::miter, 5},
                                         JointCase{"MiterSharpTurn", 2.5f, Joint::miter, 4}),
                         [](const auto& caseInfo) { return caseInfo.param.name; });

TEST(ThickLine2D, RightAngleMiterMeetsAtTheOffsetCorners)
{
    const auto out = triangulate(line({{0, 0}, {10, 0}, {10, 10}}), Joint::miter, Cap::butt, false, 2.0f);
    ASSERT_EQ(out.size(), 12u);
    // The first quad ends where the second starts: on the outer corner (11, -1) and inner (9, 1).
    EXPECT_TRUE(near(out[2], 9.0f, 1.0f) || near(out[2], 11.0f, -1.0f));
    // Indices 2 and 5 are the first quad's two end vertices. Either may be the outer corner, so
    // the next check requires that they differ.
    EXPECT_TRUE(near(out[5], 9.0f, 1.0f) || near(out[5], 11.0f, -1.0f));
    EXPECT_FALSE(near(out[2], out[5].x, out[5].y));
    // The second quad must start on the very same two corners, otherwise the legs would leave a
    // gap or overlap at the turn.
    EXPECT_TRUE(near(out[6], out[2].x, out[2].y));
    EXPECT_TRUE(near(out[7], out[5].x, out[5].y));
}

TEST(ThickLine2D, RepeatedAndIdenticalPointsAddNothing)
{
    const auto plain = triangulate(line({{0, 0}, {10, 0}, {10, 10}}), Joint::round, Cap::round, false, 2.0f);
    const auto repeated =
        triangulate(line({{0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 10}}), Joint::round, Cap::round, false, 2.0f);
    // Zero-length segments must vanish before joints are made; otherwise the doubled corner would
    // add a second fan or an undefined direction.
    ASSERT_EQ(repeated.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i)
        EXPECT_TRUE(near(repeated[i], plain[i].x, plain[i].y)) << i;

    for (const auto cap : {Cap::butt, Cap::square, Cap::round, Cap::joint})
    {
        EXPECT_TRUE(triangulate({}, Joint::round, cap, false, 2.0f).empty());
        EXPECT_TRUE(triangulate(line({{3, 4}}), Joint::round, cap, false, 2.0f).empty());
        // Identical points leave no segment, and so no direction for a cap to face; even round
        // caps draw no dot.
        EXPECT_TRUE(triangulate(line({{3, 4}, {3, 4}, {3, 4}}), Joint::miter, cap, true, 2.0f).empty());
    }
}

TEST(ThickLine2D, AppendsToWhatTheOutputHolds)
{
    std::vector<Point> output{Point{7.0f, 7.0f}};
    ThickLine2D::triangulate(output, line({{0, 0}, {10, 0}}), Joint::miter, Cap::butt, false, 2.0f);
    // The one vertex already there plus the six of a single quad.
    ASSERT_EQ(output.size(), 7u);
    EXPECT_TRUE(near(output[0], 7.0f, 7.0f));
}

TEST(ThickLine2D, ClosedOutlineJoinsItsLastSegmentToItsFirst)
{
    // A miter outline of a square has exactly the outer and the inner corners as vertices.
    for (const auto& square :
         {line({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), line({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}})})
    {
        // Cap::joint closes the outline. The second square repeats its first point at the end, and
        // that must not count as a fifth segment.
        const auto out = triangulate(square, Joint::miter, Cap::joint, false, 2.0f);
        ASSERT_EQ(out.size(), 4u * 2u * 3u);
        for (const auto& p : out)
        {
            // Half the thickness is 1, so each corner of the 10 by 10 square is offset by 1
            // outwards here and by 1 inwards below.
            const bool outer = (near(p, -1, -1) || near(p, 11, -1) || near(p, 11, 11) || near(p, -1, 11));
            const bool inner = (near(p, 1, 1) || near(p, 9, 1) || near(p, 9, 9) || near(p, 1, 9));
            EXPECT_TRUE(outer || inner) << "(" << p.x << ", " << p.y << ")";
        }
        // The corner the outline starts and ends at is filled too.
        EXPECT_TRUE(covered(Point{-0.9f, -0.9f}, out));
        EXPECT_TRUE(covered(Point{0.5f, 0.5f}, out));
        EXPECT_FALSE(covered(Point{5.0f, 5.0f}, out));
    }

    // Round joints: one fan per corner, the closing corner included.
    const auto round = triangulate(line({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), Joint::round, Cap::joint, false, 2.0f);
    // Four segments of two triangles and four right angles of eight give 40 triangles, or 120
    // vertices.
    EXPECT_EQ(round.size(), (4u * 2u + 4u * 8u) * 3u);
}

// Shapes and styles whose every vertex must stay within a bound of the centre line, measured as
// a multiple of half the thickness: round and bevel stay inside it, square caps reach their
// corners, miters their tips (1 / cos of half the turn).
struct BoundCase
{
    std::string name;
    std::vector<Point> points;
    Joint joint;
    Cap cap;
    bool overlap;
    float bound;
};

class ThickLine2DBounds : public testing::TestWithParam<BoundCase>
{
};

TEST_P(ThickLine2DBounds, EveryVertexStaysNearTheLine)
{
    const auto& c = GetParam();
    const float thickness = 3.0f;
    const auto out = triangulate(c.points, c.joint, c.cap, c.overlap, thickness);
    ASSERT_FALSE(out.empty());
    ASSERT_EQ(out.size() % 3, 0u);
    for (const auto& p : out)
    {
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        // The closing edge counts as part of the line only with Cap::joint. At thickness 3 a bound
        // of 1 allows 1.5, and the small addend absorbs rounding.
        EXPECT_LE(distanceToPolyline(p, c.points, c.cap == Cap::joint), c.bound * thickness * 0.5f + 1e-3f)
            << "(" << p.x << ", " << p.y << ")";
    }
}

const std::vector<Point> zigzag = line({{0, 0}, {20, 5}, {25, -15}, {40, -14}, {41, 10}, {60, 10}});
// The second leg returns almost over the first, less than 1 degree apart, where an unlimited miter
// tip would shoot far out.
const std::vector<Point> hairpin = line({{0, 0}, {30, 0}, {0, 0.5f}});
// An exact reversal: the offset edges of the two legs are parallel and have no crossing to compute
// a miter from.
const std::vector<Point> reversal = line({{0, 0}, {30, 0}, {0, 0}});
const std::vector<Point> shortLegs = line({{0, 0}, {1, 0}, {1.2f, 1}, {0.2f, 1.1f}});

// The factor sqrt(2) is a square cap's corner, one half-thickness out and one sideways. The miter
// bound of 1.5 leaves room for a right angle's tip, at 1 / cos(45 degrees), about 1.414.
INSTANTIATE_TEST_SUITE_P(
    Table, ThickLine2DBounds,
    testing::Values(BoundCase{"ZigzagRoundRound", zigzag, Joint::round, Cap::round, true, 1.0f},
                    BoundCase{"ZigzagBevelButt", zigzag, Joint::bevel, Cap::butt, false, 1.0f},
                    BoundCase{"ZigzagRoundSquare", zigzag, Joint::round, Cap::square, false, std::sqrt(2.0f)},
                    // The zigzag's sharpest turn is about 90 degrees, plus a little.
                    BoundCase{"ZigzagMiterButt", zigzag, Joint::miter, Cap::butt, false, 1.5f},
                    BoundCase{"HairpinRound", hairpin, Joint::round, Cap::round, false, 1.0f},
                    BoundCase{"HairpinMiterFallsBackToBevel", hairpin, Joint::miter, Cap::butt, false, 1.0f},
                    BoundCase{"ReversalRound", reversal, Joint::round, Cap::round, false, 1.0f},
                    BoundCase{"ReversalMiter", reversal, Joint::miter, Cap::butt, true, 1.0f},
                    // Legs shorter than the thickness: without overlap the inner side falls back to
                    // the edges' own ends instead of a far crossing.
                    BoundCase{"ShortLegsRoundNoOverlap", shortLegs, Joint::round, Cap::round, false, 1.0f},
                    BoundCase{"ClosedZigzagRound", zigzag, Joint::round, Cap::joint, false, 1.0f}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

TEST(ThickLine2D, RoundLineCoversItsWholeNeighbourhood)
{
    const float thickness = 4.0f;
    const float h = thickness * 0.5f;
    const auto out = triangulate(zigzag, Joint::round, Cap::round, true, thickness);
    // A grid over the line's box: whatever lies well within half the thickness is drawn, whatever
    // lies well beyond it is not.
    for (float x = -4.0f; x <= 64.0f; x += 0.37f)
        for (float y = -19.0f; y <= 14.0f; y += 0.37f)
        {
            const Point p{x, y};
            const float distance = distanceToPolyline(p, zigzag, false);
            // With h = 2 the checks apply below 1.9 and above 2.1. The band between stays
            // unchecked because the fans are polygons whose flat edges run slightly inside the
            // true circle.
            if (distance < 0.95f * h)
            {
                EXPECT_TRUE(covered(p, out)) << "(" << x << ", " << y << ") at " << distance;
            }
            else if (distance > 1.05f * h)
            {
                EXPECT_FALSE(covered(p, out)) << "(" << x << ", " << y << ") at " << distance;
            }
        }
}

TEST(ThickLine2D, EverySegmentIsCoveredAcrossItsWidthWithEveryStyle)
{
    const float thickness = 4.0f;
    const float h = thickness * 0.5f;
    for (const auto joint : {Joint::miter, Joint::bevel, Joint::round})
        for (const auto cap : {Cap::butt, Cap::square, Cap::round, Cap::joint})
        {
            const auto out = triangulate(zigzag, joint, cap, false, thickness);
            // The closed outline has as many segments as points, six here; an open line has one
            // fewer. The modulo below wraps the extra segment back to the first point.
            const std::size_t segments = cap == Cap::joint ? zigzag.size() : zigzag.size() - 1;
            for (std::size_t i = 0; i < segments; ++i)
            {
                const auto& a = zigzag[i];
                const auto& b = zigzag[(i + 1) % zigzag.size()];
                const float len = std::hypot(b.x - a.x, b.y - a.y);
                // The segment's direction turned by 90 degrees and scaled to length 1, so that
                // across * h is a true distance from the centre line.
                const Point normal{-(b.y - a.y) / len, (b.x - a.x) / len};
                // Away from the segment's ends, where the joints decide.
                for (float along = 2.0f * h; along <= len - 2.0f * h; along += 0.5f)
                    for (const float across : {-0.9f, -0.5f, 0.0f, 0.5f, 0.9f})
                    {
                        // Samples start 4 from each end. At a right angle the inner miter corner
                        // takes only 2 off a segment's inner side, so it stays clear of them.
                        const Point p{a.x + (b.x - a.x) * along / len + normal.x * across * h,
                                      a.y + (b.y - a.y) * along / len + normal.y * across * h};
                        EXPECT_TRUE(covered(p, out)) << "joint " << static_cast<int>(joint) << " cap "
                                                     << static_cast<int>(cap) << " segment " << i;
                    }
            }
        }
}

TEST(ThickLine2D, ReusedOutputOnlyCostsTheSegmentList)
{
    std::vector<Point> output;
    ThickLine2D::triangulate(output, zigzag, Joint::round, Cap::round, false, 3.0f);
    const auto capacity = output.capacity();
    output.clear();
    // Created after the first run has grown the vector and clear() has kept its capacity, so that
    // growth is not counted.
    const testkit::AllocationGuard guard;
    ThickLine2D::triangulate(output, zigzag, Joint::round, Cap::round, false, 3.0f);
    EXPECT_EQ(guard.allocations(), 1u);
    EXPECT_EQ(output.capacity(), capacity);
}

TEST(ThickLine2D, NonFiniteCoordinatesNeitherCrashNorLoop)
{
    const float nan = std::nanf("");
    const float inf = INFINITY;
    // NaN does not even equal itself, so the last line's two points cannot be recognised as
    // duplicates by comparison.
    for (const auto& points :
         {line({{0, 0}, {nan, 1}, {10, 0}}), line({{0, 0}, {inf, 0}, {10, 10}}), line({{nan, nan}, {nan, nan}})})
        for (const auto joint : {Joint::miter, Joint::bevel, Joint::round})
            for (const auto cap : {Cap::butt, Cap::square, Cap::round, Cap::joint})
            {
                const auto out = triangulate(points, joint, cap, true, 2.0f);
                // Only whole triangles may come out, whatever the coordinates; the limit below
                // works out to 912 vertices.
                EXPECT_EQ(out.size() % 3, 0u);
                // At most: two full-turn fans per joint and cap, and two triangles per segment.
                EXPECT_LE(out.size(), 3u * (4u * 2u * 37u + 2u * 4u));
            }
}
