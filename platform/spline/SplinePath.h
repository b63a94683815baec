#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Vector3.h"

#include <vector>

// A curve through the direct children of its object, in their order: a Catmull-Rom curve, or
// straight segments when `linear`. The points are read as they stand at every query, so moving
// or removing one reshapes the curve at once.
class SplinePath final : public Component {
public:
    bool linear = false;

    int PointCount() const;
    // Curve length in metres; 0 with fewer than two points.
    float Length() const;
    // The world position at a distance along the curve, clamped to its ends.
    Vector3 PositionAt(float distance) const;
    // The unit direction of travel there (zero without a curve).
    Vector3 DirectionAt(float distance) const;

private:
    // Samples along the curve with the distance to each, rebuilt when a point moves.
    struct Sample {
        Vector3 position;
        float distance = 0;
    };

    void Measure() const;
    std::vector<Vector3> CurrentPoints() const;
    Vector3 CurvePoint(int segment, float t) const;
    size_t SampleIndexAt(float distance) const;

    mutable std::vector<Vector3> measuredPoints_;
    mutable bool measuredLinear_ = false;
    mutable std::vector<Sample> samples_;
};
