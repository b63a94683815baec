#include "truck/OrbitRig.h"

#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/math/MathUtil.h"

#include <algorithm>

REGISTER_COMPONENT(OrbitRig, FIELD(target), FIELD(distance), FIELD(xSpeed), FIELD(ySpeed), FIELD(distSpeed),
                   FIELD(yMinLimit), FIELD(yMaxLimit), FIELD(distMinLimit), FIELD(distMaxLimit), FIELD(orbitDamping),
                   FIELD(distDamping), FIELD(height_adjustment), FIELD(shake), FIELD(trailer_attached))

namespace {

// Euler angles as the engine reports them run 0..360; a camera a little above the horizon
// reads as a pitch of 350, which the limits want as -10.
float SignedAngle(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

Vector3 RandomInsideUnitSphere()
{
    for (;;) {
        const Vector3 p{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

} // namespace

float OrbitRig::ClampAngle(float angle, float min, float max)
{
    while (max < min) max += 360;
    while (angle > max) angle -= 360;
    while (angle < min) angle += 360;
    if (angle > max) return angle - (max + min) / 2 < 180 ? max : min;
    return angle;
}

void OrbitRig::OnStart()
{
    const Vector3 own = transform().EulerAngles();
    x = own.y;
    y = SignedAngle(own.x) + height_adjustment;
}

void OrbitRig::OnLateFrame()
{
    if (!target) return;
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    // Will swing back behind the target on a double tap, with the rigs' touch input.
    LimitYaw();
    ClampDistanceToBand();

    const bool stopped = Clock::Scale() == 0;
    const float delta = Clock::Delta();
    dist = Math::Lerp(dist, distance, stopped ? distDamping * 0.5f : distDamping * delta);

    Transform& camera = transform();
    const Transform& aim = target->transform();
    const float turn = std::min(1.0f, stopped ? orbitDamping : delta * orbitDamping);
    const Quaternion rotation = Quaternion::Slerp(camera.Rotation(), GoalRotation(aim), turn);
    Vector3 position = rotation * Vector3{0, 0, -dist} + aim.Position();
    if (shake > 0) {
        position += RandomInsideUnitSphere() * shakeAmount;
        shake -= delta * decreaseFactor;
    }
    camera.SetPositionAndRotation(position, rotation);
}

void OrbitRig::LimitYaw() { x = Math::Repeat(x, 360); }

void OrbitRig::ClampDistanceToBand()
{
    const bool trailerSide = trailer_attached && !(x > 130 && x < 270);
    distMinLimit = trailerSide ? 15.0f : 7.0f;
    distMaxLimit = trailerSide ? 22.0f : 13.0f;
    distance = Math::Clamp(distance, distMinLimit, distMaxLimit);
}

Quaternion OrbitRig::GoalRotation(const Transform& aim) const
{
    const Vector3 heading = aim.EulerAngles();
    return Quaternion::FromEuler(y + heading.x, x + heading.y, 0);
}
