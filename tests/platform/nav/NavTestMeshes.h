#pragma once

#include "platform/math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A small road mesh made by the world generator's own builder, in one file's bytes:
//  - an L: an arm 20 m wide along z = 0..20 from x = 0 to 500, and one up x = 480..500 to
//    z = 300; it crosses the seam of the mesh's two 400 m tiles at x = 400;
//  - a square 40 m across at x = 560..600, z = 130..170 that no road joins.
// The generator keeps paths 4 m inside every edge (a ledge cell and the agent's radius).
namespace SmallRoads {

// The inner corner of the L's bend. Paths turn within BendSlack of it: the drivable strip's
// corner lies 4 m inside on both sides, and Recast may cut that corner by two cells.
inline constexpr Vector3 Bend{480.0f, 0.0f, 20.0f};
inline constexpr float BendSlack = 6.0f;
inline constexpr Vector3 OnTheFirstArm{20.0f, 0.0f, 10.0f};
inline constexpr Vector3 OnTheSecondArm{490.0f, 0.0f, 280.0f};
inline constexpr Vector3 SquareCentre{580.0f, 0.0f, 150.0f};
// The L's point nearest the square's centre, and the square's nearest the first arm's middle.
inline constexpr Vector3 LNearestTheSquare{496.0f, 0.0f, 150.0f};
inline constexpr Vector3 OnTheFirstArmMiddle{250.0f, 0.0f, 10.0f};
inline constexpr Vector3 SquareNearestTheFirstArmMiddle{564.0f, 0.0f, 134.0f};
// 130 m from the nearest road; the L's point nearest it.
inline constexpr Vector3 FarFromEveryRoad{250.0f, 0.0f, 150.0f};
inline constexpr Vector3 LNearestFarPoint{250.0f, 0.0f, 16.0f};

const std::vector<uint8_t>& File();

} // namespace SmallRoads

// Places bytes so that they end right where an unreadable page begins: a reader that reads one
// byte past the end dies there instead of reading on unnoticed.
class GuardedBytes {
public:
    explicit GuardedBytes(size_t capacity);
    ~GuardedBytes();
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    // The bytes (at most the capacity), copied to end at the guard page.
    std::span<const uint8_t> Place(std::span<const uint8_t> bytes);

private:
    uint8_t* mapping_ = nullptr;
    size_t mappedSize_ = 0;
    size_t capacity_ = 0;
};
