#pragma once

#include "platform/engine/Object.h"
#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/render/Texture.h"
#include "platform/ui/PixelRect.h"
#include "platform/ui/TextAlignment.h"
#include "platform/ui/TextSpan.h"

#include <memory>
#include <vector>

namespace ui {

enum class DrawKind { Rectangle, Text };

// One thing the UI draws this frame, in screen pixels (origin top left), already in depth order
// in its list. A renderer draws only what lies inside the clip rectangle.
struct DrawCommand {
    DrawKind kind = DrawKind::Rectangle;
    PixelRect rect;
    PixelRect clip;
    Color color = Color::white;  // final: tint, alpha and the panels' alpha applied
    ObjectId source;             // the widget that asked for it

    // Rectangle: the texture's part in normalised coordinates from its lower left; no texture
    // fills with the colour.
    std::shared_ptr<Texture> texture;
    Rect uv{0, 0, 1, 1};

    // Text: the runs of one colour each (the colour already holds the final alpha), laid out from
    // the rectangle's corner the alignment names, lines fontSize + lineSpacing apart. A renderer
    // that wraps counts maxLines after wrapping.
    std::vector<TextSpan> spans;
    int fontSize = 20;
    int lineSpacing = 0;
    int maxLines = 0;  // 0: all
    bool wrap = false;  // break lines between words to fit the rectangle's width
    TextAlignment alignment = TextAlignment::TopLeft;
};

using DrawList = std::vector<DrawCommand>;

}  // namespace ui
