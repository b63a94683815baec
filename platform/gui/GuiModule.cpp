/*
 * Holds the matrix, colour and quads of one GUI pass and offers itself to the renderer as an
 * overlay. Render resets that state, draw calls then append quads, and DrawOverlay passes the list
 * to the backend without emptying it.
 */
#include "platform/gui/GuiModule.h"

#include "platform/engine/Engine.h"

// The renderer is made first, so it outlives this pass that it keeps a pointer to.
GuiModule::GuiModule() { Engine::Current().Module<RenderWorld>().AddOverlay(*this, RenderWorld::GuiOverlayLayer); }

GuiModule& GuiModule::Current() { return Engine::Current().Module<GuiModule>(); }

// Takes corners as already placed; the matrix is not applied.
void GuiModule::Add(ScreenQuad quad) { quads_.push_back(std::move(quad)); }

void GuiModule::AddTransformed(const Rect& rect, const std::shared_ptr<Texture>& texture, const Rect& texCoords, Color tint)
{
    ScreenQuad quad;
    const Vector2 corners[4] = {{rect.x, rect.y}, {rect.x + rect.width, rect.y}, {rect.x + rect.width, rect.y + rect.height},
                                {rect.x, rect.y + rect.height}};
    for (size_t i = 0; i < 4; ++i) {
        const Vector3 placed = matrix.MultiplyPoint3x4({corners[i].x, corners[i].y, 0.0f});
        quad.corners[i] = {placed.x, placed.y};
    }
    const float u0 = texCoords.x, u1 = texCoords.x + texCoords.width;
    const float v0 = texCoords.y, v1 = texCoords.y + texCoords.height;
    // Follows the corner order, starting at the top left. The top corners get the larger v because
    // v grows upward while y grows downward.
    quad.uvs = {Vector2{u0, v1}, Vector2{u1, v1}, Vector2{u1, v0}, Vector2{u0, v0}};
    quad.color = tint;
    quad.texture = texture;
    quads_.push_back(std::move(quad));
}

const GuiFont* GuiModule::Font()
{
    if (!fontTried_) {
        font_ = GuiFont::Load(GuiFont::DefaultFontFile());
        // Set after a failed load too, so a missing font is tried and logged once instead of at
        // each label.
        fontTried_ = true;
    }
    return font_.get();
}

// Runs before the components' GUI pass: each pass starts untransformed, untinted and empty.
void GuiModule::Render()
{
    matrix = Matrix4::Identity();
    color = Color::white;
    quads_.clear();
}

void GuiModule::DrawOverlay(RenderBackend& backend) { backend.DrawScreenQuads(quads_); }
