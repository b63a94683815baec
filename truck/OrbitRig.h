#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Quaternion.h"

class SceneObject;
class Transform;

// What the orbits around the truck and around its front share: after every frame's other work
// the camera swings toward its angles about the target's heading, at a smoothed distance kept in
// a band, and shakes while asked to. Drags, pinches and the double tap come with the rigs' touch
// input.
class OrbitRig : public Component {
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

protected:
    // Keeps the yaw offset where this orbit allows it, after the pitch has been limited: all the
    // way round, wrapped into 0..360, unless the orbit says otherwise.
    virtual void LimitYaw();

    float x = 0;
    float y = 0;

private:
    // The distance band: farther out while a coupled trailer sits between the camera and the cab.
    void ClampDistanceToBand();
    Quaternion GoalRotation(const Transform& aim) const;

    float dist = 0;
    float shakeAmount = 0.2f;
    float decreaseFactor = 1;
};
