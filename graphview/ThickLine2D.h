#pragma once
// Triangulates a polyline drawn with a thickness: one flat triangle list (three vertices per
// triangle, drawn with GL_TRIANGLES), with a chosen shape at the joints and at the two ends.
// Degenerate input (repeated points, fewer than two distinct points, parallel edges) gives
// less or no output, never an error.

#include "Vec2.h"

#include <optional>
#include <vector>

namespace quorvane
{

class ThickLine2D
{
public:
    using Point = varnok_audio::Vec2;

    enum class JointStyle
    {
        miter = 0,
        bevel = 1,
        round = 2
    };

    enum class EndCapStyle
    {
        butt = 0,
        square = 1,
        round = 2,
        // Closed outline: the last point is joined to the first.
        joint = 3
    };

    struct LineSegment
    {
        Point a;
        Point b;
    };

    // A centre segment with its two edges, each offset by half the thickness to either side.
    struct ThickSegment
    {
        ThickSegment(const Point& from, const Point& to, float halfThickness);

        LineSegment center;
        LineSegment edge1;
        LineSegment edge2;
    };

    // Below this turn (radians, folded into 0 to pi/2) a miter joint is drawn as a bevel, since
    // a near-straight or near-reversing miter reaches far past the line.
    static constexpr float miterMinAngle = 0.349066f;
    // Angle per triangle of a round fan.
    static constexpr float roundStep = 0.174533f;
    static constexpr float parallelTolerance = 0.0001f;

    // Appends to output and returns it; thickness is the full width.
    static std::vector<Point>& triangulate(std::vector<Point>& output, const std::vector<Point>& points,
                                           JointStyle jointStyle, EndCapStyle endCapStyle, bool allowOverlap,
                                           float thickness);

    // Joins s1 to s2: writes where s1's quad ends (end1, end2) and where s2's starts
    // (nextStart1, nextStart2), appending the joint's own triangles (none for a miter).
    static void appendJoint(std::vector<Point>& output, const ThickSegment& s1, const ThickSegment& s2,
                            JointStyle jointStyle, Point& end1, Point& end2, Point& nextStart1, Point& nextStart2,
                            bool allowOverlap);

    // A fan sweeping from start to end around origin; every triangle is closed at connectTo and
    // the last one ends exactly on end.
    static void appendRoundFan(std::vector<Point>& output, const Point& connectTo, const Point& origin,
                               const Point& start, const Point& end, bool clockwise);

    // Where the two segments (or, when infinite, the lines through them) cross; none when they
    // are parallel or, for bounded segments, when they do not meet.
    static std::optional<Point> intersection(const LineSegment& p, const LineSegment& q, bool infinite);
};

} // namespace quorvane
