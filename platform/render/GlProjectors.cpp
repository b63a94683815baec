/*
 * Feeds a view's light projectors to the mesh program and picks, per draw, which of them may light
 * it. Locate runs once on the linked program; then SetViewUniforms uploads a view's projectors and
 * keeps their volumes, and SetForDraw tests a renderer against those volumes and sets a bit mask.
 * The volumes hold bare pointers, so the projectors must outlive the view's draws.
 */
#include "platform/render/GlProjectors.h"

#include "platform/engine/SceneObject.h"
#include "platform/render/GlProjectorShader.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projector.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The loops stop at MaxPerView while the uniform arrays are sized by MaxProjectors, so the two
// must stay equal.
static_assert(static_cast<int>(Projector::MaxPerView) == GlShaders::MaxProjectors);

// The six planes of a view volume in engine clip space (0 <= z <= w), inward normals.
std::array<Vector4, 6> VolumePlanes(const Matrix4& clip)
{
    const Vector4 r0 = clip.GetRow(0), r1 = clip.GetRow(1), r2 = clip.GetRow(2), r3 = clip.GetRow(3);
    // Each plane is one clip inequality written on the matrix rows: x >= -w gives r3 + r0 and x <=
    // w gives r3 - r0. Depth starts at 0 rather than -w, so the near plane is r2 alone.
    std::array<Vector4, 6> planes{r3 + r0, r3 - r0, r3 + r1, r3 - r1, r2, r3 - r2};
    for (Vector4& plane : planes) {
        // Unit normals make the plane equation yield a true distance, which SphereInside compares
        // with a radius.
        const float length = std::sqrt(plane.x * plane.x + plane.y * plane.y + plane.z * plane.z);
        if (length > 0.0f) plane = plane / length;
    }
    return planes;
}

bool SphereInside(const std::array<Vector4, 6>& planes, Vector3 centre, float radius)
{
    // A sphere is dropped only when it lies wholly behind one plane: with radius 2, a distance of
    // -1.5 keeps it and -2.5 rejects it. Near a corner this can keep a sphere that misses the
    // volume, which costs time but no wrong light, as the shader tests each pixel.
    for (const Vector4& plane : planes)
        if (plane.x * centre.x + plane.y * centre.y + plane.z * centre.z + plane.w < -radius) return false;
    return true;
}

}  // namespace

void GlProjectors::Locate(GLuint program)
{
    const auto at = [program](const char* name) { return glGetUniformLocation(program, name); };
    mask_ = at("uProjectorMask");
    clip_ = at("uProjectorClip");
    position_ = at("uProjectorPosition");
    color_ = at("uProjectorColor");
    range_ = at("uProjectorRange");
    hasCookie_ = at("uProjectorHasCookie");
    // Uniforms are set on the program in use and stay with it, so the cookie units 2 to 5 are
    // assigned just once.
    glUseProgram(program);
    for (int i = 0; i < GlShaders::MaxProjectors; ++i)
        glUniform1i(at(("uProjectorCookie" + std::to_string(i)).c_str()), FirstCookieUnit + i);
    glUseProgram(0);
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    cookieSampler_ = GlName<DeleteSampler>(sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void GlProjectors::SetViewUniforms(const CameraView& view, GlTextureCache& textures, uint64_t frame)
{
    // Positions and volumes are taken relative to the camera, as the shader expects; SetForDraw
    // must subtract this same origin.
    origin_ = view.position;
    volumes_.clear();
    float clips[16 * GlShaders::MaxProjectors] = {};
    float positions[3 * GlShaders::MaxProjectors] = {};
    float colors[3 * GlShaders::MaxProjectors] = {};
    float ranges[3 * GlShaders::MaxProjectors] = {};
    GLint hasCookie[GlShaders::MaxProjectors] = {};
    for (size_t i = 0; i < view.projectors.size() && i < Projector::MaxPerView; ++i) {
        const Projector& projector = *view.projectors[i];
        const Matrix4 clip = projector.ClipFrom(origin_);
        volumes_.push_back({VolumePlanes(clip), &projector});
        std::copy_n(clip.m, 16, clips + 16 * i);
        const Vector3 position = projector.transform().Position() - origin_;
        const Color light = projector.color * projector.intensity;
        std::copy_n(std::array{position.x, position.y, position.z}.data(), 3, positions + 3 * i);
        std::copy_n(std::array{light.r, light.g, light.b}.data(), 3, colors + 3 * i);
        // The far plane is kept beyond the near one, which also guards the reciprocal for a near
        // plane of zero or more.
        const float farPlane = std::max(projector.farClipPlane, projector.nearClipPlane + 1e-3f);
        std::copy_n(std::array{projector.nearClipPlane, farPlane, 1.0f / farPlane}.data(), 3, ranges + 3 * i);
        hasCookie[i] = projector.cookie ? 1 : 0;
        const GLuint unit = FirstCookieUnit + static_cast<GLuint>(i);
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, projector.cookie ? textures.Get(*projector.cookie, frame) : textures.White());
        // A sampler bound to a unit overrides the texture's own wrap and filter settings there,
        // leaving the texture unchanged for other uses.
        glBindSampler(unit, cookieSampler_.Get());
    }
    glActiveTexture(GL_TEXTURE0);
    glUniformMatrix4fv(clip_, GlShaders::MaxProjectors, GL_FALSE, clips);
    glUniform3fv(position_, GlShaders::MaxProjectors, positions);
    glUniform3fv(color_, GlShaders::MaxProjectors, colors);
    glUniform3fv(range_, GlShaders::MaxProjectors, ranges);
    glUniform1iv(hasCookie_, GlShaders::MaxProjectors, hasCookie);
    // The stored mask and the uniform are reset together, because SetForDraw skips the upload when
    // its mask equals the stored one.
    lastMask_ = 0;
    glUniform1i(mask_, 0);
}

void GlProjectors::SetForDraw(const MeshRenderer& renderer)
{
    GLint mask = 0;
    if (!volumes_.empty()) {
        const int layer = renderer.Owner().layer;
        const Bounds bounds = renderer.WorldBounds();
        const Vector3 centre = bounds.center - origin_;
        // The length of the extents is the radius of the sphere around the box, so the test covers
        // the box at its corners.
        const float radius = bounds.extents.Magnitude();
        for (size_t i = 0; i < volumes_.size(); ++i) {
            // Bit i stands for projector i of the view: if the first and third reach the renderer,
            // the mask is 1 + 4 = 5.
            if (volumes_[i].projector->LightsLayer(layer) && SphereInside(volumes_[i].planes, centre, radius)) mask |= 1 << i;
        }
    }
    if (mask == lastMask_) return;
    glUniform1i(mask_, mask);
    lastMask_ = mask;
}
