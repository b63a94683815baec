// The garage's content as the generator writes it: the garage templates' showroom data and
// places, the parts of the tuning catalogue and the flag pictures.

#include "WorldSurvey.h"

#include "menus/NamePlatePart.h"
#include "menus/ShowroomVehicle.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture.h"
#include "platform/resources/ContentRoots.h"
#include "platform/resources/Resources.h"
#include "truck/TuningCatalogue.h"
#include "truck/VehicleFlags.h"
#include "truck/VehicleLight.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Runs parallel to the spawns array in the first test and is read with the same index, so the
// order must match. Entry 8, for example, pairs small_flags with small_flag_spawn.
const char* const SpawnNames[] = {"antenna", "beacon", "bullbar", "exhaust", "grill_leds", "nameplate", "top_rollbar",
                                  "framecover", "small_flags", "big_flags"};

class GarageContentTest : public ::testing::Test {
protected:
    GarageContentTest() { WorldSurvey::UseContentRoots(); }
    // Empties the process-wide content roots so that the next test does not inherit them.
    ~GarageContentTest() override { ContentRoots::Set({}); }

    // Records a failure with the path and the loader's error and returns null, without ending the
    // test. A resource of another type also comes out as null. Callers decide whether they can go
    // on.
    static const SceneObject* Load(const std::string& path)
    {
        std::string error;
        const auto* root = dynamic_cast<const SceneObject*>(Resources::Load(path, error));
        EXPECT_NE(root, nullptr) << path << ": " << error;
        return root;
    }

    // Exists before the content roots are set and until after they are cleared, since members
    // outlive the destructor's body.
    Engine engine;
};

// Walks the truck table and holds each garage template against its row, then against the road
// template of the same truck.
TEST_F(GarageContentTest, EveryGarageTemplateCarriesItsTrucksSalesDataAndPlaces)
{
    for (const Json& row : WorldSurvey::Get().trucks["trucks"]) {
        const int id = row["id"].get<int>();
        const std::string path = "Trucks_Garage/truck" + std::to_string(id);
        // Adds the template's path to any failure in this round, as many checks below do not name
        // the truck.
        SCOPED_TRACE(path);
        const SceneObject* root = Load(path);
        ASSERT_NE(root, nullptr);
        const auto* model = root->GetComponent<ShowroomVehicle>();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->id, id);
        EXPECT_EQ(model->truck_price, row["price"].get<int>());
        EXPECT_EQ(model->truck_hp, row["power"].get<int>());
        EXPECT_EQ(model->truck_torque, row["torque"].get<int>());
        EXPECT_EQ(model->truck_weight, row["mass"].get<int>());
        EXPECT_EQ(model->truck_chassis, row["chassis"].get<std::string>());
        EXPECT_EQ(model->truck_fueltank, row["fuel_tank"].get<int>());
        ASSERT_TRUE(model->main_material);
        // Exactly one renderer takes the paint, and the reference to it must be set.
        ASSERT_EQ(model->paint_renderers.size(), 1u);
        EXPECT_TRUE(model->paint_renderers.front());

        const Ref<SceneObject> spawns[] = {model->antenna_spawn,     model->beacon_spawn,      model->bullbar_spawn,
                                           model->exhaust_spawn,     model->grill_leds_spawn,  model->nameplate_spawn,
                                           model->top_rollbar_spawn, model->framecover_spawn,  model->small_flag_spawn,
                                           model->big_flag_spawn};
        for (size_t i = 0; i < std::size(spawns); ++i) {
            ASSERT_TRUE(spawns[i]) << SpawnNames[i];
            EXPECT_EQ(spawns[i]->name, SpawnNames[i]);
            // The common parent's name matters because the road truck's places are looked up below
            // by a path that starts with it.
            EXPECT_EQ(spawns[i]->transform().Parent()->Owner().name, "TuningSpawns");
        }
        // The road truck fits its parts at the same places.
        const SceneObject* road = Load("Trucks/truck" + std::to_string(id));
        ASSERT_NE(road, nullptr);
        for (size_t i = 0; i < std::size(spawns); ++i) {
            // The path is relative to the road truck's root, for example TuningSpawns/antenna.
            const Transform* roadSpawn = road->transform().Find(std::string("TuningSpawns/") + SpawnNames[i]);
            ASSERT_NE(roadSpawn, nullptr) << SpawnNames[i];
            // Local positions are compared exactly, each relative to its own parent, so both
            // templates need the same numbers.
            EXPECT_EQ(roadSpawn->LocalPosition(), spawns[i]->transform().LocalPosition()) << SpawnNames[i];
        }

        const size_t axles = row["axles"].get<size_t>();
        ASSERT_EQ(model->wheel_pivots_f.size(), 2u);
        // The first axle has the two front pivots and each further axle adds two at the rear. A
        // truck with three axles has 2 * (3 - 1) = 4 rear pivots.
        ASSERT_EQ(model->wheel_pivots_r.size(), 2 * (axles - 1));
        for (const auto* pivots : {&model->wheel_pivots_f, &model->wheel_pivots_r}) {
            for (size_t k = 0; k < pivots->size(); ++k) {
                const Ref<SceneObject>& pivot = (*pivots)[k];
                ASSERT_TRUE(pivot);
                EXPECT_EQ(pivot->transform().ChildCount(), 0) << pivot->name << ": the model fits the wheels";
                // Even entries must have a negative x and odd ones must not: pivot 0 is left,
                // pivot 1 right, pivot 2 left again on the next axle.
                EXPECT_EQ(pivot->transform().LocalPosition().x < 0, k % 2 == 0) << pivot->name << ": left, then right";
            }
        }
        for (const Ref<SceneObject>& halo : {model->light_halo_fl, model->light_halo_fr, model->light_halo_rl, model->light_halo_rr})
            EXPECT_TRUE(halo);

        ASSERT_TRUE(model->tuning_buttons);
        // A set keeps a repeated name once, so two buttons of the same name would leave the count
        // below short.
        std::set<std::string> buttons;
        for (const auto& button : model->tuning_buttons->Children()) {
            EXPECT_EQ(button->layer, 12) << button->name;
            EXPECT_NE(button->GetComponent<Collider>(), nullptr) << button->name;
            EXPECT_EQ(button->GetComponent<MeshRenderer>(), nullptr) << button->name << ": the collider has its object to itself";
            buttons.insert(button->name);
        }
        // The catalogue has 14 groups, which the next test asserts, and paint has no button here,
        // so 13 remain.
        EXPECT_EQ(buttons.size(), 13u) << "a button per tuning group but paint";
        EXPECT_FALSE(buttons.contains("btn_paint"));
    }
}

// Loads the model behind each price in the catalogue, then looks closer at three parts whose inner
// structure matters.
TEST_F(GarageContentTest, EveryPartTheCatalogueSellsHasItsModel)
{
    const TuningCatalogue& catalogue = TuningCatalogue::Current();
    ASSERT_EQ(catalogue.Groups().size(), 14u);
    int models = 0;
    for (const TuningCatalogue::GroupRow& group : catalogue.Groups()) {
        // A group without a resource name has no models to load.
        if (group.resource.empty()) continue;
        for (int n = 0; n < static_cast<int>(group.prices.size()); ++n) {
            // Parts are numbered from zero in the order of their prices, so a new price needs a
            // model with the next number.
            const std::string path = group.resource + std::to_string(n);
            const SceneObject* part = Load(path);
            // Load has already recorded the failure, so the loop moves on and reports the other
            // missing parts too.
            if (!part) continue;
            ++models;
            // Bullbars, grill LEDs and top rollbars must contain a light. The comparison works
            // both ways, so a light in a part of another group fails as well.
            const bool lit = group.group == TuningCatalogue::Bullbar || group.group == TuningCatalogue::GrillLeds ||
                             group.group == TuningCatalogue::TopRollbar;
            EXPECT_EQ(part->GetComponentInChildren<VehicleLight>(true) != nullptr, lit) << path;
            EXPECT_NE(part->GetComponentInChildren<MeshRenderer>(true), nullptr) << path;
        }
    }
    // Keeps the test from passing on next to nothing, for instance if the groups had lost their
    // resource names and the loop had skipped them.
    EXPECT_GT(models, 20);

    const SceneObject* plate = Load("TuningParts/nameplate_0");
    ASSERT_NE(plate, nullptr);
    const auto* namePlate = plate->GetComponent<NamePlatePart>();
    ASSERT_NE(namePlate, nullptr);
    EXPECT_TRUE(namePlate->textmesh);

    const SceneObject* small = Load("TuningParts/small_flag_0");
    ASSERT_NE(small, nullptr);
    const auto* pennants = small->GetComponentInChildren<MeshRenderer>();
    ASSERT_NE(pennants, nullptr);
    // Materials go with submeshes, so there must be at least one for the poles and one for the
    // cloths.
    EXPECT_GE(pennants->materials.size(), 2u);
    ASSERT_NE(pennants->SharedMesh(), nullptr) << "its mesh file loads";
    EXPECT_EQ(pennants->SharedMesh()->submeshes.size(), 2u) << "poles and cloths";

    const SceneObject* big = Load("TuningParts/big_flag_0");
    ASSERT_NE(big, nullptr);
    // The child counts are asserted level by level before the first child is taken, because the
    // last check goes two levels down.
    ASSERT_GT(big->transform().ChildCount(), 0);
    ASSERT_GT(big->transform().GetChild(0)->ChildCount(), 0);
    EXPECT_NE(big->transform().GetChild(0)->GetChild(0)->Owner().GetComponent<MeshRenderer>(), nullptr) << "the cloth two levels down";
}

// Asks for a picture for every id from -1 up to and including Count, so the ids just outside the
// flags at both ends must have one too.
TEST_F(GarageContentTest, EveryFlagIdHasItsPicture)
{
    std::set<std::string> seen;
    for (int id = -1; id <= VehicleFlags::Count; ++id) {
        const std::shared_ptr<Texture> picture = VehicleFlags::Picture(id);
        ASSERT_NE(picture, nullptr) << id;
        // Collects names, so ids that share a picture count once in the total below.
        seen.insert(picture->name);
        EXPECT_GT(picture->Width(), 0);
    }
    // 29 flags and the maker's two pictures.
    EXPECT_EQ(seen.size(), 31u);
    // Pictures differ: the Czech flag is not Austria's.
    EXPECT_NE(VehicleFlags::Picture(0)->Pixels32(), VehicleFlags::Picture(3)->Pixels32());
}

} // namespace
