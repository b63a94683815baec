#pragma once

#include "tools/worldgen/ContentObject.h"
#include "tools/worldgen/WorldGraph.h"
#include "truck/TuningCatalogue.h"

#include <string>

// The final scene "Gameplay": the hand-written scene (its controller "Main", HUD and garage) with
// the career world added, a root "Cities" holding one City per numeric map and its Company
// objects, which the controller's `cities` list names in map id order, a root "RoadNodes" with the
// road nodes, which the minimap's `map_transform` names, and the garage's upgrade panel with the
// catalogue's option buttons.
class GameplaySceneBuilder {
public:
    GameplaySceneBuilder(const WorldTables& tables, const WorldGraph& graph, const TuningCatalogue& catalogue)
        : tables_(tables), graph_(graph), catalogue_(catalogue)
    {
    }

    // False, with the reason, when the hand-written scene has no root "Main" with a MainGameplay.
    bool Build(const OrderedJson& handWritten, OrderedJson& scene, std::string& error) const;
    ContentObject Cities() const;

    static constexpr const char* ControllerName = "Main";
    static constexpr const char* MinimapName = "Minimap";
    static constexpr const char* RoadNodesName = "RoadNodes";

private:
    const WorldTables& tables_;
    const WorldGraph& graph_;
    const TuningCatalogue& catalogue_;
};
