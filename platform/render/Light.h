#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Color.h"

#include <vector>

enum class LightType { Directional, Point };
enum class ShadowMode { None, Hard };

// A directional light shines along its object's forward axis; a point light falls off to zero
// at its range.
class Light final : public Component {
public:
    LightType lightType = LightType::Directional;  // not "type": content files name the component with that key
    Color color = Color::white;
    float intensity = 1.0f;
    float range = 10.0f;
    ShadowMode shadows = ShadowMode::None;

    void OnEnable() override;
    void OnDisable() override;

    static std::vector<Light*> AllEnabled();
};
