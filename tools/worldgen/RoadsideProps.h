#pragma once

#include "tools/worldgen/ContentObject.h"

#include <filesystem>
#include <string>
#include <vector>

// The living roadside: the police check's officer (a small ragdoll that walks and checks), the
// street lamps' halos, the police car's beacon, the birds of the city parks, and the storm's
// lightning and thunder under the gameplay scene's rain.
class RoadsideProps {
public:
    static constexpr int PoliceLayer = 23;
    static constexpr double WalkSpeed = 2.2; // m/s: the walk to a truck at the check takes a few seconds
    static constexpr int ThunderVariants = 3;
    static constexpr const char* BirdsTemplate = "Props/Birds";
    static constexpr double FlightSeconds = 8;

    // The officer at `at` under `parent` (whose scene path is `parentPath`), and his zone, the
    // street round him, reaching `zoneCentre` (relative to him) over `zoneSize`.
    static ContentObject& Policeman(ContentObject& parent, const std::string& parentPath, Vec3 at, Vec2 zoneCentre,
                                    Vec3 zoneSize);
    // A halo under a street lamp's head, switched by the hour.
    static void LightStreetLamp(ContentObject& lamp, double height);
    // The rotating beacon on the roof of a police car `roofHeight` tall standing at `at`.
    static ContentObject& Beacon(ContentObject& parent, const std::string& parentPath, Vec2 at, double roofHeight);
    // The spot in a park from which flocks fly up.
    static ContentObject& ParkBirds(ContentObject& parent, Vec2 at);

    // A flock of a few birds that flies up and away once.
    static ContentObject Birds();
    static std::vector<float> Thunder(int variant);
    // Lightning under the hand-written scene's "Rain"; false, with the reason, when there is none.
    static bool AddLightning(OrderedJson& scene, std::string& error);

    // The birds' template and the thunder sounds under the resources folder.
    static bool WriteAll(const std::filesystem::path& resources, std::string& error);
};
