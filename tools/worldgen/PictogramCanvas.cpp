/*
 * Turns shapes into antialiased RGBA pixels by evaluating signed distances. The static builders
 * return closures that hold their parameters by value, so a shape outlives the arguments it was
 * made from. Distance folds the added and cut shapes, in list order, into one value in cell units.
 * Render samples that value at each pixel's centre, scales it to pixels and derives the fill, rim
 * and outline from it. Because the order counts, a shape added after a cut can fill the cut area
 * again.
 */
#include "tools/worldgen/PictogramCanvas.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

using Point = PictogramCanvas::Point;
using Rgba = PictogramCanvas::Rgba;

double Length(double x, double y) { return std::hypot(x, y); }

// Projects p onto the line and holds the result between the ends. With a = (0, 0), b = (10, 0) and
// p = (13, 4), t is 1.3, held to 1, and the distance is 5, measured from b. A segment of no length
// takes t = 0 and measures from a.
double SegmentDistance(Point p, Point a, Point b)
{
    const double ex = b.x - a.x, ey = b.y - a.y, wx = p.x - a.x, wy = p.y - a.y;
    const double lengthSquared = ex * ex + ey * ey;
    const double t = lengthSquared > 0 ? std::clamp((wx * ex + wy * ey) / lengthSquared, 0.0, 1.0) : 0.0;
    return Length(wx - ex * t, wy - ey * t);
}

// A ramp one pixel wide centred on the edge: -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0. The
// argument must be in pixels, or edges blur or harden with the cell's size.
double Coverage(double distancePixels) { return std::clamp(0.5 - distancePixels, 0.0, 1.0); }

double Mix(double a, double b, double t) { return a + (b - a) * t; }

} // namespace

PictogramCanvas::Shape PictogramCanvas::Circle(Point centre, double radius)
{
    return [=](Point p) { return Length(p.x - centre.x, p.y - centre.y) - radius; };
}

PictogramCanvas::Shape PictogramCanvas::Ring(Point centre, double radius, double width)
{
    return [=](Point p) { return std::abs(Length(p.x - centre.x, p.y - centre.y) - radius) - width / 2; };
}

PictogramCanvas::Shape PictogramCanvas::Arc(Point centre, double radius, double startDegrees, double sweepDegrees, double width)
{
    const auto at = [=](double degrees) {
        const double radians = degrees * std::numbers::pi / 180;
        return Point{centre.x + radius * std::cos(radians), centre.y + radius * std::sin(radians)};
    };
    const Point from = at(startDegrees), to = at(startDegrees + sweepDegrees);
    return [=](Point p) {
        const double degrees = std::atan2(p.y - centre.y, p.x - centre.x) * 180 / std::numbers::pi;
        // atan2 gives -180 to 180, and fmod keeps the sign of its argument, so 720 is added first
        // to keep it positive. With a start of 300 and a point at 10 degrees, 430 wraps to 70,
        // which lies on a sweep of 120.
        const double along = std::fmod(degrees - startDegrees + 720.0, 360.0);
        if (along <= sweepDegrees) return std::abs(Length(p.x - centre.x, p.y - centre.y) - radius) - width / 2;
        // Past the sweep the nearer end point decides, which makes the round caps.
        return std::min(Length(p.x - from.x, p.y - from.y), Length(p.x - to.x, p.y - to.y)) - width / 2;
    };
}

PictogramCanvas::Shape PictogramCanvas::RoundedRect(Point topLeft, Point bottomRight, double radius)
{
    const Point centre{(topLeft.x + bottomRight.x) / 2, (topLeft.y + bottomRight.y) / 2};
    return TurnedRect(centre, (bottomRight.x - topLeft.x) / 2, (bottomRight.y - topLeft.y) / 2, radius, 0);
}

PictogramCanvas::Shape PictogramCanvas::TurnedRect(Point centre, double halfWidth, double halfHeight, double radius,
                                                   double degrees)
{
    const double radians = degrees * std::numbers::pi / 180;
    const double c = std::cos(radians), s = std::sin(radians);
    return [=](Point p) {
        // Into the rectangle's own frame, turned back.
        const double dx = p.x - centre.x, dy = p.y - centre.y;
        // Taking absolute values folds all four quadrants into one, so a single corner stands for
        // the four.
        const double x = std::abs(dx * c + dy * s), y = std::abs(-dx * s + dy * c);
        const double qx = x - (halfWidth - radius), qy = y - (halfHeight - radius);
        // The first term measures outside the inner rectangle and the second is the negative depth
        // within it; taking off the radius grows and rounds the result. Half sizes 20 and 10 with
        // radius 4 give -6 - 4 = -10 at the centre, the true depth.
        return Length(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
    };
}

PictogramCanvas::Shape PictogramCanvas::Stroke(const std::vector<Point>& points, double width)
{
    return [=](Point p) {
        double nearest = std::numeric_limits<double>::infinity();
        // One point draws a dot. With no points the distance stays infinite, which adds nothing
        // and cuts nothing.
        if (points.size() == 1) nearest = Length(p.x - points[0].x, p.y - points[0].y);
        for (size_t i = 1; i < points.size(); ++i) nearest = std::min(nearest, SegmentDistance(p, points[i - 1], points[i]));
        return nearest - width / 2;
    };
}

PictogramCanvas::Shape PictogramCanvas::Polygon(const std::vector<Point>& corners)
{
    return [=](Point p) {
        double nearest = std::numeric_limits<double>::infinity();
        bool inside = false;
        // j trails i and starts at the last corner, so the closing edge is included. With no
        // corners j wraps round, but the loop never runs.
        for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            const Point a = corners[i], b = corners[j];
            nearest = std::min(nearest, SegmentDistance(p, a, b));
            // Even-odd crossings of a ray to the right.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        return inside ? -nearest : nearest;
    };
}

double PictogramCanvas::Distance(Point p) const
{
    double distance = std::numeric_limits<double>::infinity();
    // Take a circle of radius 30 less one of radius 20. At 25 from the centre the values are -5
    // and then max(-5, -5) = -5, which is inside; at the centre -30 becomes 20, which is outside.
    // A cut made before anything is added leaves infinity as it is.
    for (const Op& op : ops_) distance = op.cut ? std::max(distance, -op.shape(p)) : std::min(distance, op.shape(p));
    return distance;
}

std::vector<std::uint8_t> PictogramCanvas::Render(const Style& style) const
{
    std::vector<std::uint8_t> pixels(static_cast<size_t>(size_) * size_ * 4, 0);
    const double pixelsPerUnit = size_ / 100.0;
    const double outline = style.outlineWidth * pixelsPerUnit, rim = style.rimWidth * pixelsPerUnit;
    for (int row = 0; row < size_; ++row) {
        const double down = (row + 0.5) / size_;
        const double fill[4] = {Mix(style.fillTop.r, style.fillBottom.r, down), Mix(style.fillTop.g, style.fillBottom.g, down),
                                Mix(style.fillTop.b, style.fillBottom.b, down), Mix(style.fillTop.a, style.fillBottom.a, down)};
        for (int column = 0; column < size_; ++column) {
            // The sample point is in cell units, but the distance goes back to pixels because
            // Coverage expects them.
            const double d = Distance({(column + 0.5) / pixelsPerUnit, (row + 0.5) / pixelsPerUnit}) * pixelsPerUnit;
            const double ink = Coverage(d);
            const double inner = rim > 0 ? Coverage(d + rim) : ink;
            // This covers the ink as well as the band round it; the ink's share is taken off
            // below. On an exact edge with a rim of 2 pixels and an outline of 3, ink is 0.5,
            // inner 0 and ring 1, so with opaque colours half the pixel is rim and half outline.
            const double ring = outline > 0 ? Coverage(d - outline) : 0;
            // The ink: its fill, blended to the rim near its edge.
            const double blend = ink > 0 ? inner / ink : 1;
            // A blend of 1 is pure fill and 0 pure rim. Without a rim, inner equals ink and the
            // fill reaches the edge.
            const double inkRgb[3] = {Mix(style.rim.r, fill[0], blend), Mix(style.rim.g, fill[1], blend), Mix(style.rim.b, fill[2], blend)};
            const double inkAlpha = ink * Mix(style.rim.a, fill[3], blend) / 255;
            // Over the outline, which shows only outside the ink.
            const double outlineAlpha = ring * style.outline.a / 255 * (1 - inkAlpha);
            const double alpha = inkAlpha + outlineAlpha;
            const double outlineRgb[3] = {static_cast<double>(style.outline.r), static_cast<double>(style.outline.g),
                                          static_cast<double>(style.outline.b)};
            std::uint8_t* pixel = &pixels[(static_cast<size_t>(row) * size_ + column) * 4];
            for (int k = 0; k < 3; ++k) {
                // A clear pixel keeps the outline's colour, so filtering at the edge darkens rather than glows.
                const double value = alpha > 0 ? (inkRgb[k] * inkAlpha + outlineRgb[k] * outlineAlpha) / alpha : outlineRgb[k];
                pixel[k] = static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 255.0)));
            }
            pixel[3] = static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
        }
    }
    return pixels;
}
