#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <vector>

class MeshRenderer;
class SceneObject;

// Hides an object's renderers while anything is inside its trigger zone (a tunnel's outside
// walls, say, hidden while the truck drives through).
class DisableObjects : public Component {
public:
    Ref<SceneObject> theObject;
    std::vector<Ref<MeshRenderer>> renders;

    void OnCreate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void Show(bool shown);

    // Bodies inside: a truck leaving ahead of its trailer leaves it hidden.
    int inside_ = 0;
};
