#pragma once

namespace ui {

// Where a label's lines sit in its rectangle.
enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// Shares of the free room left of and above the text: 0, 0.5 or 1.
float HorizontalShare(TextAlignment alignment);
float VerticalShare(TextAlignment alignment);

}  // namespace ui
