#include "truck/TouchSteeringWheel.h"

#include "career/MainGameplay.h"
#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/math/MathUtil.h"
#include "platform/render/Texture.h"
#include "platform/screen/Screen.h"
#include "truck/InputController.h"
#include "truck/VehicleController.h"

#include <algorithm>
#include <cmath>

// The picture is set at run time, never by content; the angle and the placement are the wheel's own.
REGISTER_COMPONENT(TouchSteeringWheel, FIELD(main), FIELD(visible), FIELD(maximumAngle), FIELD(wheelSize),
                   FIELD(deltaPivot), FIELD(wheelFreeSpeed))

namespace {

// The bands soften the wheel as the truck gets faster, so a full turn stays drivable.
float SpeedFactor(float speed)
{
    if (speed < 25) return 1.0f;
    if (speed < 50) return 0.9f;
    if (speed < 80) return 0.8f;
    return 0.7f;
}

bool IsOver(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Cancelled; }

}  // namespace

void TouchSteeringWheel::OnStart() { PlaceOnScreen(); }

void TouchSteeringWheel::PlaceOnScreen()
{
    // Integer arithmetic on purpose: the square's side is a whole number of pixels.
    wheelSize = static_cast<float>(Screen::Width() * 285 / 1280);
    const float screenHeight = static_cast<float>(Screen::Height());
    wheelPosition = {10, screenHeight - wheelSize - 10, wheelSize, wheelSize};
    wheelCenter = {wheelPosition.x + wheelPosition.width * 0.5f, screenHeight - wheelPosition.y - wheelPosition.height * 0.5f};
    wheelAngle = 0;
    wheelBeingHeld = false;
}

void TouchSteeringWheel::OnFrame()
{
    const std::vector<Touch> touches = RenderingTouches();
    if (wheelBeingHeld) {
        FollowFinger(touches);
        WriteSteer();
        return;
    }
    InputController::sWheelPressed = false;
    Grab(touches);
    if (ReturnToCentre()) WriteSteer();
}

std::vector<Touch> TouchSteeringWheel::RenderingTouches()
{
    // The square is laid out in rendering pixels, which are fewer than the window's at the lower
    // quality tiers.
    std::vector<Touch> touches = Input::Touches();
    for (Touch& touch : touches) touch.position = Screen::WindowToRendering(touch.position);
    return touches;
}

float TouchSteeringWheel::FingerAngle(Vector2 touchPosition) const
{
    return Vector2::Angle(Vector2::up, touchPosition - wheelCenter);
}

void TouchSteeringWheel::FollowFinger(const std::vector<Touch>& touches)
{
    InputController::sWheelPressed = true;
    const auto finger = std::find_if(touches.begin(), touches.end(), [this](const Touch& t) { return t.fingerId == touchId; });
    if (finger == touches.end()) {
        // A finger the input lost without ending it would otherwise hold the wheel for good.
        wheelBeingHeld = false;
        return;
    }
    if (IsOver(finger->phase)) wheelBeingHeld = false;
    const Vector2 p = finger->position;
    const float angle = FingerAngle(p);
    // Near the centre the angle swings wildly with tiny moves; the wheel waits for the finger to leave.
    if (Vector2::Distance(p, wheelCenter) > DeadZonePixels) {
        const float diff = angle - wheelTempAngle;
        // The unsigned angle grows clockwise on the right half and anticlockwise on the left.
        if (p.x > wheelCenter.x) wheelAngle -= diff;
        else wheelAngle += diff;
    }
    wheelAngle = std::clamp(wheelAngle, -maximumAngle, maximumAngle);
    wheelTempAngle = angle;
}

void TouchSteeringWheel::Grab(const std::vector<Touch>& touches)
{
    const float screenHeight = static_cast<float>(Screen::Height());
    for (const Touch& touch : touches) {
        if (touch.phase != TouchPhase::Began) continue;
        if (!wheelPosition.Contains({touch.position.x, screenHeight - touch.position.y})) continue;
        // The last finger of the frame to land on the wheel is the one that holds it.
        wheelBeingHeld = true;
        wheelTempAngle = FingerAngle(touch.position);
        touchId = touch.fingerId;
    }
}

bool TouchSteeringWheel::ReturnToCentre()
{
    if (Math::Approximately(wheelAngle, 0)) return true;
    const float step = wheelFreeSpeed * Clock::Delta();
    if (step > std::fabs(wheelAngle)) {
        wheelAngle = 0;
        return false;
    }
    wheelAngle -= std::copysign(step, wheelAngle);
    return true;
}

void TouchSteeringWheel::WriteSteer() const
{
    if (!main || !main->vController) return;
    VehicleController& controller = *main->vController;
    // Turned clockwise (a negative angle) steers right (a positive steer).
    controller.steer = -wheelAngle / maximumAngle * SpeedFactor(controller.vehicleSpeed);
}

void TouchSteeringWheel::OnGui()
{
    if (!visible || !wheelTexture) return;
    const Matrix4 saved = Gui::GetMatrix();
    // GUI angles turn clockwise, the wheel's anticlockwise.
    Gui::RotateAroundPivot(-wheelAngle, wheelPosition.Center() + deltaPivot);
    Gui::DrawTexture(wheelPosition, wheelTexture);
    Gui::SetMatrix(saved);
}
