/*
 * Places child objects in cells by their running index, overwriting local x and y and keeping z.
 */
#include "platform/ui/Grid.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"

namespace ui {

void Grid::Reposition()
{
    int index = 0;
    for (const auto& child : Owner().Children()) {
        if (skipInactive && !child->ActiveSelf()) continue;
        const int along = maxPerLine > 0 ? index % maxPerLine : index;
        const int line = maxPerLine > 0 ? index / maxPerLine : 0;
        const int column = arrangement == GridArrangement::Rows ? along : line;
        const int row = arrangement == GridArrangement::Rows ? line : along;
        Transform& placed = child->transform();
        // Local positions count y upwards, so rows below have a lower y.
        placed.SetLocalPosition({static_cast<float>(column * cellWidth), static_cast<float>(-row * cellHeight),
                                 placed.LocalPosition().z});
        // Counts only the children that were placed, so a skipped one leaves no gap.
        ++index;
    }
}

void Grid::OnLateFrame()
{
    if (!repositionNow) return;
    repositionNow = false;
    Reposition();
}

}  // namespace ui

REGISTER_ENUM(ui::GridArrangement, {"Rows", 0}, {"Columns", 1})
REGISTER_COMPONENT(ui::Grid, FIELD(cellWidth), FIELD(cellHeight), FIELD(maxPerLine), FIELD(arrangement), FIELD(skipInactive),
                   FIELD(repositionNow))
