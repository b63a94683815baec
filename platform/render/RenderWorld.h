#pragma once

#include "platform/engine/EngineModule.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSettings.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Camera;
class Light;
class MeshRenderer;
class ParticleEmitter;
class ScreenModule;
class TextMesh;

// Something drawn over the cameras' pictures each frame (the GUI pass, the UI).
class OverlayPass {
public:
    virtual ~OverlayPass() = default;
    virtual void DrawOverlay(RenderBackend& backend) = 0;
};

// The renderer of the current engine: the enabled cameras, lights and renderers, the scene's
// look, the quality level and the backend that draws them. Draws in the Render step, overlays
// after the GUI pass, and serves screen reads until the screen presents at the end of the frame.
class RenderWorld final : public EngineModule {
public:
    RenderWorld();
    ~RenderWorld() override;

    static RenderWorld& Current();

    void Add(Camera& camera);
    void Remove(Camera& camera);
    void Add(Light& light);
    void Remove(Light& light);
    void Add(MeshRenderer& renderer);
    void Remove(MeshRenderer& renderer);
    void Add(ParticleEmitter& emitter);
    void Remove(ParticleEmitter& emitter);
    void Add(TextMesh& text);
    void Remove(TextMesh& text);
    // Overlay passes live as long as the engine, like the modules that own them. Higher layers draw
    // later, on top; passes of one layer keep the order they were added in.
    static constexpr int UiOverlayLayer = 0;
    static constexpr int GuiOverlayLayer = 10; // the immediate-mode GUI draws over the retained UI
    void AddOverlay(OverlayPass& pass, int layer);

    const std::vector<Camera*>& Cameras() const { return cameras_; }
    const std::vector<Light*>& Lights() const { return lights_; }
    const std::vector<MeshRenderer*>& Renderers() const { return renderers_; }
    const std::vector<ParticleEmitter*>& Emitters() const { return emitters_; }

    // Cameras on active objects that are enabled, in drawing order (depth, then age).
    std::vector<Camera*> CamerasInOrder() const;
    // What the camera would draw now: layers, cull distances and the view volume applied.
    CameraView BuildView(const Camera& camera) const;
    // The views drawn in the last frame, in order; the pointers in them are for comparing only
    // once the frame is over (what they point at may have been destroyed since).
    const std::vector<CameraView>& LastFrameViews() const { return lastViews_; }

    // How far the crisp near shadow cascade reaches from the camera: past a truck seen from the
    // exterior orbit and the shadow it throws.
    static constexpr float NearShadowReach = 30.0f;

    RenderSettings settings;
    QualityState quality;

    void ReadScreen(int x, int y, int width, int height, Texture& into, int destinationX, int destinationY);
    void CaptureToFileAfterGui(std::string path) { pendingCaptures_.push_back(std::move(path)); }

    RenderBackend& Backend();
    // True when the backend draws with OpenGL.
    bool DrawsWithGl()
    {
        EnsureBackend();
        return drawsWithGl_;
    }

    void Render() override;
    void AfterGui() override;

private:
    void EnsureBackend();
    void AddShadows(const Camera& camera, CameraView& view) const;
    static ShadowCascade CascadeOver(const Camera& camera, float reach);
    void WriteCaptures();

    ScreenModule& screen_;
    std::unique_ptr<RenderBackend> backend_;
    uint64_t backendForScreen_ = 0;
    bool drawsWithGl_ = false;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<ParticleEmitter*> emitters_;
    std::vector<TextMesh*> texts_;
    std::vector<std::pair<int, OverlayPass*>> overlays_;
    std::vector<CameraView> lastViews_;
    std::vector<std::string> pendingCaptures_;
};
