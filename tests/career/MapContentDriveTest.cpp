// The map content of a drive on the game's own maps: the heavy pieces stand where the maps hold
// their placeholders, at the start and after every switch, and they stop what runs into them.
#include "tests/career/MapSwitchFixture.h"

#include "career/FastLoader.h"
#include "career/MainLoader.h"
#include "career/SwitchMap.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/resources/ContentRoots.h"
#include "platform/scene/Scenes.h"
#include "tests/platform/store/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

std::string PathOf(const SceneObject& object)
{
    std::string path = object.name;
    for (const SceneObject* parent = object.Parent(); parent; parent = parent->Parent()) path = parent->name + "/" + path;
    return path;
}

// What stands under the FastLoaders of the loaded map scenes, by the loaders' own templates.
struct PiecesSeen {
    int copies = 0;
    std::vector<std::string> placeholders; // still light: no components, no children
    SceneObject* solid = nullptr;          // a copy with a collider, of the wanted kind if any
};

PiecesSeen LookAtPieces(const std::string& wanted)
{
    PiecesSeen seen;
    for (Scene* scene : Scenes::Loaded()) {
        if (!scene->Name().starts_with("Maps/")) continue;
        for (SceneObject* root : scene->RootObjects()) {
            root->VisitTree([&](SceneObject& holder) {
                const FastLoader* loader = holder.GetComponent<FastLoader>();
                if (!loader) return;
                holder.VisitTree([&](SceneObject& each) {
                    if (&each == &holder || !each.ActiveInHierarchy() || !loader->IsATemplate(each.name)) return;
                    if (each.Components().empty() && each.Children().empty()) {
                        seen.placeholders.push_back(scene->Name() + ": " + PathOf(each));
                        return;
                    }
                    ++seen.copies;
                    const bool better = !seen.solid || (!seen.solid->name.starts_with(wanted) && each.name.starts_with(wanted));
                    if (better && each.GetComponent<BoxCollider>()) seen.solid = &each;
                });
            });
        }
    }
    return seen;
}

class MapContentDriveTest : public MapSwitchTest {
protected:
    // Every placeholder is gone and a ray from above meets a copy's own collider.
    void ExpectPiecesInPlace(const std::string& mapId, const std::string& wanted)
    {
        SCOPED_TRACE("map " + mapId);
        const MainLoader* loader = MainLoader::Find();
        ASSERT_NE(loader, nullptr);
        EXPECT_EQ(loader->ListedMap(), mapId);
        EXPECT_FALSE(loader->templates.empty());
        const PiecesSeen seen = LookAtPieces(wanted);
        EXPECT_GT(seen.copies, 0);
        for (const std::string& where : seen.placeholders) ADD_FAILURE() << where << " is still a placeholder";
        ASSERT_NE(seen.solid, nullptr);
        EXPECT_TRUE(seen.solid->name.starts_with(wanted)) << seen.solid->name;
        Physics::SyncTransforms();
        const Vector3 above = seen.solid->transform().Position() + Vector3{0, 200, 0};
        const auto hit = Physics::Raycast(above, Vector3{0, -1, 0}, 400, AllLayers, QueryTriggers::Ignore);
        ASSERT_TRUE(hit.has_value()) << PathOf(*seen.solid);
        ASSERT_NE(hit->collider, nullptr);
        EXPECT_EQ(&hit->collider->Owner(), seen.solid) << "the ray met " << PathOf(hit->collider->Owner());
    }

    // The entry a switch zone of the loaded map gives for the target map.
    static int EntryTowards(const std::string& mapId)
    {
        for (SwitchMap* zone : SceneObject::FindAll<SwitchMap>()) {
            if (zone->map_id == mapId) return zone->enter_spawn_id;
        }
        ADD_FAILURE() << "no switch zone leads to map " << mapId;
        return 0;
    }
};

TEST_F(MapContentDriveTest, EveryMapOfADriveHasItsPiecesWhereItsPlaceholdersWere)
{
    ScopedLogCapture log;
    MainGameplay& main = StartOn("0");
    EXPECT_TRUE(log.Contains("MapsTXT/Amsterdam: ")) << log.Text();
    EXPECT_TRUE(std::regex_search(log.Text(), std::regex("Amsterdam: [1-9][0-9]* placeholders replaced"))) << log.Text();
    ExpectPiecesInPlace("0", "House_");

    ASSERT_TRUE(SwitchTo(main, "a1", 0));
    EXPECT_TRUE(log.Contains("MapsTXT/highway_a1: ")) << log.Text();
    ExpectPiecesInPlace("a1", "Motel");

    ASSERT_TRUE(SwitchTo(main, "5", EntryTowards("5")));
    EXPECT_TRUE(log.Contains("MapsTXT/Bruxelles: ")) << log.Text();
    ExpectPiecesInPlace("5", "House_");
}

// The map that fails to load leaves the old one, whose placeholders need the old map's list again.
TEST_F(MapContentDriveTest, AMapThatFailsToLoadBringsTheOldMapBackWithItsPieces)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.Path() / "scenes/Maps/Highways");
    std::ofstream(folder.Path() / "scenes/Maps/Highways/highway_a1.json") << "{\"objects\": [";
    MainGameplay& main = StartOn("0");
    ContentRoots::Set({folder.Path(), GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
    ASSERT_TRUE(SwitchTo(main, "a1", 0));
    ASSERT_NE(Scenes::Find("Maps/Cities/Amsterdam"), nullptr);
    ExpectPiecesInPlace("0", "House_");
}

} // namespace
