/*
 * Makes a towed trailer follow its truck by its transform, not by physics. OnCreate makes the body
 * kinematic and the lamps dark; each late step then pins it to the hitch and turns it toward
 * syncRotation. veh_mp must be set from outside: until then the trailer stays put.
 */
#include "multiplayer/TrailerMultiplayer.h"

#include "multiplayer/VehicleMultiplayer.h"
#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "truck/VehicleLight.h"

#include <algorithm>

REGISTER_COMPONENT(TrailerMultiplayer, FIELD(veh_mp), FIELD(stops), FIELD(blinkers_left), FIELD(blinkers_right),
                   FIELD(pozitii_spate), FIELD(rear_lights), FIELD(Wheel_FL), FIELD(Wheel_FR), FIELD(Wheel_ML),
                   FIELD(Wheel_MR), FIELD(Wheel_RL), FIELD(Wheel_RR))

void TrailerMultiplayer::OnCreate()
{
    rigidbody = Owner().GetComponent<RigidBody>();
    if (rigidbody) rigidbody->isKinematic = true;
    for (const Ref<VehicleLight>& lamp : {stops, blinkers_left, blinkers_right, pozitii_spate, rear_lights}) {
        if (lamp) lamp->TurnLight(false);
    }
}

void TrailerMultiplayer::OnLateFrame()
{
    if (!veh_mp) return;
    Transform& body = Owner().transform();
    if (veh_mp->trailer_attach) body.SetPosition(veh_mp->trailer_attach->transform().Position());
    // Below 15 frames a second the factor would pass 1 and swing the trailer past its pose.
    const float factor = std::min(1.0f, TurnRate * Clock::Delta());
    // At 60 frames a second the factor is 0.25, so a quarter of the remaining turn is closed each
    // step.
    body.SetRotation(Quaternion::Lerp(body.Rotation(), syncRotation, factor));
}

void TrailerMultiplayer::TurnWheels(float degrees)
{
    const std::pair<const Ref<SceneObject>*, const Ref<SceneObject>*> axles[] = {
        {&Wheel_FL, &Wheel_FR}, {&Wheel_ML, &Wheel_MR}, {&Wheel_RL, &Wheel_RR}};
    for (const auto& [left, right] : axles) {
        // The left wheel stands for the axle: without it, the right one does not turn either.
        if (!*left) continue;
        (*left)->transform().Rotate({-degrees, 0, 0});
        if (*right) (*right)->transform().Rotate({degrees, 0, 0});
    }
}
