#pragma once

#include "platform/engine/Component.h"

// A flat picture that keeps facing the main camera, turning about the vertical axis only.
class lookatcamera : public Component {
public:
    void OnFrame() override;
};
