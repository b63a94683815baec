// The world's text meshes are painted with the UI's font, as the world labels are.
#include "platform/render/TextMesh.h"
#include "platform/ui/UiFont.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/WorldLabel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int PictureHeight = 64;
constexpr int MostPictureWidth = 2048;

// Gives null while the UI has no font.
std::shared_ptr<Texture> PaintTextMesh(std::string_view text, Color color)
{
    const ui::UiFont* font = ui::UiSystem::Current().Renderer().Font();
    if (!font) return nullptr;
    // At least 1 pixel, so that a text without width still gets a texture. An aspect of 40 asks
    // for 2560 pixels and gets 2048.
    const int width = std::clamp(static_cast<int>(std::ceil(PictureHeight * ui::TextAspect(*font, text))), 1, MostPictureWidth);
    std::shared_ptr<Texture> picture = Texture::Create(width, PictureHeight);
    picture->wrap = TextureWrap::Clamp;
    picture->name = "text mesh";
    ui::PaintText(*picture, *font, text, color, Color::clear);
    picture->Apply();
    return picture;
}

// The initialiser runs with the program's static initialisation, which installs the painter
// without a call from elsewhere.
[[maybe_unused]] const bool painterInstalled = [] {
    TextMesh::SetPainter(PaintTextMesh);
    return true;
}();

} // namespace
