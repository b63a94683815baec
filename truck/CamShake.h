#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"

class SceneObject;

// Shakes a camera about the local position it had when enabled, for as long as the scene sets.
class CamShake : public Component {
public:
    Ref<SceneObject> camTransform; // what shakes; this object when not set
    float shakeDuration = 0;       // remaining shake, s
    float shakeAmount = 0.7f;      // shake radius, m
    float decreaseFactor = 1;      // shake decay per second
    Vector3 originalPos;

    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override;
};
