#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Event.h"
#include "platform/ui/Sprite.h"

namespace ui {

// A value from 0 to 1 shown as the fill of a foreground sprite. The value may be written
// directly; each late frame clamps it, fills the sprite and announces a change.
class ProgressBar : public Component {
public:
    float value = 1;
    Ref<Sprite> foreground;

    Event onChange;

    void SetValue(float newValue);
    void OnLateFrame() override;

private:
    float announced_ = -1;
};

}  // namespace ui
