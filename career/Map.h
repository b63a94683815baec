#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <string>
#include <vector>

class SceneObject;

// The descriptor on the root of every map scene (an object tagged "Map"): where drives start and
// enter, and the map's traffic routes. Content fills it; the game only reads it.
class Map : public Component {
public:
    std::string id; // set in the editor for people; the game goes by the loaded scene instead
    // Where a fresh drive and every online drive start on this map.
    Ref<SceneObject> init_spawn;
    // Indexed by SwitchMap::enter_spawn_id of the map one comes from; entry 0 is also the rescue point.
    std::vector<Ref<SceneObject>> enter_spawn_points;
    // The route objects, one traffic spawner each; each carries its route's waypoint settings.
    std::vector<Ref<SceneObject>> waypoints;
};
