/*
 * Moves an orbit camera in two steps per frame. OnFrame turns touches into wanted angles and a
 * wanted distance; OnLateFrame limits them, eases the real distance toward the wanted one and
 * places the camera.
 */
#include "truck/VehicleOrbit.h"

#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/RandomPoint.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/math/MathUtil.h"
#include "truck/TouchGestures.h"

REGISTER_COMPONENT_DERIVED(VehicleOrbit, OrbitRig, FIELD(distSpeed), FIELD(distMinLimit), FIELD(distMaxLimit),
                           FIELD(distDamping), FIELD(shake), FIELD(trailer_attached))

void VehicleOrbit::OnFrame()
{
    const std::vector<Touch>& touches = Input::Touches();
    if (touches.empty() || !TouchGestures::DriveCamerasMayTakeTouches()) return;
    if (const auto drag = TouchGestures::OneFingerDrag(touches)) TurnByDrag(*drag);
    else if (const auto spread = TouchGestures::PinchSpread(touches)) distance += *spread * TouchGestures::PinchMetresPerPixel;
}

void VehicleOrbit::OnLateFrame()
{
    if (!target) return;
    const Transform& aim = target->transform();
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    if (TouchGestures::AnyDoubleTap(Input::Touches())) {
        x = 0;
        y = aim.EulerAngles().x + height_adjustment;
    }
    // The yaw is limited first because the distance band is chosen from it.
    LimitYaw();
    ClampDistanceToBand();

    // At time scale 0 a fixed factor replaces the frame-time one: 4 * 0.5 = 2 with the default
    // damping.
    const float factor = Clock::Scale() == 0 ? distDamping * 0.5f : distDamping * Clock::Delta();
    dist = Math::Lerp(dist, distance, factor);

    const Quaternion rotation = SwingRotation(aim);
    Vector3 position = rotation * Vector3{0, 0, -dist} + aim.Position();
    // The offset goes into this frame's position only, so shakes never add up in the orbit's
    // angles or distance.
    if (shake > 0) {
        position += RandomPoint::InsideUnitSphere() * shakeAmount;
        shake -= Clock::Delta() * decreaseFactor;
    }
    transform().SetPositionAndRotation(position, rotation);
}

void VehicleOrbit::LimitYaw() { x = Math::Repeat(x, 360); }

void VehicleOrbit::ClampDistanceToBand()
{
    // With a trailer, yaw 0 gives the band 15..22 and yaw 200 gives 7..13.
    const bool trailerSide = trailer_attached && !(x > 130 && x < 270);
    distMinLimit = trailerSide ? 15.0f : 7.0f;
    distMaxLimit = trailerSide ? 22.0f : 13.0f;
    distance = Math::Clamp(distance, distMinLimit, distMaxLimit);
}
