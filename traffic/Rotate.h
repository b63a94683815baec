#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Vector3.h"

// Turns its object steadily about an axis of its own, `rate` degrees a second per unit of axis.
class Rotate : public Component {
public:
    Vector3 axis = Vector3::up;
    float rate = 0;

    void OnFrame() override;
};
