#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Color.h"
#include "platform/render/RenderSettings.h"

// Put in a scene, applies its settings to the renderer when it comes alive, so each scene
// brings its own fog, ambient light and skybox (none: the sky gradient).
class SceneSettings final : public Component {
public:
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;
    float fogStart = 0.0f;
    float fogEnd = 300.0f;
    Color ambientColor{0.2f, 0.2f, 0.2f, 1.0f};
    MaterialPtr skybox;

    void OnEnable() override;
};
