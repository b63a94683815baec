#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Material.h"

enum class FogMode { Linear, Exponential, ExponentialSquared };

// The look of the world shared by every camera: fog, the ambient light, and the sky that cameras
// clearing with the sky draw behind the world.
struct RenderSettings {
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;
    float fogStart = 0.0f;
    float fogEnd = 300.0f;
    Color ambientColor{0.2f, 0.2f, 0.2f, 1.0f};

    // The sky: a gradient from the horizon up to the zenith, and a glow around the sun.
    Color skyHorizonColor{0.62f, 0.76f, 0.92f, 1.0f};
    Color skyZenithColor{0.2f, 0.42f, 0.8f, 1.0f};
    // Toward the sun, unit length; the glow is drawn only while the sun is above the horizon.
    Vector3 sunDirection{0.0f, 0.7f, -0.7f};
    Color sunGlowColor = Color::black;
    // A scene's own sky: when set, its colour is the zenith's and its "_HorizonColor" the
    // horizon's, in place of the two above (which the sky controller keeps writing).
    MaterialPtr skybox;

    Color SkyHorizon() const { return skybox ? skybox->GetColor("_HorizonColor") : skyHorizonColor; }
    Color SkyZenith() const { return skybox ? skybox->color : skyZenithColor; }

    // How much of a surface's colour survives at a distance: 1 near, toward 0 deep in the fog.
    float FogFactor(float distance) const;

    // The settings of the current engine's renderer.
    static RenderSettings& Current();
};
