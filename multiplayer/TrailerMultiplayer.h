#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

class RigidBody;
class SceneObject;
class VehicleLight;
class VehicleMultiplayer;

// The trailer behind another player's truck: pinned to that truck's hitch every frame, it turns
// toward the rotation its trailer poses give. Its position never comes from a record.
class TrailerMultiplayer : public Component {
public:
    // The exponential approach to the received rotation, per second.
    static constexpr float TurnRate = 15.0f;

    Ref<VehicleMultiplayer> veh_mp; // the remote truck that pulls it
    Ref<RigidBody> rigidbody;
    Vector3 syncPosition;
    Quaternion syncRotation = Quaternion::Identity();
    Ref<VehicleLight> stops, blinkers_left, blinkers_right, pozitii_spate, rear_lights;
    // Front, middle and rear axle, left and right; any may be none.
    Ref<SceneObject> Wheel_FL, Wheel_FR, Wheel_ML, Wheel_MR, Wheel_RL, Wheel_RR;

    void OnCreate() override;
    void OnLateFrame() override;

    // Turns each axle whose left wheel exists by -degrees on the left and +degrees on the right.
    void TurnWheels(float degrees);
};
