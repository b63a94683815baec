#pragma once

#include "platform/math/Color.h"
#include "platform/math/Matrix4.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"

#include <array>
#include <memory>
#include <span>
#include <vector>

class Camera;
class Light;
class MeshRenderer;
class ParticleEmitter;
class TextMesh;

// One shadow map's share of a view: the sphere it covers and what casts into it, from anywhere
// up the light's beam.
struct ShadowCascade {
    Vector3 centre;
    float radius = 0;
    std::vector<const MeshRenderer*> casters;
};

// What one camera draws this frame, worked out by the render world the same way for every backend.
struct CameraView {
    const Camera* camera = nullptr;
    Matrix4 view;
    Matrix4 projection;  // engine clip space
    Vector3 position;
    // Pixel rectangle of the target, from its lower left.
    int x = 0, y = 0, width = 1, height = 1;
    std::shared_ptr<Texture> target;  // none: the screen
    std::vector<const MeshRenderer*> renderers;
    std::vector<const ParticleEmitter*> emitters;
    std::vector<const TextMesh*> texts;
    std::vector<const Light*> lights;
    // The directional light with hard shadows, when the quality level allows them, and its
    // cascades, nearest first: each covers a sphere around a slice of the view from the camera
    // out, the near one small (crisp shadows close by), the last out to the shadow distance.
    const Light* shadowLight = nullptr;
    std::vector<ShadowCascade> shadowCascades;
    RenderSettings settings;
};

// A textured quad in screen pixels, origin at the top left, y down: the GUI and the UI draw these.
struct ScreenQuad {
    std::array<Vector2, 4> corners;  // top left, top right, bottom right, bottom left before any rotation
    std::array<Vector2, 4> uvs{Vector2{0, 1}, Vector2{1, 1}, Vector2{1, 0}, Vector2{0, 0}};
    Color color = Color::white;
    std::shared_ptr<Texture> texture;  // none: plain colour
};

// Draws what the render world hands it. The headless backend keeps a cleared colour per
// target and nothing else; the OpenGL backend draws.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // The screen is the rendering resolution; the window may be larger or smaller.
    virtual void BeginFrame(int screenWidth, int screenHeight, int windowWidth, int windowHeight) = 0;
    virtual void DrawCamera(const CameraView& view) = 0;
    virtual void DrawScreenQuads(std::span<const ScreenQuad> quads) = 0;
    // Copies screen pixels (from the lower left) into the texture; call after the frame is drawn.
    virtual void ReadScreen(int x, int y, int width, int height, Texture& into, int destinationX, int destinationY) = 0;
    // Puts the finished screen in the window, scaled to its size. Screen reads still see the
    // screen at the rendering resolution afterwards.
    virtual void ShowInWindow() {}
};
