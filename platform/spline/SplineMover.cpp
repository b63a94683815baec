#include "platform/spline/SplineMover.h"

#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

#include <algorithm>

namespace {
// Frame steps summed in floats fall a hair short of the length; that close counts as there.
constexpr float ArrivalTolerance = 1e-3f;
}  // namespace

REGISTER_COMPONENT(SplineMover, FIELD(path), FIELD(speed), FIELD(orientToPath))

bool SplineMover::HasCurve() const { return path && path->PointCount() >= 2; }

void SplineMover::Play()
{
    if (!HasCurve()) {
        if (!path) Log::Warning("spline: ", Owner().name, " has no path to move along");
        else Log::Warning("spline: the path ", path->Owner().name, " of ", Owner().name, " has fewer than two points");
        moving_ = false;
        return;
    }
    moving_ = true;
    distance_ = 0;
    PlaceAt(0);
}

void SplineMover::OnFrame()
{
    if (!moving_) return;
    if (!HasCurve()) {
        Log::Warning("spline: the path of ", Owner().name, " lost its points; stopping");
        moving_ = false;
        return;
    }
    // Clamping to the length now also keeps the walker on the curve after a point is removed.
    const float length = path->Length();
    distance_ = std::clamp(distance_ + speed * Clock::Delta(), 0.0f, length);
    if (length - distance_ <= ArrivalTolerance) distance_ = length;
    PlaceAt(distance_);
    if (distance_ >= length) moving_ = false;
}

void SplineMover::PlaceAt(float distance)
{
    transform().SetPosition(path->PositionAt(distance));
    if (!orientToPath) return;
    const Vector3 direction = path->DirectionAt(distance);
    if (direction.SqrMagnitude() > 0) transform().SetRotation(Quaternion::LookRotation(direction, Vector3::up));
}
