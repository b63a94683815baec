#pragma once

#include <cstdint>

// How AddForce and its relatives read their amount.
enum class ForceMode {
    Force,          // newtons, over the next step
    Acceleration,   // m/s^2 over the next step, whatever the mass
    Impulse,        // N s, at once
    VelocityChange, // m/s, at once, whatever the mass
};

// Axes a body may not move along or turn about (world axes).
enum class BodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};

constexpr BodyConstraints operator|(BodyConstraints a, BodyConstraints b)
{
    return static_cast<BodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasFlag(BodyConstraints set, BodyConstraints flag)
{
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) == static_cast<uint32_t>(flag);
}

// Whether a query reports trigger colliders. Every query takes this the same way and reports
// triggers unless told to ignore them.
enum class QueryTriggers { Collide, Ignore };

// A layer mask has bit n set for layer n.
using LayerMask = uint32_t;
inline constexpr LayerMask AllLayers = 0xFFFFFFFFu;
constexpr LayerMask LayerBit(int layer) { return 1u << (static_cast<uint32_t>(layer) & 31u); }
