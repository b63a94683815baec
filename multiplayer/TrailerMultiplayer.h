#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

class VehicleMultiplayer;

// The trailer behind another player's truck: pinned to that truck's hitch, it turns toward the
// rotation its trailer poses give.
class TrailerMultiplayer : public Component {
public:
    Ref<VehicleMultiplayer> veh_mp; // the remote truck that pulls it
    Vector3 syncPosition;
    Quaternion syncRotation = Quaternion::Identity();
};
