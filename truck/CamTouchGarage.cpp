#include "truck/CamTouchGarage.h"

#include "career/MainGameplay.h"
#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/math/MathUtil.h"
#include "truck/InputController.h"
#include "truck/TouchGestures.h"

REGISTER_COMPONENT_DERIVED(CamTouchGarage, OrbitRig, FIELD(last_update_touched))

CamTouchGarage::CamTouchGarage()
{
    distance = 9;
    xSpeed = 1;
    ySpeed = 0.5f;
    yMinLimit = 5;
    yMaxLimit = 30;
    height_adjustment = 18;
}

void CamTouchGarage::OnStart()
{
    OrbitRig::OnStart();
    // The distance eases on the scaled clock only, which stands still in a single-player pause:
    // starting from 0 a pause early in the drive would leave the camera inside the truck.
    dist = distance;
}

void CamTouchGarage::OnFrame()
{
    if (!MainGameplay::paused || InputController::pause_center_view) return;
    const std::vector<Touch>& touches = Input::Touches();
    if (touches.empty()) return;
    last_update_touched = Clock::Time();
    if (const auto drag = TouchGestures::OneFingerDrag(touches)) TurnByDrag(*drag);
}

void CamTouchGarage::OnLateFrame()
{
    if (!target) return;
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    dist = Math::Lerp(dist, distance, Clock::Delta());
    const Transform& aim = target->transform();
    const Quaternion rotation = SwingRotation(aim);
    transform().SetPositionAndRotation(rotation * Vector3{0, 0, -dist} + aim.Position(), rotation);
}
