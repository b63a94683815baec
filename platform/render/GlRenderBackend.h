#pragma once

#include "platform/render/GlHandles.h"
#include "platform/render/GlMeshCache.h"
#include "platform/render/GlScreenTarget.h"
#include "platform/render/GlShadowMap.h"
#include "platform/render/GlTextureCache.h"
#include "platform/render/RenderBackend.h"

#include <memory>

// Draws with OpenGL 3.3 core into the current context: every camera's meshes lit by the
// directional and point lights, soft-edged sun shadows, fog and particles over the sky or a
// colour; then screen quads on top.
class GlRenderBackend final : public RenderBackend {
public:
    // None (and a logged reason) when the shaders do not build.
    static std::unique_ptr<GlRenderBackend> Create();

    void BeginFrame(int screenWidth, int screenHeight, int windowWidth, int windowHeight) override;
    void DrawCamera(const CameraView& view) override;
    void DrawScreenQuads(std::span<const ScreenQuad> quads) override;
    void ReadScreen(int x, int y, int width, int height, Texture& into, int destinationX, int destinationY) override;
    void ShowInWindow() override;

private:
    GLuint ScreenFramebuffer() const { return screen_.DrawFramebuffer(); }
    struct MeshUniforms {
        GLint model, viewProjection, uvTransform, color, emission, mainTexture, ambient, cameraPosition;
        GLint directionalCount, directionalDirection, directionalColor;
        GLint pointCount, pointPosition, pointColor, pointRange;
        GLint fogMode, fogColor, fogParameters, unlit;
        GLint shadowCascades, worldToShadow, shadowTexelMetres, shadowDepthBias, shadowMap, shadowAtlas;
    };
    struct SkyUniforms {
        GLint corners, horizon, zenith, sunDirection, sunGlow;
    };

    bool Build();
    // The quality level's samples, or none on a software renderer unless told otherwise.
    int AntialiasingSamples() const;
    void BindTarget(const CameraView& view);
    void Clear(const CameraView& view);
    void DrawSky(const CameraView& view);
    void SetFrameUniforms(const CameraView& view, int shadowCascades);
    void DrawRenderer(const MeshRenderer& renderer);
    void DrawEmitters(const CameraView& view);
    void DrawTexts(const CameraView& view);

    GlProgram skyProgram_;
    SkyUniforms sky_{};
    GlVertexArray skyArray_;
    GlProgram meshProgram_;
    GlProgram quadProgram_;
    GlProgram billboardProgram_;
    GLint billboardViewProjection_ = -1;
    GLint billboardTexture_ = -1;
    GlVertexArray billboardArray_;
    GlBuffer billboardBuffer_;
    MeshUniforms mesh_{};
    GLint quadScreenSize_ = -1;
    GLint quadTexture_ = -1;
    GlVertexArray quadArray_;
    GlBuffer quadBuffer_;
    GlMeshCache meshes_;
    GlShadowMap shadows_;
    bool shadowsAvailable_ = false;
    bool softwareRenderer_ = false;
    GlTextureCache textures_;
    GlScreenTarget screen_;
    int screenWidth_ = 1;
    int screenHeight_ = 1;
    int windowWidth_ = 1;
    int windowHeight_ = 1;
    uint64_t frame_ = 0;
};

std::unique_ptr<RenderBackend> MakeGlRenderBackend();
