#pragma once

#include "platform/math/Matrix4.h"
#include "platform/render/GlHandles.h"
#include "platform/render/GlMeshCache.h"
#include "platform/render/RenderBackend.h"

// The depth of the shadow casters seen from the sun, for hard shadows: one square map over
// the sphere of the view that shadows reach.
class GlShadowMap {
public:
    static constexpr int Size = 1024;

    bool Build();
    // Draws the view's casters into the map; false when the view has no shadowing light.
    bool Render(const CameraView& view, GlMeshCache& meshes, uint64_t frame);
    // World to the map's texture coordinates and depth, all 0..1.
    const Matrix4& WorldToShadow() const { return worldToShadow_; }
    GLuint DepthTexture() const { return depth_.Get(); }

private:
    GlProgram program_;
    GLint modelLocation_ = -1;
    GLint lightMatrixLocation_ = -1;
    GlTexture depth_;
    GlFramebuffer framebuffer_;
    Matrix4 worldToShadow_;
};
