#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Quaternion.h"

class SceneObject;
class Transform;

// The orbit around the truck (camera mode 0): after every frame's other work it swings the camera
// behind the target's heading at a smoothed distance. Drags, pinches and the double tap come with
// the camera rigs' touch input.
class CamTouchExt : public Component {
public:
    Ref<SceneObject> target;       // what the camera circles
    float distance = 10;           // wanted distance from the target, m
    float xSpeed = 5;
    float ySpeed = 2.5f;
    float distSpeed = 10;
    float yMinLimit = -20;
    float yMaxLimit = 80;
    float distMinLimit = 5;
    float distMaxLimit = 50;
    float orbitDamping = 2;
    float distDamping = 4;
    float height_adjustment = 20;  // pitch offset, degrees
    float shake = 0;               // remaining shake, s
    bool trailer_attached = false; // a trailer is coupled

    static float ClampAngle(float angle, float min, float max);

    void OnStart() override;
    void OnLateFrame() override;

    float Yaw() const { return x; }
    float Pitch() const { return y; }
    float SmoothedDistance() const { return dist; }

private:
    // The distance band: farther out while a coupled trailer sits between the camera and the cab.
    void ClampDistanceToBand();
    Quaternion GoalRotation(const Transform& aim) const;

    float x = 0;
    float y = 0;
    float dist = 0;
    float shakeAmount = 0.2f;
    float decreaseFactor = 1;
};
