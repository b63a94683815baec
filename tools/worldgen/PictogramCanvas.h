#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// A square cell drawn from simple shapes, for the HUD's flat pictograms. Coordinates run from 0
// to 100 across and down the cell, whatever its pixel size. Shapes are signed distances, so the
// picture is antialiased at any size and its outline follows every edge: the union of the added
// shapes, less the cut ones (taken in order), is the ink; rendering fills the ink and rings it.
class PictogramCanvas {
public:
    struct Point {
        double x = 0, y = 0;
    };
    struct Rgba {
        std::uint8_t r = 0, g = 0, b = 0, a = 255;
    };
    // Negative inside, in cell units.
    using Shape = std::function<double(Point)>;

    // How the ink is painted: a fill shading from top to bottom of the cell, a rim just inside
    // the ink's edge and an outline just outside it. Widths in cell units; 0 leaves a part out.
    struct Style {
        Rgba fillTop, fillBottom;
        Rgba rim;
        double rimWidth = 0;
        Rgba outline;
        double outlineWidth = 0;
    };

    explicit PictogramCanvas(int size) : size_(size) {}

    void Add(Shape shape) { ops_.push_back({std::move(shape), false}); }
    void Cut(Shape shape) { ops_.push_back({std::move(shape), true}); }

    // Rows of RGBA pixels from the top, size x size, straight (not premultiplied) alpha.
    std::vector<std::uint8_t> Render(const Style& style) const;
    int Size() const { return size_; }

    static Shape Circle(Point centre, double radius);
    static Shape Ring(Point centre, double radius, double width);
    // A stroke along a circle from a start angle through the sweep, both in degrees clockwise
    // from the right (y grows downwards), with round ends.
    static Shape Arc(Point centre, double radius, double startDegrees, double sweepDegrees, double width);
    static Shape RoundedRect(Point topLeft, Point bottomRight, double radius);
    // A rounded rectangle about its centre, turned clockwise by the angle.
    static Shape TurnedRect(Point centre, double halfWidth, double halfHeight, double radius, double degrees);
    // A line through the points with round ends and joins.
    static Shape Stroke(const std::vector<Point>& points, double width);
    // Any simple polygon, corners in order.
    static Shape Polygon(const std::vector<Point>& corners);

private:
    struct Op {
        Shape shape;
        bool cut;
    };
    double Distance(Point p) const;

    int size_;
    std::vector<Op> ops_;
};
