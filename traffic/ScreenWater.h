#pragma once

#include "platform/engine/Component.h"
#include "platform/render/Texture.h"

#include <memory>

// A wet-lens effect for a camera. The renderer draws no full-screen image effects, so it
// switches itself off as it does on a device without them.
class ScreenWater : public Component {
public:
    std::shared_ptr<Texture> WetScreen, WaterFlows, WaterMask;
    float Speed = 0.5f;
    float Intens = 0.5f;

    void OnStart() override;
};
