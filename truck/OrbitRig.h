#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"

class SceneObject;
class Transform;

// What the three touch orbits share (around the truck, around its front, and the garage's): yaw
// and pitch offsets from the target's own heading, turned by a one-finger drag, and a camera that
// swings toward them about the target.
class OrbitRig : public Component {
public:
    Ref<SceneObject> target;       // what the camera circles
    float distance = 10;           // wanted distance from the target, m
    float xSpeed = 5;              // yaw per pixel of horizontal drag
    float ySpeed = 2.5f;           // pitch per pixel of vertical drag
    float yMinLimit = -20;
    float yMaxLimit = 80;
    float orbitDamping = 2;        // rotation smoothing rate
    float height_adjustment = 20;  // pitch offset at the start, degrees

    // Brings the angle into [min, max] by whole turns; an angle in the gap between the limits
    // goes to the nearer one. Whole turns are folded at once, so no angle can hang the frame.
    static float ClampAngle(float angle, float min, float max);
    // The unit vector from one point toward another.
    static Vector3 GetDir(Vector3 from, Vector3 to);

    void OnStart() override;

    float Yaw() const { return x; }
    float Pitch() const { return y; }
    float SmoothedDistance() const { return dist; }

protected:
    void TurnByDrag(Vector2 delta);
    // The camera's rotation this frame on its way to the goal about the target's heading; while
    // time stands still it jumps there.
    Quaternion SwingRotation(const Transform& aim) const;

    float x = 0;    // yaw offset from the target's yaw
    float y = 0;    // pitch offset from the target's pitch
    float dist = 0; // smoothed distance actually used, m
};
