/*
 * Wraps a map's root object as a scene and builds the component that refers to its spawn points
 * and routes by name path.
 */
#include "tools/worldgen/MapScenes.h"

OrderedJson SceneFile(const ContentObject& root)
{
    OrderedJson scene;
    scene["objects"] = OrderedJson::array({root.ToJson()});
    return scene;
}

OrderedJson MapDescriptor(const std::string& mapId, size_t entryCount, size_t routeCount)
{
    OrderedJson entries = OrderedJson::array();
    // Numbering starts at 0, so a count of 2 names Entry0 and Entry1. The counts must match the
    // children the map really has; nothing here checks them.
    for (size_t k = 0; k < entryCount; ++k) entries.push_back(Components::Ref("Map/Entries/Entry" + std::to_string(k)));
    OrderedJson routes = OrderedJson::array();
    for (size_t r = 0; r < routeCount; ++r) routes.push_back(Components::Ref("Map/Routes/Route" + std::to_string(r)));
    OrderedJson descriptor;
    descriptor["type"] = "Map";
    descriptor["id"] = mapId;
    descriptor["init_spawn"] = Components::Ref("Map/Start");
    descriptor["enter_spawn_points"] = std::move(entries);
    descriptor["waypoints"] = std::move(routes);
    return descriptor;
}
