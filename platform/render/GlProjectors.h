#pragma once

#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"
#include "platform/render/GlHandles.h"
#include "platform/render/GlTextureCache.h"
#include "platform/render/RenderBackend.h"

#include <array>
#include <vector>

// The light projectors in the lit mesh program: a view's projectors go into its uniforms once,
// and each draw says which of them light it, by its layer and bounds, so the shader tests one
// mask instead of every pixel testing layers. Cookies take texture units from FirstCookieUnit on,
// read through a sampler of their own: clamped at the edges, whatever the texture's wrap mode, so
// a repeating cookie does not bleed its far edge into the volume's.
class GlProjectors {
public:
    static constexpr int FirstCookieUnit = 2;  // 0 is the main texture, 1 the sun's shadow map

    // Finds the uniforms in the linked mesh program and points the cookie samplers at their units.
    void Locate(GLuint program);
    // With the mesh program in use; leaves texture unit 0 active.
    void SetViewUniforms(const CameraView& view, GlTextureCache& textures, uint64_t frame);
    void SetForDraw(const MeshRenderer& renderer);

private:
    struct Volume {
        std::array<Vector4, 6> planes;  // inward, over positions relative to the camera
        const Projector* projector = nullptr;
    };

    static void DeleteSampler(GLuint name) { glDeleteSamplers(1, &name); }

    GlName<DeleteSampler> cookieSampler_;
    std::vector<Volume> volumes_;
    Vector3 origin_;
    GLint lastMask_ = -1;
    GLint mask_ = -1, clip_ = -1, position_ = -1, color_ = -1, range_ = -1, hasCookie_ = -1;
};
