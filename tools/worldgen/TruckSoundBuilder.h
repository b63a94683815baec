#pragma once

#include "tools/worldgen/ContentObject.h"

#include <string>

// The sound pieces of the truck and trailer templates: the engine-sound component with its clips
// and levels, and the start and stop sounds of the truck's own engine switch.
class TruckSoundBuilder {
public:
    // The wheels report slip as sliding speed in m/s: at this scale a locked slide at 80 km/h
    // skids at full volume.
    static constexpr double SlipVelocityScale = 5.0;

    // The road truck's, with its engine at `engine` (an object path under the root).
    static OrderedJson TruckSounds(const std::string& rootName, const std::string& engine);
    // A trailer has no engine: only its tyres, the wind and its crashes are heard.
    static OrderedJson TrailerSounds();
    // "EngineStart" and "EngineStop" under `sounds`, linked from the truck's `Vehicle`.
    static void AddEngineSwitchSounds(ContentObject& sounds, const std::string& soundsPath, OrderedJson& vehicle);
};
