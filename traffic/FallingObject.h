#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class RigidBody;

// A roadside object that stands still until a vehicle's body (layer 8) knocks it over.
class FallingObject : public Component {
public:
    static constexpr int KnockingLayer = 8;

    Ref<RigidBody> rigidbody;

    void OnCreate() override;
    void OnContactEnter(const Contact& contact) override;
};
