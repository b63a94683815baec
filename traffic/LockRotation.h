#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Quaternion.h"

// Keeps the world rotation it was made with, whatever its parent does (a sign that stays upright
// on a swaying holder).
class LockRotation : public Component {
public:
    Quaternion rotation;

    void OnCreate() override;
    void OnLateFrame() override;
};
