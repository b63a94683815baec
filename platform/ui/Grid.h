#pragma once

#include "platform/engine/Component.h"

namespace ui {

enum class GridArrangement { Rows, Columns };

// Lays its children out in cells, in child order: Rows fills a row of maxPerLine cells and goes
// on below, Columns fills a column and goes on to the right (maxPerLine 0: one line for all).
// Cell (0, 0) sits at the children's anchor; the next cells go right and down. It lays out when
// it starts, when asked, and at the late frame after repositionNow is set.
class Grid : public Component {
public:
    int cellWidth = 100;
    int cellHeight = 100;
    int maxPerLine = 0;
    GridArrangement arrangement = GridArrangement::Rows;
    bool skipInactive = true;
    bool repositionNow = false;

    void Reposition();

    void OnStart() override { Reposition(); }
    void OnLateFrame() override;
};

}  // namespace ui
