#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"
#include "truck/Noise.h"

class SceneObject;

// A slow wobble of a fixed camera: a wide, slow swing with a small, quicker one on top, in the
// camera's vertical plane about where it stood at the start.
class CameraShake : public Component {
public:
    Ref<SceneObject> myTransform;
    Vector3 initPos;
    float bigRadius = 3;
    float bigSpeed = 0.5f;
    float smallRadius = 0.5f;
    float smallSpeed = 2;
    Noise noiseBigX; // made before the first frame
    Noise noiseBigY;
    Noise noiseSmallX;
    Noise noiseSmallY;

    void OnStart() override;
    void OnFrame() override;
};
