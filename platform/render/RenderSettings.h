#pragma once

#include "platform/math/Color.h"

enum class FogMode { Linear, Exponential, ExponentialSquared };

// The look of the world shared by every camera: fog and the ambient light.
struct RenderSettings {
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;
    float fogStart = 0.0f;
    float fogEnd = 300.0f;
    Color ambientColor{0.2f, 0.2f, 0.2f, 1.0f};

    // How much of a surface's colour survives at a distance: 1 near, toward 0 deep in the fog.
    float FogFactor(float distance) const;

    // The settings of the current engine's renderer.
    static RenderSettings& Current();
};
