#pragma once

#include "platform/render/RenderBackend.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/DrawCommand.h"

#include <memory>
#include <vector>

namespace ui {

class UiFont;

// Draws a UI draw list over the cameras' pictures as screen quads, clipped on the CPU, text laid
// out with the UI font. Only a drawing backend gets quads; headless frames skip the work.
class UiRenderer final : public OverlayPass {
public:
    UiRenderer();
    ~UiRenderer() override;

    void SetSource(const DrawList* list) { list_ = list; }
    void DrawOverlay(RenderBackend& backend) override;

    // The quads a list comes to; text needs a font, without one it is left out.
    static void ToScreenQuads(const DrawList& list, const UiFont* font, std::vector<ScreenQuad>& out);

    // The UI font, baked the first time anything draws text; none when the font file is missing.
    const UiFont* Font();

private:

    const DrawList* list_ = nullptr;
    std::unique_ptr<UiFont> font_;
    bool fontTried_ = false;
    std::vector<ScreenQuad> quads_;
};

}  // namespace ui
