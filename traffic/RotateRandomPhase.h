#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Vector3.h"

// Turns its object at `speed` degrees a second about its own axes, each copy starting at a
// random point of its turn so that a row of them never moves in step.
class RotateRandomPhase : public Component {
public:
    Vector3 speed;

    void OnStart() override;
    void OnFrame() override;
};
