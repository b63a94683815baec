/*
 * The frame step turns touches into a yaw, a pitch and a wanted eye offset, limits both angles and
 * sets the camera on the cab anchor. The late step then slides the eye along the view by the
 * smoothed offset. It starts again from the anchor's position, so offsets do not add up from frame
 * to frame.
 */
#include "truck/CamTouchInt.h"

#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/math/MathUtil.h"
#include "truck/TouchGestures.h"

REGISTER_COMPONENT(CamTouchInt, FIELD(target), FIELD(distance), FIELD(distDamping))

float CamTouchInt::ClampAngle(float yawAngle, float min, float max)
{
    // At most one turn is taken off: 370 becomes 10, but 800 becomes 440 and ends at max.
    if (yawAngle < -360) yawAngle += 360;
    if (yawAngle > 360) yawAngle -= 360;
    return Math::Clamp(yawAngle, min, max);
}

void CamTouchInt::OnStart() { y = 0; }

void CamTouchInt::TakeTouches()
{
    const std::vector<Touch>& touches = Input::Touches();
    if (touches.empty() || !TouchGestures::DriveCamerasMayTakeTouches()) return;
    if (const auto drag = TouchGestures::OneFingerDrag(touches)) {
        x += drag->x * DegreesPerPixel;
        y -= drag->y * DegreesPerPixel;
        rotating_with_touch = Clock::Time();
    } else if (const auto spread = TouchGestures::PinchSpread(touches)) {
        distance += *spread * TouchGestures::PinchMetresPerPixel;
    }
}

void CamTouchInt::OnFrame()
{
    TakeTouches();
    x = ClampAngle(x, YawMin, YawMax);
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    if (!target) return;

    Transform& camera = transform();
    const Transform& aim = target->transform();
    const Vector3 cab = aim.EulerAngles();
    if (rotating_with_touch < Clock::Time() - 1) {
        camera.SetLocalEulerAngles({y + cab.x, x + cab.y, cab.z});
    } else {
        // Within a second of a drag the view eases onto the cab's axes. Both angles take the
        // shorter way round: a view a little above the horizon reads as a pitch near 360.
        const Vector3 own = camera.LocalEulerAngles();
        // At 50 frames a second this closes 4% of the remaining angle in a frame; roll is not
        // eased.
        const float factor = 2 * Clock::Delta();
        camera.SetLocalEulerAngles({Math::LerpAngle(own.x, y + cab.x, factor), Math::LerpAngle(own.y, x + cab.y, factor), cab.z});
    }
    camera.SetPosition(aim.Position());
}

void CamTouchInt::OnLateFrame()
{
    if (!target) return;
    // This frame's rotation is already set, so the view straightens from the next frame step on.
    if (TouchGestures::AnyDoubleTap(Input::Touches())) x = y = 0;
    distance = Math::Clamp(distance, distMinLimit, distMaxLimit);
    // At scale 0 the delta is 0 and a pinch would not move the eye, so a fixed share is used.
    const float factor = Clock::Scale() == 0 ? distDamping * 0.5f : distDamping * Clock::Delta();
    dist = Math::Lerp(dist, distance, factor);
    Transform& camera = transform();
    camera.SetPosition(camera.Rotation() * Vector3{0, 0, -dist} + target->transform().Position());
}
