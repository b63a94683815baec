/*
 * Builds the generated scenes, maps and the warehouse template from content on disk and checks
 * that the objects the career code relies on are there and wired together. The fixture sets the
 * content roots for the length of a test, Build turns a scene file into an object tree, and AllIn
 * gathers the components of one type from it. No frame is run: the tests read the trees as loaded,
 * so a failure points at the content or its reader and not at game logic. Most checks carry the
 * object's name in their message, because one loop covers many objects.
 */
#include "career/FlyPanel.h"
#include "career/MainGameplay.h"
#include "career/Point.h"
#include "career/Popup.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/AnimationPlayer.h"
#include "platform/resources/ContentReader.h"
#include "platform/resources/ContentRoots.h"
#include "platform/resources/Resources.h"
#include "platform/ui/HitBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteLibrary.h"
#include "traffic/Police.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What the panels, the popup line and the markers find in the game's content: the final gameplay
// scene, the warehouse template and every generated map.
class HudContentTest : public ::testing::Test {
protected:
    HudContentTest() { ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR}); }
    // The roots are global, so they are cleared again and the next test does not read this one's
    // content.
    ~HudContentTest() override { ContentRoots::Set({}); }

    // The caller owns the tree, and the pointers that AllIn returns are good only while it lives.
    // A file that cannot be read is reported as a failure and gives an empty list, so callers have
    // to cope with finding nothing.
    static std::vector<std::unique_ptr<SceneObject>> Build(const fs::path& file)
    {
        std::string error;
        std::optional<Json> scene = ContentReader::ReadJsonFile(file, error);
        EXPECT_TRUE(scene) << error;
        if (!scene) return {};
        auto roots = ContentReader::BuildScene(*scene, file.string(), error);
        EXPECT_TRUE(error.empty()) << error;
        return roots;
    }

    template <class T> static std::vector<T*> AllIn(const std::vector<std::unique_ptr<SceneObject>>& roots)
    {
        std::vector<T*> found;
        for (const auto& root : roots) {
            for (T* component : root->GetComponentsInChildren<T>(true)) found.push_back(component);
        }
        return found;
    }

    // The marker hides as a whole, spins inside what hides and is not squashed by its zone.
    static void ExpectMarker(const Point& point, const std::string& where)
    {
        // A failed assertion leaves only this helper, not the test that called it, so the
        // remaining markers are still checked.
        ASSERT_TRUE(point.to_hide && point.rotable) << where;
        EXPECT_TRUE(point.rotable->transform().IsChildOf(point.to_hide->transform())) << where;
        // The scale in the world takes in that of the parents: under a zone stretched to 8 the
        // marker needs a scale of 1/8 of its own to come out at 1. Height is not checked.
        const Vector3 scale = point.to_hide->transform().LossyScale();
        EXPECT_NEAR(scale.x, 1, 1e-3f) << where;
        EXPECT_NEAR(scale.z, 1, 1e-3f) << where;
        const Collider* zone = point.Owner().GetComponent<Collider>();
        ASSERT_NE(zone, nullptr) << where;
        EXPECT_TRUE(zone->isTrigger) << where;
    }

    // As a member it is built before the constructor's body sets the roots and destroyed after the
    // destructor's body has cleared them.
    Engine engine;
};

TEST_F(HudContentTest, EveryPanelOfTheGameplaySceneSlidesBetweenAboveTheScreenAndItsPlace)
{
    auto roots = Build(fs::path(GAME_GENERATED_CONTENT_DIR) / "scenes/Gameplay.json");
    const std::vector<FlyPanel*> panels = AllIn<FlyPanel>(roots);
    // Without this an empty scene would pass, as the loop below would check nothing.
    ASSERT_FALSE(panels.empty());
    for (const FlyPanel* panel : panels) {
        const std::string where = panel->Owner().name;
        ASSERT_TRUE(panel->main_obj) << where;
        const AnimationPlayer* player = panel->main_obj->GetComponent<AnimationPlayer>();
        ASSERT_NE(player, nullptr) << where;
        EXPECT_FALSE(player->playAutomatically) << where << ": would slide on its own when first shown";
        const AnimationClip* in = player->FindClip(FlyPanel::SlideInClip);
        const AnimationClip* out = player->FindClip(FlyPanel::SlideOutClip);
        ASSERT_TRUE(in && out) << where;
        // With exactly one track the clip can move nothing but the panel's position, and tracks[0]
        // below is known to exist.
        ASSERT_EQ(in->tracks.size(), 1u) << where;
        ASSERT_EQ(out->tracks.size(), 1u) << where;
        const AnimationTrack& down = in->tracks[0];
        const AnimationTrack& up = out->tracks[0];
        for (const AnimationTrack* track : {&down, &up}) {
            EXPECT_TRUE(track->path.empty()) << where << ": moves the panel's root";
            EXPECT_EQ(track->property, AnimatedProperty::LocalPosition) << where;
            ASSERT_GE(track->keys.size(), 2u) << where;
        }
        // The slide starts straight above the resting place, at the height that FlyPanel itself
        // declares, so changing that constant means changing the clips too.
        EXPECT_EQ(down.keys.front().value, (Vector3{0, FlyPanel::SlideInHeight, 0})) << where;
        EXPECT_EQ(down.keys.back().value, up.keys.front().value) << where << ": slides out from where it came to rest";
        EXPECT_GE(up.keys.back().value.y, FlyPanel::SlideInHeight) << where << ": ends off the screen";
    }

    // at throws when the scene holds no MainGameplay, which fails the test instead of reading past
    // the end.
    const MainGameplay* main = AllIn<MainGameplay>(roots).at(0);
    for (const Ref<FlyPanel>& panel : {main->Panel_DrivingMode, main->Panel_ControllerMapping}) {
        ASSERT_TRUE(panel);
        // These two panels slide as a whole, so the object that moves must be the panel's own and
        // not a child.
        EXPECT_EQ(panel->main_obj.Get(), &panel->Owner()) << panel->Owner().name;
    }

    const std::vector<Popup*> popups = AllIn<Popup>(roots);
    ASSERT_EQ(popups.size(), 1u);
    ASSERT_TRUE(popups[0]->txt_popup);
    EXPECT_FALSE(popups[0]->txt_popup->Owner().ActiveSelf()) << "no message before the first";
}

// No sprite of the gameplay scene draws as a plain square: every one but the bars' own names a
// picture its atlas holds, and every button is such a picture (its plate) with a pictogram on it.
TEST_F(HudContentTest, EveryButtonAndIconOfTheGameplaySceneShowsAPictureOfItsAtlas)
{
    auto roots = Build(fs::path(GAME_GENERATED_CONTENT_DIR) / "scenes/Gameplay.json");
    // A bar is drawn by up to two sprites, one on its own object and one as its foreground. A bar
    // without one of them puts a null in the set, which does no harm, as the sprites looked up
    // later are real objects.
    std::set<const ui::Sprite*> bars;
    for (const ui::ProgressBar* bar : AllIn<ui::ProgressBar>(roots)) {
        bars.insert(bar->Owner().GetComponent<ui::Sprite>());
        bars.insert(bar->foreground.Get());
    }
    ui::SpriteLibrary& library = ui::SpriteLibrary::Current();
    const auto hasPicture = [&](const ui::Sprite& sprite) {
        // Having a name is not enough: the atlas has to be named too, and the library must find
        // the picture in it.
        return !sprite.spriteName.empty() && !sprite.atlas.empty() && library.Find(sprite.atlas, sprite.spriteName).has_value();
    };
    int pictures = 0;
    for (const ui::Sprite* sprite : AllIn<ui::Sprite>(roots)) {
        if (bars.contains(sprite)) continue;
        ++pictures;
        EXPECT_TRUE(hasPicture(*sprite)) << sprite->Owner().name << ": '" << sprite->atlas << "' / '" << sprite->spriteName << "'";
    }
    // The lower bound guards against a scene that lost its sprites and would pass the loop with
    // nothing to check.
    EXPECT_GT(pictures, 60);

    int buttons = 0;
    // What counts as a button here is an object with a hit box, whatever its name.
    for (const ui::HitBox* hitBox : AllIn<ui::HitBox>(roots)) {
        const SceneObject& button = hitBox->Owner();
        ++buttons;
        const auto* plate = button.GetComponent<ui::Sprite>();
        ASSERT_NE(plate, nullptr) << button.name << ": a button is a sprite";
        EXPECT_TRUE(hasPicture(*plate)) << button.name;
        EXPECT_GT(plate->sliceBorder, 0) << button.name << ": its plate keeps its corners round at any size";
        // The plate is left out of the count, as it sits on the button itself and would otherwise
        // pass for its own pictogram.
        int pictograms = 0;
        for (const ui::Sprite* sprite : button.GetComponentsInChildren<ui::Sprite>(true))
            pictograms += sprite != plate && hasPicture(*sprite) ? 1 : 0;
        EXPECT_GE(pictograms, 1) << button.name << " shows nothing of what it does";
    }
    EXPECT_GT(buttons, 40);
}

TEST_F(HudContentTest, TheWarehouseTemplateCarriesItsMarker)
{
    const auto* warehouse = Resources::Load<SceneObject>("Prefabs/point_warehouse");
    ASSERT_NE(warehouse, nullptr);
    EXPECT_EQ(warehouse->tag, "point_warehouse");
    const Point* point = warehouse->GetComponent<Point>();
    ASSERT_NE(point, nullptr);
    ExpectMarker(*point, "point_warehouse");
    // With no officer named, the warehouse marker is not treated like a police check, whose marker
    // stays hidden after a stop.
    EXPECT_FALSE(point->police);
}

// Every fuel, service, rest and police zone of the maps is a point with its marker; only police
// checks name an officer, so that only they stay hidden after a stop.
TEST_F(HudContentTest, EveryServiceAndPolicePointOfTheMapsCarriesItsMarker)
{
    const std::set<std::string> pointTags{"point_gas", "point_service", "point_sleep", "point_police"};
    std::map<std::string, std::map<std::string, int>> countsByKind; // map folder -> tag -> points
    int maps = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(GAME_GENERATED_CONTENT_DIR) / "scenes/Maps")) {
        const std::string stem = entry.path().stem().string();
        // Anything but a JSON file is passed over, and so are the maps whose name ends in _A;
        // neither adds to the count of maps.
        if (entry.path().extension() != ".json" || stem.ends_with("_A")) continue;
        ++maps;
        // The folder that holds the file is the kind: a map in scenes/Maps/Cities is compared
        // under "Cities".
        const std::string kind = entry.path().parent_path().filename().string();
        auto roots = Build(entry.path());
        // Counted afresh for each map. The first map of a folder sets the numbers, and later ones
        // of the same folder must match them exactly.
        std::map<std::string, int> counts;
        for (const auto& root : roots) {
            root->VisitTree([&](const SceneObject& object) {
                // This return ends the visit of one object only; the walk goes on to the others.
                if (!pointTags.contains(object.tag)) return;
                const std::string where = entry.path().filename().string() + ": " + object.name;
                ++counts[object.tag];
                const Point* point = object.GetComponent<Point>();
                // The assertion leaves the lambda, which keeps the lines below from using a null
                // point, and the walk then continues.
                ASSERT_NE(point, nullptr) << where;
                ExpectMarker(*point, where);
                EXPECT_EQ(static_cast<bool>(point->police), object.tag == "point_police") << where;
            });
        }
        // Every map of a folder offers the same services.
        if (auto known = countsByKind.find(kind); known != countsByKind.end()) EXPECT_EQ(counts, known->second) << stem;
        else countsByKind[kind] = counts;
    }
    EXPECT_GT(maps, 0);
    const std::map<std::string, int> city{{"point_gas", 1}, {"point_police", 1}, {"point_service", 1}, {"point_sleep", 1}};
    // Looking up a folder that was not found creates an empty entry, so a missing kind fails this
    // comparison instead of crashing.
    EXPECT_EQ(countsByKind["Cities"], city);
    // Tags that never occur are absent from the counts, not zero, so this also says that highways
    // have no service or police point.
    const std::map<std::string, int> restArea{{"point_gas", 1}, {"point_sleep", 1}};
    EXPECT_EQ(countsByKind["Highways"], restArea);
}

} // namespace
