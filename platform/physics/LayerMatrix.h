#pragma once

#include "platform/physics/PhysicsTypes.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <string>

// Which of the 32 layers collide with which: symmetric, everything collides until told otherwise.
// Applied to contacts, triggers and (through masks) queries.
class LayerMatrix {
public:
    LayerMatrix() { masks_.fill(AllLayers); }

    bool Collides(int a, int b) const { return (masks_[Index(a)] & LayerBit(b)) != 0; }
    void SetIgnore(int a, int b, bool ignore);
    LayerMask CollisionMask(int layer) const { return masks_[Index(layer)]; }
    void Reset() { masks_.fill(AllLayers); }

    // Reads {"ignoreLayerCollisions": [[a, b], ...]}; on error leaves the matrix as it was.
    bool Read(const nlohmann::json& settings, std::string& error);

private:
    static int Index(int layer) { return layer & 31; }
    std::array<LayerMask, 32> masks_;
};
