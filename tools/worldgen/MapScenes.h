#pragma once

#include "tools/worldgen/ContentObject.h"

#include <string>
#include <vector>

// The two scenes of one map: "Maps/<path>" and its detail layer "Maps/<path>_A".
struct MapScenes {
    std::string mapId;
    std::string path; // under "Maps/"
    OrderedJson main;
    OrderedJson detail;
    size_t objectCount = 0;
    std::vector<std::string> templates; // the entries of its map list, in first-use order
};

// Wraps root objects into a scene file.
OrderedJson SceneFile(const ContentObject& root);

// The Map component of a root named "Map" whose "Start", "Entries/Entry<k>" and
// "Routes/Route<k>" children it refers to.
OrderedJson MapDescriptor(const std::string& mapId, size_t entryCount, size_t routeCount);
