/*
 * Reads the alignment's number as a cell in a grid of three columns, so both functions depend on
 * the enum's order.
 */
#include "platform/ui/TextAlignment.h"

#include "platform/engine/Field.h"

namespace ui {

float HorizontalShare(TextAlignment alignment) { return static_cast<float>(static_cast<int>(alignment) % 3) * 0.5f; }

// BottomLeft is 6: 6 / 3 = 2 gives 1 here, and 6 % 3 = 0 gives 0 across.
float VerticalShare(TextAlignment alignment) { return static_cast<float>(static_cast<int>(alignment) / 3) * 0.5f; }

}  // namespace ui

REGISTER_ENUM(ui::TextAlignment, {"TopLeft", 0}, {"Top", 1}, {"TopRight", 2}, {"Left", 3}, {"Center", 4}, {"Right", 5},
              {"BottomLeft", 6}, {"Bottom", 7}, {"BottomRight", 8})
