#include "platform/render/GlShadowMap.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <numeric>
#include <cmath>

namespace {

constexpr const char* DepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightMatrix;
void main() { gl_Position = uLightMatrix * uModel * vec4(aPosition, 1.0); }
)";

constexpr const char* DepthFragment = R"(#version 330 core
void main() {}
)";

// Tall casters outside the sphere (towers, bridges) still throw shadows into it.
constexpr float CasterHeadroom = 200.0f;
// What receivers add to their depth before comparing; the normal offset in the shader does the rest.
constexpr float DepthBiasMetres = 0.03f;

// From OpenGL clip space (-1..1) to texture space (0..1).
Matrix4 ClipToTexture()
{
    Matrix4 bias = Matrix4::Scale({0.5f, 0.5f, 0.5f});
    bias(0, 3) = bias(1, 3) = bias(2, 3) = 0.5f;
    return bias;
}

} // namespace

bool GlShadowMap::Build()
{
    program_ = BuildGlProgram(DepthVertex, DepthFragment, "shadow depth");
    if (!program_) return false;
    modelLocation_ = glGetUniformLocation(program_.Get(), "uModel");
    lightMatrixLocation_ = glGetUniformLocation(program_.Get(), "uLightMatrix");

    const int width = std::accumulate(Sizes.begin(), Sizes.end(), 0);
    const int height = *std::max_element(Sizes.begin(), Sizes.end());
    int left = 0;
    for (size_t c = 0; c < maps_.size(); ++c) {
        Map& map = maps_[c];
        map.x = left;
        map.size = Sizes[c];
        map.atlasRect = {static_cast<float>(left) / width, 0.0f, static_cast<float>(map.size) / width, static_cast<float>(map.size) / height};
        left += map.size;
    }
    depth_ = MakeGlTexture();
    glBindTexture(GL_TEXTURE_2D, depth_.Get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    // Linear compares: each lookup blends the four nearest texels' tests, the base of the soft edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);

    framebuffer_ = MakeGlFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.Get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_.Get(), 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) Log::Warning("render: no shadow map on this GPU; shadows are off");
    return complete;
}

int GlShadowMap::Render(const CameraView& view, GlMeshCache& meshes, uint64_t frame)
{
    if (!view.shadowLight || view.shadowCascades.empty()) return 0;
    const Vector3 direction = view.shadowLight->transform().Forward();
    const int count = std::min(static_cast<int>(view.shadowCascades.size()), MaxCascades);

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.Get());
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    // Only faces turned from the sun go into the map, pushed a little farther along their slope:
    // a lit face is then never compared with itself, which is what draws stripes of acne.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(program_.Get());
    for (int c = 0; c < count; ++c) {
        const Map& map = maps_[static_cast<size_t>(c)];
        glViewport(map.x, 0, map.size, map.size);
        RenderCascade(view.shadowCascades[static_cast<size_t>(c)], direction, maps_[static_cast<size_t>(c)], meshes, frame);
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
    return count;
}

void GlShadowMap::RenderCascade(const ShadowCascade& cascade, Vector3 direction, Map& map, GlMeshCache& meshes, uint64_t frame)
{
    const float radius = cascade.radius;
    const Vector3 up = std::fabs(direction.y) > 0.99f ? Vector3::forward : Vector3::up;
    // The sun's view turns with the sun only; the map's window over it moves in whole texels.
    const Matrix4 lightView = Matrix4::LookAt(Vector3::zero, direction, up);
    const float texel = 2.0f * radius / static_cast<float>(map.size);
    Vector3 centre = lightView.MultiplyPoint3x4(cascade.centre);
    centre.x = std::floor(centre.x / texel) * texel;
    centre.y = std::floor(centre.y / texel) * texel;
    const float nearPlane = centre.z - radius - CasterHeadroom;
    const float farPlane = centre.z + radius;
    const Matrix4 projection = Matrix4::Ortho(centre.x - radius, centre.x + radius, centre.y - radius, centre.y + radius, nearPlane, farPlane);
    // Engine clip depth 0..w to OpenGL's -w..w.
    Matrix4 depthRemap;
    depthRemap(2, 2) = 2.0f;
    depthRemap(2, 3) = -1.0f;
    const Matrix4 lightMatrix = depthRemap * projection * lightView;
    map.worldToShadow = ClipToTexture() * lightMatrix;
    map.texelMetres = texel;
    map.depthBias = DepthBiasMetres / (farPlane - nearPlane);

    glUniformMatrix4fv(lightMatrixLocation_, 1, GL_FALSE, lightMatrix.m);
    for (const MeshRenderer* caster : cascade.casters) {
        const GlMeshCache::Entry& entry = meshes.Get(*caster->SharedMesh(), frame);
        const Matrix4 model = caster->transform().LocalToWorld();
        glUniformMatrix4fv(modelLocation_, 1, GL_FALSE, model.m);
        glBindVertexArray(entry.vertexArray.Get());
        for (const GlMeshCache::Range& range : entry.submeshes)
            glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(range.byteOffset));
    }
}
