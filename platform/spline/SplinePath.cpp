#include "platform/spline/SplinePath.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

#include <algorithm>
#include <cmath>

REGISTER_COMPONENT(SplinePath, FIELD(linear))

namespace {

// Enough samples that walking the chords between them stays on the curve to the millimetre
// and at an even pace across the bends.
constexpr int SamplesPerSegment = 32;

// One knot step of a centripetal curve, which never loops or overshoots between unevenly spaced
// points; coincident points get a tiny step instead of a division by zero.
float KnotStep(Vector3 a, Vector3 b) { return std::max(std::sqrt(Vector3::Distance(a, b)), 1e-4f); }

Vector3 Blend(Vector3 a, Vector3 b, float ta, float tb, float t) { return a * ((tb - t) / (tb - ta)) + b * ((t - ta) / (tb - ta)); }

}  // namespace

int SplinePath::PointCount() const { return transform().ChildCount(); }

std::vector<Vector3> SplinePath::CurrentPoints() const
{
    std::vector<Vector3> points;
    const Transform& own = transform();
    points.reserve(static_cast<size_t>(own.ChildCount()));
    for (int i = 0; i < own.ChildCount(); ++i) points.push_back(own.GetChild(i)->Position());
    return points;
}

// The curve between measuredPoints_[segment] and [segment + 1], t from 0 to 1; the ends are
// extended by mirrored points so the curve runs out straight towards them.
Vector3 SplinePath::CurvePoint(int segment, float t) const
{
    const std::vector<Vector3>& points = measuredPoints_;
    const int last = static_cast<int>(points.size()) - 1;
    const Vector3 p1 = points[static_cast<size_t>(segment)];
    const Vector3 p2 = points[static_cast<size_t>(segment + 1)];
    if (linear) return Vector3::LerpUnclamped(p1, p2, t);
    const Vector3 p0 = segment > 0 ? points[static_cast<size_t>(segment - 1)] : p1 * 2.0f - p2;
    const Vector3 p3 = segment + 1 < last ? points[static_cast<size_t>(segment + 2)] : p2 * 2.0f - p1;
    const float t0 = 0;
    const float t1 = t0 + KnotStep(p0, p1);
    const float t2 = t1 + KnotStep(p1, p2);
    const float t3 = t2 + KnotStep(p2, p3);
    const float at = t1 + (t2 - t1) * t;
    const Vector3 a1 = Blend(p0, p1, t0, t1, at);
    const Vector3 a2 = Blend(p1, p2, t1, t2, at);
    const Vector3 a3 = Blend(p2, p3, t2, t3, at);
    const Vector3 b1 = Blend(a1, a2, t0, t2, at);
    const Vector3 b2 = Blend(a2, a3, t1, t3, at);
    return Blend(b1, b2, t1, t2, at);
}

void SplinePath::Measure() const
{
    std::vector<Vector3> points = CurrentPoints();
    if (points == measuredPoints_ && linear == measuredLinear_) return;
    measuredPoints_ = std::move(points);
    measuredLinear_ = linear;
    samples_.clear();
    if (measuredPoints_.size() < 2) return;
    const int segments = static_cast<int>(measuredPoints_.size()) - 1;
    const int steps = linear ? 1 : SamplesPerSegment;
    samples_.push_back({measuredPoints_.front(), 0});
    for (int segment = 0; segment < segments; ++segment) {
        for (int step = 1; step <= steps; ++step) {
            // The segment's end is the control point itself, so the curve passes through it exactly.
            const Vector3 position = step == steps ? measuredPoints_[static_cast<size_t>(segment + 1)]
                                                   : CurvePoint(segment, static_cast<float>(step) / steps);
            const float distance = samples_.back().distance + Vector3::Distance(samples_.back().position, position);
            samples_.push_back({position, distance});
        }
    }
}

float SplinePath::Length() const
{
    Measure();
    return samples_.empty() ? 0.0f : samples_.back().distance;
}

// The sample starting the chord that holds the distance.
size_t SplinePath::SampleIndexAt(float distance) const
{
    const auto after = std::upper_bound(samples_.begin(), samples_.end(), distance,
                                        [](float value, const Sample& sample) { return value < sample.distance; });
    const size_t index = after == samples_.begin() ? 0 : static_cast<size_t>(after - samples_.begin()) - 1;
    return std::min(index, samples_.size() - 2);
}

Vector3 SplinePath::PositionAt(float distance) const
{
    Measure();
    if (samples_.empty()) return PointCount() > 0 ? transform().GetChild(0)->Position() : transform().Position();
    if (distance <= 0) return samples_.front().position;
    if (distance >= samples_.back().distance) return samples_.back().position;
    const size_t index = SampleIndexAt(distance);
    const Sample& from = samples_[index];
    const Sample& to = samples_[index + 1];
    const float chord = to.distance - from.distance;
    return chord > 0 ? Vector3::LerpUnclamped(from.position, to.position, (distance - from.distance) / chord) : to.position;
}

Vector3 SplinePath::DirectionAt(float distance) const
{
    Measure();
    if (samples_.empty()) return Vector3::zero;
    // Skip chords of coincident points, which have no direction.
    for (size_t index = SampleIndexAt(std::clamp(distance, 0.0f, samples_.back().distance)); index + 1 < samples_.size(); ++index) {
        const Vector3 chord = samples_[index + 1].position - samples_[index].position;
        if (chord.SqrMagnitude() > 1e-12f) return chord.Normalized();
    }
    return Vector3::zero;
}
