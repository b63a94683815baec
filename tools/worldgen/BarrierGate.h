#pragma once

#include "tools/worldgen/ContentObject.h"

#include <string>

// A striped arm on a post that swings up ("open slow") and down ("close slow") over 2 s, with
// the Barrier that plays them on the gate object. The arm has no collider of its own, so a gate
// that misses its cue never traps a truck.
class BarrierGate {
public:
    // The gate object at `at`, its post `postX` to the side and its arm reaching `armLength` back
    // across towards x = 0 and beyond. `gatePath` is the gate object's own path.
    static ContentObject& Add(ContentObject& parent, const std::string& gatePath, std::string name, Vec3 at, double yaw,
                              double postX, double armLength);
    static std::string ArmBarPath(const std::string& gatePath) { return gatePath + "/Arm/Bar"; }
};
