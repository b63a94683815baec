#include "truck/OrbitRig.h"

#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"

#include <algorithm>
#include <cmath>

REGISTER_COMPONENT(OrbitRig, FIELD(target), FIELD(distance), FIELD(xSpeed), FIELD(ySpeed), FIELD(yMinLimit),
                   FIELD(yMaxLimit), FIELD(orbitDamping), FIELD(height_adjustment))

namespace {

// The angle moved by whole turns to the first one not above `max`.
float FoldDownTo(float angle, float max)
{
    const float over = std::fmod(angle - max, 360.0f);
    return over == 0 ? max : max + over - 360;
}

// The angle moved by whole turns to the first one not below `min`.
float FoldUpTo(float angle, float min)
{
    const float under = std::fmod(min - angle, 360.0f);
    return under == 0 ? min : min - under + 360;
}

// Euler angles as the engine reports them run 0..360; a camera a little above the horizon
// reads as a pitch of 350, which the limits want as -10.
float SignedAngle(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

} // namespace

float OrbitRig::ClampAngle(float angle, float min, float max)
{
    if (max < min) max = FoldUpTo(max, min);
    if (angle > max) angle = FoldDownTo(angle, max);
    if (angle < min) angle = FoldUpTo(angle, min);
    if (angle > max) return angle - (max + min) / 2 < 180 ? max : min;
    return angle;
}

Vector3 OrbitRig::GetDir(Vector3 from, Vector3 to) { return (to - from).Normalized(); }

void OrbitRig::OnStart()
{
    const Vector3 own = transform().EulerAngles();
    x = own.y;
    y = SignedAngle(own.x) + height_adjustment;
}

void OrbitRig::TurnByDrag(Vector2 delta)
{
    x += delta.x * xSpeed;
    y -= delta.y * ySpeed;
}

Quaternion OrbitRig::SwingRotation(const Transform& aim) const
{
    const Vector3 heading = aim.EulerAngles();
    const Quaternion goal = Quaternion::FromEuler(y + heading.x, x + heading.y, 0);
    const float turn = std::min(1.0f, Clock::Scale() == 0 ? orbitDamping : Clock::Delta() * orbitDamping);
    return Quaternion::Slerp(transform().Rotation(), goal, turn);
}
