#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"

class SceneObject;

// The minimap of a drive. Its route drawing comes with its own work; the start-up places the
// truck marker.
class Minimap : public Component {
public:
    Ref<SceneObject> gps_truck; // the truck marker

    // Routes from the truck to the job's destination; the pause map draws its own copy.
    void NewDestination(Vector3 minimapTarget, Vector3 unloadPoint, bool pauseMap);
    void DestroyLine();
    void SetTrailerPickupPos(float x, float y, float z);
    // Steps the map to its next zoom level.
    void ChangeZoom();
};
