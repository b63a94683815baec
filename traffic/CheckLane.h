#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class Lane;

// On a lane-check start trigger: the lane a car entering it must wait for.
class CheckLane : public Component {
public:
    Ref<Lane> lane;
};
