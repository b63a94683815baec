#pragma once

#include "platform/engine/Ref.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>
#include <string_view>

namespace ui {

class UiFont;

// A label drawn on a surface in the world instead of on the screen (a truck's number plate): its
// text, in the label's colour on the background colour, is painted into a picture of its own that
// becomes the main texture of the target renderer's material. The picture is painted again only
// when the text, the colours or the target change; with no target the label shows nowhere.
class WorldLabel final : public Label {
public:
    // Dark letters, as on a plate.
    WorldLabel() { color = Color(0.08f, 0.08f, 0.1f); }

    Ref<MeshRenderer> target;
    Color background = Color::white;
    int pictureWidth = 256;
    int pictureHeight = 72;

    // The picture last painted; none before the first.
    const std::shared_ptr<Texture>& Picture() const { return picture_; }

    void OnLateFrame() override;
    void AppendDrawCommands(DrawList& /*out*/) const override {}

private:
    std::shared_ptr<Texture> picture_;
    Ref<MeshRenderer> paintedTarget_;
    std::string paintedText_;
    Color paintedColor_;
    Color paintedBackground_;
};

// Fills the picture with the background and writes the text on one line across its middle, as
// large as fits (at most two thirds of its height). Inline colour codes colour their runs; line
// breaks become spaces. A fully transparent background leaves the picture clear around the letters.
void PaintText(Texture& picture, const UiFont& font, std::string_view text, Color textColor, Color background);
// The width over the height of a picture that PaintText fills with the text just as much across as up.
float TextAspect(const UiFont& font, std::string_view text);

}  // namespace ui
