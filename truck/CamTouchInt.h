#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class SceneObject;

// The cab view (camera mode 1): the eye at the driver's seat, fixed to the cab's axes. A
// one-finger drag looks around, easing for a second after the last drag before the view sits on
// the cab's axes again; a pinch moves the eye along the view; a double tap looks straight ahead.
class CamTouchInt : public Component {
public:
    Ref<SceneObject> target; // the cab anchor
    float distance = 10;     // wanted eye offset along the view, m; limited to the pinch's reach
    float distDamping = 4;

    static constexpr float YawMin = -35;
    static constexpr float YawMax = 40;
    static constexpr float DegreesPerPixel = 0.125f;

    // A yaw brought back by one turn when beyond a full one, then limited to [min, max].
    static float ClampAngle(float yawAngle, float min, float max);

    void OnStart() override;
    void OnFrame() override;
    void OnLateFrame() override;

    float SmoothedDistance() const { return dist; }

private:
    void TakeTouches();

    float x = 0;
    float y = 0;
    float dist = 0;
    float yMinLimit = -8;
    float yMaxLimit = 20;
    float distMinLimit = -0.35f;
    float distMaxLimit = 0.25f;
    float rotating_with_touch = 0; // frame-clock time of the last drag
};
