#pragma once

#include "platform/engine/Component.h"

#include <string>
#include <string_view>
#include <vector>

// How a tyre fares on one ground material.
struct SurfaceGrip {
    std::string material;
    float grip = 1.0f;                // multiplies the tyre's friction coefficient
    float rollingResistance = 0.007f; // rolling resistance coefficient (force / load)
};

enum class SurfaceKind { None, Road, Grass, Sand, Offroad, Other };

// The vehicle's table of ground materials: which names mean road, grass, sand and off-road (the
// sounds pick their rolling noise by these), and the grip and rolling resistance of each.
class SurfaceTable : public Component {
public:
    std::string roadMaterial = "road";
    std::string grassMaterial = "grass";
    std::string sandMaterial = "sand";
    std::string offroadMaterial = "offroad";
    std::vector<SurfaceGrip> surfaces = DefaultSurfaces();

    SurfaceKind KindOf(std::string_view material) const;
    // The row for the material; unknown materials and none drive as the table's road.
    const SurfaceGrip& GripOf(std::string_view material) const;

    static std::vector<SurfaceGrip> DefaultSurfaces();
    // The built-in rows, for vehicles without a table of their own.
    static const SurfaceGrip& DefaultGripOf(std::string_view material);
};
