#include "platform/render/GlShadowMap.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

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

// From OpenGL clip space (-1..1) to texture space (0..1).
Matrix4 ClipToTexture()
{
    Matrix4 bias = Matrix4::Scale({0.5f, 0.5f, 0.5f});
    bias(0, 3) = bias(1, 3) = bias(2, 3) = 0.5f;
    return bias;
}

}  // namespace

bool GlShadowMap::Build()
{
    program_ = BuildGlProgram(DepthVertex, DepthFragment, "shadow depth");
    if (!program_) return false;
    modelLocation_ = glGetUniformLocation(program_.Get(), "uModel");
    lightMatrixLocation_ = glGetUniformLocation(program_.Get(), "uLightMatrix");

    depth_ = MakeGlTexture();
    glBindTexture(GL_TEXTURE_2D, depth_.Get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, Size, Size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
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

bool GlShadowMap::Render(const CameraView& view, GlMeshCache& meshes, uint64_t frame)
{
    if (!view.shadowLight) return false;
    const Vector3 direction = view.shadowLight->transform().Forward();
    const float radius = view.shadowRadius;
    const Vector3 eye = view.shadowCentre - direction * (radius + CasterHeadroom);
    const Vector3 up = std::fabs(direction.y) > 0.99f ? Vector3::forward : Vector3::up;
    const Matrix4 lightView = Matrix4::LookAt(eye, view.shadowCentre, up);
    Matrix4 projection = Matrix4::Ortho(-radius, radius, -radius, radius, 0.0f, 2 * radius + CasterHeadroom);
    // Engine clip depth 0..w to OpenGL's -w..w.
    Matrix4 depthRemap;
    depthRemap(2, 2) = 2.0f;
    depthRemap(2, 3) = -1.0f;
    const Matrix4 lightMatrix = depthRemap * projection * lightView;
    worldToShadow_ = ClipToTexture() * lightMatrix;

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.Get());
    glViewport(0, 0, Size, Size);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Back faces into the map, nudged away, keep lit faces from shading themselves.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 4.0f);
    glUseProgram(program_.Get());
    glUniformMatrix4fv(lightMatrixLocation_, 1, GL_FALSE, lightMatrix.m);
    for (const MeshRenderer* caster : view.shadowCasters) {
        const GlMeshCache::Entry& entry = meshes.Get(*caster->SharedMesh(), frame);
        const Matrix4 model = caster->transform().LocalToWorld();
        glUniformMatrix4fv(modelLocation_, 1, GL_FALSE, model.m);
        glBindVertexArray(entry.vertexArray.Get());
        for (const GlMeshCache::Range& range : entry.submeshes)
            glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(range.byteOffset));
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
    return true;
}
