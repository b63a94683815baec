#pragma once

#include "tools/worldgen/ContentObject.h"

#include <string>

// The lamps a truck carries, the same on the player's truck and on other players' copies of it:
// dipped and main beams and front indicators across the front, rear indicators, stop and
// reversing lamps across the rear, each a glow box its `VehicleLight` shows while lit; and the
// pool of light the headlights throw ahead on the road.
class TruckLampPieces {
public:
    // A lamp under `lamps` that shows its glow box, of the given size, while lit.
    static OrderedJson& AddLamp(ContentObject& lamps, const std::string& lampsPath, const std::string& name, Vec3 at, Rgb glow,
                                Vec3 glowSize);
    // The lamps under `lamps`, whose path from the template's root is `lampsPath`; `front` and
    // `rear` are where the cab's front and the chassis' rear end along the truck.
    static void AddLamps(ContentObject& lamps, const std::string& lampsPath, double front, double rear);
    // Links the lamps made by AddLamps into the lamp arrays of a truck's component.
    static void LinkLamps(OrderedJson& component, const std::string& lampsPath);
    // A headlight projector looking ahead and a little down, for an inactive or disabled object.
    static OrderedJson HeadlightProjector();
};
