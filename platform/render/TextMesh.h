#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Texture.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Which point of the text stands at the object's origin.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// A line of text standing in the world (a number plate's letters): a quad in the object's x-y
// plane, read from its -z side, showing the text in its colour on a clear background. The picture
// of the letters is painted by whoever knows the font (the UI installs the painter) when a
// backend first draws it, and again only when the text or colour change; headless it stays state.
class TextMesh final : public Component {
public:
    using Painter = std::function<std::shared_ptr<Texture>(std::string_view text, Color color)>;

    std::string text;
    float characterSize = 0.1f; // the quad's height in the object's units; its width follows the text
    Color color = Color::white;
    TextAnchor anchor = TextAnchor::MiddleCenter;

    void OnEnable() override;
    void OnDisable() override;

    // The letters as painted for the current text and colour; none for an empty text or with no painter.
    const std::shared_ptr<Texture>& Picture() const;
    // The quad's corners in the object's frame, lower left, lower right, upper right, upper left,
    // for a picture of that width over height.
    std::array<Vector3, 4> LocalCorners(float aspect) const;

    // Returns the painter it replaces.
    static Painter SetPainter(Painter painter);

private:
    mutable std::shared_ptr<Texture> picture_;
    mutable std::string paintedText_;
    mutable Color paintedColor_;
    mutable bool painted_ = false;
};
