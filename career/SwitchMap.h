#pragma once

#include "platform/engine/Component.h"

#include <string>

// A map-edge switch point (a trigger object tagged "switch_map"): which map to go to and where
// to come out there.
class SwitchMap : public Component {
public:
    std::string map_id;
    int enter_spawn_id = 0; // index into the target map's Map::enter_spawn_points
};
