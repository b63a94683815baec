#pragma once

#include "platform/engine/Component.h"

// Scrolls its renderer's material (water, a billboard's light band) through "_EnvTimer".
class SetScrollSpeed : public Component {
public:
    bool flipDirection = false;
    float speed = 0;
    float timer = 0;

    void OnFrame() override;
};
