#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class Company;
class SceneObject;

// The spinning world marker of a warehouse or service point. Its spinning and the hide and
// re-show around a use of the point come with the HUD's work; the start-up links warehouses to
// their company.
class Point : public Component {
public:
    Ref<SceneObject> to_hide;  // the visible part
    Ref<SceneObject> rotable;  // the part that spins
    float last_update = 0;
    bool unhide = false;
    Ref<Company> company;      // the company of a warehouse point
};
