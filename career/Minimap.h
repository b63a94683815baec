#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class SceneObject;

// The minimap of a drive. Its route drawing comes with its own work; the start-up places the
// truck marker.
class Minimap : public Component {
public:
    Ref<SceneObject> gps_truck; // the truck marker

    // Steps the map to its next zoom level.
    void ChangeZoom();
};
