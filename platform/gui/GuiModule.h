#pragma once

#include "platform/engine/EngineModule.h"
#include "platform/gui/GuiFont.h"
#include "platform/math/Matrix4.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderWorld.h"

#include <memory>
#include <vector>

// The GUI pass of the current engine: collects what components draw in OnGui as screen quads and
// hands them to the renderer over the cameras' pictures. The quads of the last pass stay
// readable until the next one starts, for tests.
class GuiModule final : public EngineModule, public OverlayPass {
public:
    GuiModule();

    static GuiModule& Current();

    Matrix4 matrix;
    Color color = Color::white;

    void Add(ScreenQuad quad);
    // Corners in untransformed GUI pixels, in the order of ScreenQuad::corners.
    void AddTransformed(const Rect& rect, const std::shared_ptr<Texture>& texture, const Rect& texCoords, Color tint);
    const std::vector<ScreenQuad>& Quads() const { return quads_; }

    // Made on first use; none when no font can be loaded.
    const GuiFont* Font();

    void Render() override;
    void DrawOverlay(RenderBackend& backend) override;

private:
    std::vector<ScreenQuad> quads_;
    std::unique_ptr<GuiFont> font_;
    bool fontTried_ = false;
};
