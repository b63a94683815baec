#pragma once

#include "platform/engine/Component.h"

#include <string>

// Names the surface of the ground colliders on its object (or below it), so wheels can tell
// road from grass, sand or off-road. Ground without one counts as no material (driven as road).
class GroundMaterial : public Component {
public:
    std::string material = "road";
};
