#pragma once

#include "platform/engine/Component.h"

// A light that wavers like a flame, between 1.5 and 1.85, each one out of step with the others
// by its place in the world.
class LightFlicker : public Component {
public:
    void OnFrame() override;

    static float IntensityAt(float x, float y, float time);
};
