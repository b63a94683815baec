#pragma once

#include "menus/TuningPart.h"

namespace ui {
class Picture;
}

// A small- or big-flag option button; the pause menu makes one per flag when it starts.
class TuningPartFlag : public TuningPart {
public:
    Ref<ui::Picture> flag_texture; // shows the flag's picture

    void UpdateValue();
};
