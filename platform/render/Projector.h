#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4.h"
#include "platform/math/Vector3.h"
#include "platform/render/Texture.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Throws light along its object's forward axis from its object's position, through a view volume
// like a camera's: the pool of light headlights throw on the road. It casts no shadows. Fields
// are read every frame, so a change shows in the next one.
class Projector final : public Component {
public:
    // The most projectors one view draws; beyond it the nearest to the camera win.
    static constexpr size_t MaxPerView = 4;

    float fieldOfView = 60.0f;  // vertical, degrees
    float aspectRatio = 1.0f;   // width over height
    float nearClipPlane = 0.1f;
    float farClipPlane = 100.0f;
    // Bit n set: objects on layer n are not lit.
    uint32_t ignoreLayers = 0;
    Color color = Color::white;
    float intensity = 1.0f;
    // The pool's shape, its colour times its alpha; none: a soft round spot.
    std::shared_ptr<Texture> cookie;

    void OnEnable() override;
    void OnDisable() override;

    static std::vector<Projector*> AllEnabled();

    bool LightsLayer(int layer) const { return layer < 0 || layer >= LayerCount || ((ignoreLayers >> layer) & 1u) == 0; }
    // World positions taken relative to origin into the projector's clip space (engine depth
    // 0..w, w the distance along its axis). Relative positions keep the precision that
    // kilometres out in the world single-precision world positions lose.
    Matrix4 ClipFrom(Vector3 origin) const;

    // The nearest to position of the projectors, at most count of them, nearest first.
    static std::vector<const Projector*> NearestTo(const std::vector<Projector*>& projectors, Vector3 position, size_t count);
};
