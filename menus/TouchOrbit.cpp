/*
 * Moves the menu camera round its target. OnFrame only adds finger movement to the yaw x and the
 * pitch y; OnLateFrame then clamps the pitch, eases the distance and places the camera.
 * OnLateFrame also sets the drag speeds that the next OnFrame uses, zero while the main panel is
 * closed.
 */
#include "menus/TouchOrbit.h"

#include "menus/MainMenu.h"
#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/math/MathUtil.h"
#include "truck/InputController.h"

REGISTER_COMPONENT(TouchOrbit, FIELD(target), FIELD(distance), FIELD(xSpeed), FIELD(ySpeed), FIELD(yMinLimit),
                   FIELD(yMaxLimit), FIELD(x), FIELD(y), FIELD(dist), FIELD(smooth), FIELD(mainMenu))

namespace {

constexpr float StartYaw = -47.5f;
constexpr float StartPitch = 6.5f;
constexpr float PanelXSpeed = 0.5f;
constexpr float PanelYSpeed = 2.0f;
constexpr float NearDistance = 8;
constexpr float FarDistance = 15;
// Yaws strictly between these two want the near distance; the start yaw of -47.5 is one of them.
constexpr float NearFromYaw = -220;
constexpr float NearToYaw = 30;
constexpr float SmoothAfterSeconds = 1;

} // namespace

float TouchOrbit::ClampAngle(float angle, float min, float max)
{
    // One turn at most: 370 becomes 10, but 800 becomes 440 and ends at the upper limit.
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return Math::Clamp(angle, min, max);
}

float TouchOrbit::WantedDistance(float yaw) { return yaw > NearFromYaw && yaw < NearToYaw ? NearDistance : FarDistance; }

bool TouchOrbit::MainPanelOpen() const { return mainMenu && mainMenu->currentPanel == 0; }

void TouchOrbit::OnStart()
{
    x = StartYaw;
    y = StartPitch;
    smooth_late_update = Clock::Time();
}

void TouchOrbit::OnFrame()
{
    if (!MainPanelOpen() || Input::TouchCount() != 1) return;
    const Touch touch = Input::GetTouch(0);
    if (touch.phase != TouchPhase::Moved || InputController::CheckSomethingPressed()) return;
    x += touch.deltaPosition.x * xSpeed;
    y -= touch.deltaPosition.y * ySpeed;
}

void TouchOrbit::OnLateFrame()
{
    const bool onMainPanel = MainPanelOpen();
    xSpeed = onMainPanel ? PanelXSpeed : 0;
    ySpeed = onMainPanel ? PanelYSpeed : 0;
    if (!target) return;

    y = ClampAngle(y, yMinLimit, yMaxLimit);
    const float delta = Clock::Delta();
    const Quaternion wanted = Quaternion::FromEuler(y, x, 0);
    Transform& own = transform();
    // Each frame covers a share of the remaining turn equal to the frame time: 2% at 0.02 seconds.
    const Quaternion rotation = smooth ? Quaternion::Slerp(own.Rotation(), wanted, delta) : wanted;
    dist = Math::Lerp(dist, WantedDistance(x), delta);
    // Stepping back along the camera's own z axis keeps the target in the middle of the view.
    own.SetPositionAndRotation(target->transform().Position() + rotation * Vector3{0, 0, -dist}, rotation);
    if (Clock::Time() > smooth_late_update + SmoothAfterSeconds) smooth = true;
}
