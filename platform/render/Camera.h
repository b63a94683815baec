#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4.h"
#include "platform/math/Ray.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector3.h"
#include "platform/render/Texture.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// Sky: the render settings' sky behind the world where a backend draws it, else the background colour.
enum class CameraClear { SolidColor, DepthOnly, Nothing, Sky };

// A view of the world. Cameras draw in ascending depth, each over the last; a camera with a
// target texture draws into that texture instead of the screen (mirrors, the minimap).
class Camera final : public Component {
public:
    static constexpr uint32_t EverythingMask = 0xFFFFFFFFu;

    float fieldOfView = 60.0f;  // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height in metres
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    // Per render layer: objects of the layer farther than this are not drawn; 0 means the far clip.
    std::array<float, LayerCount> layerCullDistances{};
    // Bit n set: objects on layer n are drawn.
    uint32_t cullingMask = EverythingMask;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    CameraClear clearFlags = CameraClear::SolidColor;
    float depth = 0.0f;
    // The part of the screen or target drawn into, normalised 0..1 from the lower left.
    Rect viewport{0, 0, 1, 1};
    std::shared_ptr<Texture> targetTexture;

    void OnEnable() override;
    void OnDisable() override;

    // The first enabled camera tagged "MainCamera", else none.
    static Camera* Main();
    // Enabled cameras on active objects, in drawing order.
    static std::vector<Camera*> AllEnabled();

    bool DrawsLayer(int layer) const { return (cullingMask >> layer) & 1u; }
    float CullDistanceFor(int layer) const;

    // Pixel size of what the camera draws into.
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    Matrix4 ViewMatrix() const;
    // Engine clip space: depth 0 at the near plane, w at the far plane.
    Matrix4 ProjectionMatrix() const;
    // Pixels from the lower left of the target, z the distance along the view in metres.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Ray ScreenPointToRay(Vector2 pixel) const;
};
