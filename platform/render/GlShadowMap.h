#pragma once

#include "platform/math/Matrix4.h"
#include "platform/render/GlHandles.h"
#include "platform/render/GlMeshCache.h"
#include "platform/render/RenderBackend.h"

#include <array>

// The depth of the shadow casters seen from the sun, one square map per cascade of the view, side
// by side in one depth texture (so the shader looks up one texture whichever cascade answers).
// Each map is fitted to its cascade's sphere and moves in whole texels, so shadow edges stay
// still while the camera moves.
class GlShadowMap {
public:
    static constexpr int MaxCascades = 2;
    // Texels across each cascade's map: the near one is drawn in detail, the far one is wide.
    static constexpr std::array<int, MaxCascades> Sizes{2048, 1024};

    bool Build();
    // Draws the view's cascades; how many were drawn (0 when the view has no shadowing light).
    int Render(const CameraView& view, GlMeshCache& meshes, uint64_t frame);
    // World to the cascade's texture coordinates and depth, all 0..1.
    const Matrix4& WorldToShadow(int cascade) const { return maps_[static_cast<size_t>(cascade)].worldToShadow; }
    // The width of one texel on the ground, and the depth bias the receivers take, in map depth.
    float TexelMetres(int cascade) const { return maps_[static_cast<size_t>(cascade)].texelMetres; }
    float DepthBias(int cascade) const { return maps_[static_cast<size_t>(cascade)].depthBias; }
    // Where the cascade's map lies in the depth texture: offset and size, normalised.
    const std::array<float, 4>& AtlasRect(int cascade) const { return maps_[static_cast<size_t>(cascade)].atlasRect; }
    // The cascades' maps from left to right along the bottom.
    GLuint DepthTexture() const { return depth_.Get(); }

private:
    struct Map {
        int x = 0;  // texels from the texture's left edge
        int size = 0;
        std::array<float, 4> atlasRect{};
        Matrix4 worldToShadow;
        float texelMetres = 0;
        float depthBias = 0;
    };
    void RenderCascade(const ShadowCascade& cascade, Vector3 direction, Map& map, GlMeshCache& meshes, uint64_t frame);

    GlTexture depth_;
    GlFramebuffer framebuffer_;
    GlProgram program_;
    GLint modelLocation_ = -1;
    GLint lightMatrixLocation_ = -1;
    std::array<Map, MaxCascades> maps_;
};
