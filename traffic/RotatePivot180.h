#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Quaternion.h"

// Turns its mesh half a turn about the vertical axis in place, for a model made facing backwards.
class RotatePivot180 : public Component {
public:
    Quaternion Rotation;

    void OnCreate() override;
};
