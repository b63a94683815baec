#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class SceneObject;

// Water drawn in detail while anything is near (inside the trigger zone), and as a cheap far
// surface otherwise: exactly one of the two renderers is on.
class ShowOnlyOneWaterObject : public Component {
public:
    Ref<SceneObject> nearWaterObject;
    Ref<SceneObject> farWaterObject;
    bool near = false;

    void OnCreate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void Apply();

    int inside_ = 0; // bodies inside
};
