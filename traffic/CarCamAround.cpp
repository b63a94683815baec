/*
 * Eases a camera's heading, height and position towards their places behind a target, each by a
 * share of the gap that depends on the frame time. OnCreate records the height offset that the
 * later frames hold.
 */
#include "traffic/CarCamAround.h"

#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/math/Quaternion.h"

#include <algorithm>

REGISTER_COMPONENT(CarCamAround, FIELD(target), FIELD(distance), FIELD(heightDamping), FIELD(rotationDamping))

void CarCamAround::OnCreate()
{
    if (target) height_ = transform().Position().y - target->transform().Position().y;
}

void CarCamAround::OnLateFrame()
{
    if (!target) return;
    const Transform& followed = target->transform();
    const float dt = Clock::Delta();
    // Only the turn about the vertical axis counts, so a pitching or rolling target does not swing
    // the camera.
    const Quaternion heading = Quaternion::FromEuler(0, followed.EulerAngles().y, 0);
    const Vector3 toCamera = transform().Position() - followed.Position();
    // Straight above the target the flattened direction has almost no length and gives no heading,
    // so the target's own is used.
    const Quaternion current = Quaternion::LookRotation(Vector3{-toCamera.x, 0, -toCamera.z}.SqrMagnitude() > 1e-6f
                                                             ? Vector3{-toCamera.x, 0, -toCamera.z}
                                                             : followed.Forward());
    // With a damping of 3, a 0.02 s frame closes 6% of the angle; the cap stops a long frame from
    // overshooting.
    const Quaternion swung = Quaternion::Slerp(current, heading, std::min(1.0f, rotationDamping * dt));
    Vector3 wanted = followed.Position() - swung * Vector3::forward * distance;
    const float height = transform().Position().y;
    wanted.y = height + (followed.Position().y + height_ - height) * std::min(1.0f, heightDamping * dt);
    transform().SetPosition(Vector3::Lerp(transform().Position(), wanted, dt * PositionSmoothing));
    transform().LookAt(followed.Position());
}
