// Builds the world's map scenes, detail layers, vehicle templates and world index from the
// tables in content/data, and the HUD's pictogram atlas, into a generated content folder that the
// game searches first.
//
//   worldgen <data dir> <output content dir> <stamp file> [hand-written gameplay scene [main menu scene]]
//
// Given the hand-written scene "Gameplay", it writes the final one with the career's cities added;
// given "MainMenu" too, the final menu with its truck on show and its place buttons, and its music.

#include "tools/worldgen/FlagPictureBuilder.h"
#include "tools/worldgen/GameplaySceneBuilder.h"
#include "tools/worldgen/HudAtlasBuilder.h"
#include "tools/worldgen/LinkMapBuilder.h"
#include "tools/worldgen/MainMenuSceneBuilder.h"
#include "tools/worldgen/MapTemplates.h"
#include "tools/worldgen/PlaceMapBuilder.h"
#include "tools/worldgen/RailwayCrossingBuilder.h"
#include "tools/worldgen/RemoteTemplateBuilder.h"
#include "tools/worldgen/RoadNavMeshBuilder.h"
#include "tools/worldgen/TrafficTemplateBuilder.h"
#include "tools/worldgen/TrailerPictureBuilder.h"
#include "tools/worldgen/TruckSounds.h"
#include "tools/worldgen/RoadsideProps.h"
#include "tools/worldgen/TuningPartBuilder.h"
#include "tools/worldgen/VehicleTemplateBuilder.h"
#include "tools/worldgen/WiperPieces.h"
#include "tools/worldgen/WorldIndexBuilder.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace fs = std::filesystem;

namespace {

bool WriteJson(const fs::path& file, const OrderedJson& json)
{
    // The result isn't looked at because a folder that couldn't be made shows up below as a file
    // that can't be opened.
    std::error_code ignored;
    fs::create_directories(file.parent_path(), ignored);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << json.dump() << '\n';
    // A failed open puts the stream in its fail state and the output after it does nothing, so
    // this one test covers the open as well.
    if (!out) {
        std::cerr << "worldgen: " << file.string() << ": can't be written\n";
        return false;
    }
    return true;
}

// Writes a map as a pair of scenes, the main one and the detail one with "_A" added to its name,
// after its template list. The first failure ends it, and files already written stay on disk.
bool WriteMap(const fs::path& scenes, const MapScenes& map)
{
    std::string error;
    // The resources folder is found as a sibling of the scenes folder, so the scenes path must not
    // end in a separator: parent_path would then only strip that.
    if (!MapTemplates::WriteList(scenes.parent_path() / "resources", map.path, map.templates, error)) {
        std::cerr << "worldgen: " << error << '\n';
        return false;
    }
    // One chosen map is also written to the Bench folder, as a second pair with the pieces put in
    // place; its normal pair still follows below.
    if (map.path == MapTemplates::WholeVariantMap &&
        (!WriteJson(scenes / "Bench" / (map.path + ".json"), MapTemplates::WithPiecesInPlace(map.main)) ||
         !WriteJson(scenes / "Bench" / (map.path + "_A.json"), MapTemplates::WithPiecesInPlace(map.detail)))) {
        return false;
    }
    return WriteJson(scenes / "Maps" / (map.path + ".json"), map.main) &&
           WriteJson(scenes / "Maps" / (map.path + "_A.json"), map.detail);
}

// Works with any builder that has a const Build taking the source, the scene to fill and an error
// string.
template <class Builder>
bool WriteFinalScene(const fs::path& handWritten, const fs::path& scenes, const Builder& builder)
{
    std::ifstream in(handWritten, std::ios::binary);
    // An unopened file gives null and malformed text a discarded value. Neither is an object, so
    // the next test catches both, along with valid JSON of another kind.
    OrderedJson source = in ? OrderedJson::parse(in, nullptr, false) : OrderedJson(nullptr);
    if (!source.is_object()) {
        std::cerr << "worldgen: " << handWritten.string() << ": can't be read as JSON\n";
        return false;
    }
    OrderedJson scene;
    std::string error;
    if (!builder.Build(source, scene, error)) {
        std::cerr << "worldgen: " << handWritten.string() << ": " << error << '\n';
        return false;
    }
    // The result keeps the hand-written file's name, so that file must lie outside the output
    // scenes folder or it would be overwritten.
    return WriteJson(scenes / handWritten.filename(), scene);
}

} // namespace

// Runs the steps in order and stops at the first failure. The exit code is 2 for a wrong argument
// count, 1 for a failed step and 0 when all is done. Output from steps before a failure isn't
// removed.
int main(int argc, char** argv)
{
    // The count includes the program's name: 4 is the three required paths alone, 5 adds the
    // gameplay scene and 6 the main menu scene.
    if (argc < 4 || argc > 6) {
        std::cerr << "usage: worldgen <data dir> <output content dir> <stamp file> [gameplay scene [main menu scene]]\n";
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    const fs::path dataDir = argv[1];
    const fs::path out = argv[2];

    WorldTables tables;
    std::string error;
    if (!tables.Load(dataDir, error)) {
        std::cerr << "worldgen: " << error << '\n';
        return 1;
    }
    WorldGraph graph(tables);
    // Must pass before the builders below use the graph, since they rely on the consistency it
    // checks.
    if (!graph.Check(error)) {
        std::cerr << "worldgen: " << error << '\n';
        return 1;
    }

    const fs::path scenes = out / "scenes";
    const fs::path resources = out / "resources";
    size_t objects = 0;
    // Both map loops pass this one network to their builders, and the navigation mesh is built
    // from its quads near the end. It must therefore outlive both loops, and the mesh can't be
    // built before them.
    RoadNetwork network;
    PlaceMapBuilder places(tables, graph);
    for (size_t i = 0; i < tables.cities.size(); ++i) {
        MapScenes map = places.Build(static_cast<int>(i), network);
        // Checked before writing, because an empty path would produce files named just ".json" and
        // "_A.json". Places are built by their row index, which the message gives as the map id.
        if (map.path.empty()) {
            std::cerr << "worldgen: cities.json: " << tables.cities[i].name << ": map id " << i << " has no scene path\n";
            return 1;
        }
        objects += map.objectCount;
        if (!WriteMap(scenes, map)) return 1;
    }
    LinkMapBuilder links(tables, graph);
    for (size_t l = 0; l < tables.links.size(); ++l) {
        MapScenes map = links.Build(static_cast<int>(l), network);
        objects += map.objectCount;
        if (!WriteMap(scenes, map)) return 1;
    }

    using Use = VehicleTemplateBuilder::TruckUse;
    // Each truck is written three times under one file name, with the folder telling the uses
    // apart.
    for (const TruckRow& truck : tables.trucks) {
        const std::string name = "truck" + std::to_string(truck.id) + ".json";
        if (!WriteJson(resources / "Trucks" / name, VehicleTemplateBuilder::Truck(truck, Use::Road).ToJson()) ||
            !WriteJson(resources / "Trucks_Garage" / name, VehicleTemplateBuilder::Truck(truck, Use::Garage).ToJson()) ||
            !WriteJson(resources / "Trucks_Multiplayer" / name, VehicleTemplateBuilder::Truck(truck, Use::Multiplayer).ToJson())) {
            return 1;
        }
    }
    for (const TrailerRow& trailer : tables.trailers) {
        if (!WriteJson(resources / "Trailers" / ("trailer" + std::to_string(trailer.id) + ".json"),
                       VehicleTemplateBuilder::Trailer(trailer).ToJson()) ||
            !WriteJson(resources / "Trailers_Multiplayer" / ("trailer" + std::to_string(trailer.id) + ".json"),
                       RemoteTemplateBuilder::Trailer(VehicleTemplateBuilder::Trailer(trailer).ToJson(), trailer.axles))) {
            return 1;
        }
    }

    for (const auto& [path, traffic] : TrafficTemplateBuilder::All()) {
        if (!WriteJson(resources / (path + ".json"), traffic.ToJson())) return 1;
    }

    if (!TrailerPictureBuilder::WriteAll(tables.trailers, resources, error)) {
        std::cerr << "worldgen: " << error << '\n';
        return 1;
    }
    if (!TruckSounds::WriteAll(resources, error) || !RoadsideProps::WriteAll(resources, error) ||
        !RailwayCrossingBuilder::WriteSounds(resources, error) || !WiperPieces::WriteAll(resources, error)) {
        std::cerr << "worldgen: " << error << '\n';
        return 1;
    }
    // The catalogue is tested before it is dereferenced, and it stays in scope because the
    // gameplay scene's builder needs it further down.
    const std::optional<TuningCatalogue> catalogue = TuningCatalogue::Read(dataDir / "tuning.json", error);
    if (!catalogue || !TuningPartBuilder::WriteAll(*catalogue, resources, error) || !FlagPictureBuilder::WriteAll(resources, error) ||
        !RemoteTemplateBuilder::WriteAll(*catalogue, resources, error)) {
        std::cerr << "worldgen: " << error << '\n';
        return 1;
    }
    if (!MapTemplates::WriteAll(resources, error) || !HudAtlasBuilder::Write(resources, error)) {
        std::cerr << "worldgen: " << error << '\n';
        return 1;
    }

    WorldIndexBuilder index(tables, graph);
    // This also creates the World folder under resources, which the navigation mesh below is
    // written into without creating it.
    if (!WriteJson(out / "data" / "world.json", index.WorldData()) ||
        !WriteJson(resources / "World" / "Cities.json", index.CitiesTemplate().ToJson()) ||
        !WriteJson(resources / "World" / "RoadNodes.json", index.RoadNodesTemplate().ToJson())) {
        return 1;
    }

    if (argc >= 5 && !WriteFinalScene(argv[4], scenes, GameplaySceneBuilder(tables, graph, *catalogue))) return 1;
    // The menu's music is written only when a main menu scene is given, and after the scene
    // itself.
    if (argc == 6) {
        if (!WriteFinalScene(argv[5], scenes, MainMenuSceneBuilder(tables))) return 1;
        if (!MenuMusic::Write(resources, error)) {
            std::cerr << "worldgen: " << error << '\n';
            return 1;
        }
    }

    std::vector<unsigned char> navMesh;
    if (!RoadNavMeshBuilder().Build(network.Quads(), navMesh, error)) {
        std::cerr << "worldgen: " << error << '\n';
        return 1;
    }
    {
        // The inner block closes the mesh file before the stamp is written.
        std::ofstream nav(resources / "World" / "RoadNavMesh.bin", std::ios::binary | std::ios::trunc);
        nav.write(reinterpret_cast<const char*>(navMesh.data()), static_cast<std::streamsize>(navMesh.size()));
        if (!nav) {
            std::cerr << "worldgen: World/RoadNavMesh.bin: can't be written\n";
            return 1;
        }
    }

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Written last, since every failure above returns first: a failed run leaves an earlier stamp
    // as it was, and a new one appears only after all the steps have passed.
    std::ofstream stamp(argv[3], std::ios::trunc);
    stamp << "maps " << tables.cities.size() + tables.links.size() << ", objects " << objects << '\n';
    // The mesh size is an integer division and rounds down, so 2500 bytes are shown as 2 KiB.
    std::cout << "worldgen: " << tables.cities.size() + tables.links.size() << " maps, " << objects << " objects, "
              << tables.trucks.size() << " trucks, " << tables.trailers.size() << " trailers, navigation mesh of " << navMesh.size() / 1024 << " KiB in " << seconds << " s\n";
    return 0;
}
