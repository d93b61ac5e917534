/*
 * Turns each pair of differing neighbouring points into a centre segment with an edge on either
 * side, then fills the strip between the edges with two triangles per segment. triangulate settles
 * the two ends of the path first and then walks the segments; between neighbours, appendJoint
 * decides where one quad ends and the next starts, and adds filler triangles if the style needs
 * them. Round joints and round caps share appendRoundFan, while miters and inner corners share
 * intersection. No state is kept between calls: results travel through the output vector and the
 * reference parameters.
 */
#include "ThickLine2D.h"

#include <cmath>

namespace quorvane
{

namespace
{

using Point = ThickLine2D::Point;

constexpr float pi = 3.1415927f;
constexpr float halfPi = 1.5707964f;
constexpr float twoPi = 6.2831855f;

Point plus(const Point& p, const Point& q)
{
    return {p.x + q.x, p.y + q.y};
}
Point minus(const Point& p, const Point& q)
{
    return {p.x - q.x, p.y - q.y};
}
Point times(const Point& p, float factor)
{
    return {p.x * factor, p.y * factor};
}
float length(const Point& p)
{
    return std::sqrt(p.x * p.x + p.y * p.y);
}
// Divides by the segment's length, so the two ends must differ.
Point unitDirection(const ThickLine2D::LineSegment& s)
{
    const auto direction = minus(s.b, s.a);
    return times(direction, 1.0f / length(direction));
}

// NaN coordinates count as different, so they are kept rather than silently merged.
bool differ(const Point& p, const Point& q)
{
    return p.x != q.x || p.y != q.y;
}

void appendTriangle(std::vector<Point>& output, const Point& p1, const Point& p2, const Point& p3)
{
    output.push_back(p1);
    output.push_back(p2);
    output.push_back(p3);
}

} // namespace

// The offset is the direction turned by a quarter and scaled. From (0, 0) to (10, 0) with half
// thickness 2 it is (0, 2), so edge1 runs at y 2 and edge2 at y -2.
ThickLine2D::ThickSegment::ThickSegment(const Point& from, const Point& to, float halfThickness) : center{from, to}
{
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    const Point offset{-dy / len * halfThickness, dx / len * halfThickness};
    edge1 = {plus(from, offset), plus(to, offset)};
    edge2 = {minus(from, offset), minus(to, offset)};
}

std::vector<ThickLine2D::Point>& ThickLine2D::triangulate(std::vector<Point>& output, const std::vector<Point>& points,
                                                          JointStyle jointStyle, EndCapStyle endCapStyle,
                                                          bool allowOverlap, float thickness)
{
    const float h = thickness * 0.5f;

    std::vector<ThickSegment> segments;
    segments.reserve(points.size());
    // Repeated points are skipped because a segment without length has no direction, and its
    // offset would divide by zero.
    for (std::size_t i = 1; i < points.size(); ++i)
        if (differ(points[i - 1], points[i]))
            segments.emplace_back(points[i - 1], points[i], h);
    // A path that already ends on its first point is closed as it is and gets no extra segment.
    if (endCapStyle == EndCapStyle::joint && ! points.empty() && differ(points.back(), points.front()))
        segments.emplace_back(points.back(), points.front(), h);

    if (segments.empty())
        return output;

    const auto& first = segments.front();
    const auto& last = segments.back();
    Point pathStart1 = first.edge1.a;
    Point pathStart2 = first.edge2.a;
    Point pathEnd1 = last.edge1.b;
    Point pathEnd2 = last.edge2.b;

    switch (endCapStyle)
    {
    case EndCapStyle::round:
        // The two caps turn opposite ways so that each half circle bulges away from the line: both
        // run from edge1 to edge2, but one sits at the path's start and the other at its end.
        appendRoundFan(output, first.center.a, first.center.a, first.edge1.a, first.edge2.a, false);
        appendRoundFan(output, last.center.b, last.center.b, last.edge1.b, last.edge2.b, true);
        break;
    case EndCapStyle::square:
        pathStart1 = minus(pathStart1, times(unitDirection(first.edge1), h));
        pathStart2 = minus(pathStart2, times(unitDirection(first.edge2), h));
        pathEnd1 = plus(pathEnd1, times(unitDirection(last.edge1), h));
        pathEnd2 = plus(pathEnd2, times(unitDirection(last.edge2), h));
        break;
    case EndCapStyle::joint:
        // The closing joint sets the end of the last quad and the start of the first, so both must
        // be known before the loop below draws them.
        appendJoint(output, last, first, jointStyle, pathEnd1, pathEnd2, pathStart1, pathStart2, allowOverlap);
        break;
    case EndCapStyle::butt:
        break;
    }

    Point start1 = pathStart1;
    Point start2 = pathStart2;
    for (std::size_t i = 0; i < segments.size(); ++i)
    {
        Point end1 = pathEnd1;
        Point end2 = pathEnd2;
        Point nextStart1;
        Point nextStart2;
        // The last segment has no following joint and keeps the path end set above; elsewhere
        // appendJoint overwrites both end points and supplies the next quad's start.
        if (i + 1 < segments.size())
            appendJoint(output, segments[i], segments[i + 1], jointStyle, end1, end2, nextStart1, nextStart2,
                        allowOverlap);

        appendTriangle(output, start1, start2, end1);
        appendTriangle(output, end1, start2, end2);
        start1 = nextStart1;
        start2 = nextStart2;
    }
    return output;
}

void ThickLine2D::appendJoint(std::vector<Point>& output, const ThickSegment& s1, const ThickSegment& s2,
                              JointStyle jointStyle, Point& end1, Point& end2, Point& nextStart1, Point& nextStart2,
                              bool allowOverlap)
{
    const auto d1 = unitDirection(s1.center);
    const auto d2 = unitDirection(s2.center);
    // Not clamped: rounding can push the cosine past 1 and give NaN, which then takes the miter.
    const float angle = std::acos((d1.x * d2.x + d1.y * d2.y) / (length(d1) * length(d2)));
    // 0 is straight on and pi a full reversal. A turn of 3.0 folds to about 0.14, below
    // miterMinAngle, so it gets the filler triangle instead of a miter.
    const float wrapped = angle > halfPi ? pi - angle : angle;

    if (jointStyle == JointStyle::miter && ! (wrapped < miterMinAngle))
    {
        // Both quads share the two crossings, which leaves no gap to fill. With half thickness 1,
        // the path (0, 0), (10, 0), (10, 10) meets at (9, 1) and (11, -1). Parallel edges have no
        // crossing, so the first segment's own ends are used.
        const auto sec1 = intersection(s1.edge1, s2.edge1, true);
        const auto sec2 = intersection(s1.edge2, s2.edge2, true);
        end1 = sec1 ? *sec1 : s1.edge1.b;
        end2 = sec2 ? *sec2 : s1.edge2.b;
        nextStart1 = end1;
        nextStart2 = end2;
        return;
    }

    // The sign of the cross product tells the turn's direction with y pointing up. In a clockwise
    // turn edge1 lies on the outside, otherwise edge2 does.
    const bool clockwise = d1.x * d2.y - d2.x * d1.y < 0.0f;
    const auto& outer1 = clockwise ? s1.edge1 : s1.edge2;
    const auto& outer2 = clockwise ? s2.edge1 : s2.edge2;
    const auto& inner1 = clockwise ? s1.edge2 : s1.edge1;
    const auto& inner2 = clockwise ? s2.edge2 : s2.edge1;

    // With allowOverlap the inner edges are extended as lines until they cross; without it they
    // must really meet, which short segments at a sharp turn may not do, and the fallbacks below
    // apply.
    const auto crossing = intersection(inner1, inner2, allowOverlap);
    const Point innerSec = crossing ? *crossing : inner1.b;
    const Point innerStart = crossing ? *crossing : (angle > halfPi ? outer1.b : inner1.b);

    if (clockwise)
    {
        end1 = outer1.b;
        end2 = innerSec;
        nextStart1 = outer2.a;
        nextStart2 = innerStart;
    }
    else
    {
        end1 = innerSec;
        end2 = outer1.b;
        nextStart1 = innerStart;
        nextStart2 = outer2.a;
    }

    if (jointStyle == JointStyle::round)
        appendRoundFan(output, innerSec, s1.center.b, outer1.b, outer2.a, clockwise);
    else
        appendTriangle(output, outer1.b, outer2.a, innerSec);
}

void ThickLine2D::appendRoundFan(std::vector<Point>& output, const Point& connectTo, const Point& origin,
                                 const Point& start, const Point& end, bool clockwise)
{
    const auto p1 = minus(start, origin);
    const auto p2 = minus(end, origin);
    float a1 = std::atan2(p1.y, p1.x);
    float a2 = std::atan2(p2.y, p2.x);
    // atan2 gives angles from -pi to pi, so one full turn is enough to make the sweep negative for
    // clockwise and positive otherwise.
    if (clockwise && a2 > a1)
        a2 -= twoPi;
    if (! clockwise && a1 > a2)
        a1 -= twoPi;

    const float sweep = a2 - a1;
    // NaN geometry gives one triangle rather than an undefined count.
    const float steps = std::floor(std::abs(sweep) / roundStep);
    // Rounding down keeps each triangle at roundStep or wider: a sweep of 1 radian gives 5
    // triangles of 0.2 each.
    const int n = steps >= 1.0f && steps < 1024.0f ? static_cast<int>(steps) : 1;
    const float step = sweep / static_cast<float>(n);

    Point previous = start;
    for (int k = 1; k <= n; ++k)
    {
        Point next = end;
        if (k < n)
        {
            // Each point is rotated from the original start, not from the previous point, so
            // rounding does not build up.
            const float theta = static_cast<float>(k) * step;
            const float c = std::cos(theta);
            const float s = std::sin(theta);
            next = plus(origin, Point{c * p1.x - s * p1.y, s * p1.x + c * p1.y});
        }
        appendTriangle(output, previous, next, connectTo);
        previous = next;
    }
}

// Solves p.a + t * r = q.a + u * s. For (0, 0) to (4, 0) and (1, -1) to (1, 1) the denominator is
// 8, t is 0.25 and u is 0.5, which gives (1, 0).
std::optional<ThickLine2D::Point> ThickLine2D::intersection(const LineSegment& p, const LineSegment& q, bool infinite)
{
    const auto r = minus(p.b, p.a);
    const auto s = minus(q.b, q.a);
    const float denominator = r.x * s.y - r.y * s.x;
    // The denominator also shrinks with the segments' lengths, so very short ones can count as
    // parallel.
    if (std::abs(denominator) < parallelTolerance)
        return std::nullopt;

    const auto o = minus(q.a, p.a);
    const float t = (o.x * s.y - o.y * s.x) / denominator;
    const float u = (o.x * r.y - o.y * r.x) / denominator;
    if (! infinite && (u > 1.0f || u < 0.0f || t < 0.0f || t > 1.0f))
        return std::nullopt;
    return plus(p.a, times(r, t));
}

} // namespace quorvane
