// The tuning build of the road truck on the generated truck templates and parts: what each
// stored value mounts, where, and what a stale value or a second copy of the truck leaves alone.

#include "career/Level.h"
#include "menus/NamePlatePart.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture.h"
#include "platform/resources/ContentRoots.h"
#include "platform/resources/Resources.h"
#include "platform/store/StoredSettings.h"
#include "truck/Vehicle.h"
#include "truck/VehicleLight.h"
#include "truck/VehiclePaints.h"
#include "truck/VehicleResourcesData.h"
#include "tests/support/LiveChildren.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One number serves twice: it names the template, "Trucks/truck3", and it is the truck whose
// stored tuning the tests change. Both must agree, or a test would store values for a truck it
// does not build.
constexpr int TruckId = 3;

// A lamp counts as lit when the renderer on the lamp's own object shows the lamp's matOn in its
// first slot. The materials are compared by identity. A part without a lamp, or a lamp without a
// renderer, gives false.
bool Lit(const SceneObject& part)
{
    const auto* lamp = part.GetComponentInChildren<VehicleLight>(true);
    const auto* glass = lamp ? lamp->Owner().GetComponent<MeshRenderer>() : nullptr;
    return glass && glass->SharedMaterial(0) == lamp->matOn;
}

// Each test gets an empty in-memory store with truck 3 selected and its own engine. Tests store
// values through Level, call ApplyTuning on a spawned truck and read back what hangs under its
// spawn points.
class VehicleTuningTest : public ::testing::Test {
protected:
    VehicleTuningTest()
    {
        ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
        StoredSettings::UseInMemory();
        Level::ResetForTests();
        Level::SetVehicle(TruckId);
        engine = std::make_unique<Engine>();
    }
    ~VehicleTuningTest() override
    {
        // The observer is static and the room play test gives it a lambda that refers to that
        // test's local vectors, so it must not outlive the test. The multiplayer mode below is
        // static too.
        Vehicle::tuningSendObserver = nullptr;
        Level::multiplayer = 0;
        // The engine goes while the content roots and the store are still set. Left to the
        // member's own destruction, it would go only after this body, with both already reset.
        engine.reset();
        ContentRoots::Set({});
        StoredSettings::UseInMemory();
        Level::ResetForTests();
    }

    // A copy of the road template "Trucks/truck<id>", as the drive spawns it.
    static Vehicle& Spawn(int truckId = TruckId)
    {
        const auto* original = Resources::Load<SceneObject>("Trucks/truck" + std::to_string(truckId));
        // EXPECT is used here because the ASSERT macros return without a value and so cannot stand
        // in a function that returns a reference.
        EXPECT_NE(original, nullptr);
        SceneObject* copy = Instantiate(*original, {}, {});
        auto* truck = copy->GetComponent<Vehicle>();
        EXPECT_NE(truck, nullptr);
        return *truck;
    }

    // Held by pointer so that it can be made after the content roots are set and dropped before
    // they are cleared.
    std::unique_ptr<Engine> engine;
};

// One row for each part group that follows the same rule: the stored id is added to the prefix to
// name the model, and the model hangs under the spawn. The pointers to members let one loop reach
// the spawn and the mounted part on whichever truck it is given.
struct Group {
    const char* prefix;
    std::function<void(int)> store;
    Ref<SceneObject> Vehicle::*spawn;
    Ref<SceneObject> Vehicle::*part;
};

// Nameplate, wheels, flags and paint are not in this table, as they have rules of their own and
// separate tests. The table is built once, at the first call.
const std::vector<Group>& BoltOns()
{
    static const std::vector<Group> groups{
        {"antenna_", [](int v) { Level::SetVehicleAntenna(TruckId, v); }, &Vehicle::antenna_spawn, &Vehicle::part_antenna},
        {"beacon_", [](int v) { Level::SetVehicleBeacon(TruckId, v); }, &Vehicle::beacon_spawn, &Vehicle::part_beacon},
        {"framecover_", [](int v) { Level::SetVehicleFramecover(TruckId, v); }, &Vehicle::framecover_spawn, &Vehicle::part_framecover},
        {"bullbar_", [](int v) { Level::SetVehicleBullbar(TruckId, v); }, &Vehicle::bullbar_spawn, &Vehicle::part_bullbar},
        {"top_rollbar_", [](int v) { Level::SetVehicleTopBar(TruckId, v); }, &Vehicle::top_rollbar_spawn, &Vehicle::part_top_rollbar},
        {"exhaust_", [](int v) { Level::SetVehicleExhaust(TruckId, v); }, &Vehicle::exhaust_spawn, &Vehicle::part_exhaust},
        {"grill_leds_", [](int v) { Level::SetVehicleGrillLeds(TruckId, v); }, &Vehicle::grill_leds_spawn, &Vehicle::part_grill_leds},
    };
    return groups;
}

TEST_F(VehicleTuningTest, EveryStoredPartIsMountedUnderItsSpawnAndNoneRemovesIt)
{
    Vehicle& truck = Spawn();
    for (const Group& group : BoltOns()) {
        SCOPED_TRACE(group.prefix);
        const Ref<SceneObject>& spawn = truck.*group.spawn;
        ASSERT_TRUE(spawn);
        // Id 0 is a real part, for example "antenna_0"; only -1 means none.
        group.store(0);
        truck.ApplyTuning();
        // The second build must replace the part of the first. If it only added one, the list of
        // live names would hold the same name twice.
        truck.ApplyTuning();
        EXPECT_EQ(LiveNames(spawn), std::vector<std::string>{std::string(group.prefix) + "0"}) << "built again, not twice";
        ASSERT_TRUE(truck.*group.part);
        EXPECT_EQ((truck.*group.part)->transform().Parent(), &spawn->transform());
        // Being a child is not enough: the part must also stand on the spawn point itself, within
        // a ten-thousandth of a unit in world space.
        EXPECT_LT(Vector3::Distance((truck.*group.part)->transform().Position(), spawn->transform().Position()), 1e-4f);

        group.store(-1);
        truck.ApplyTuning();
        EXPECT_TRUE(Live(spawn).empty());
        EXPECT_FALSE(truck.*group.part);
    }
    // By now the loop has stored -1 for the bull bar, so the truck's reference to that bar's lamp
    // must have emptied along with the part.
    EXPECT_FALSE(truck.bullbar_lights) << "a removed part's lamp is gone with it";
}

TEST_F(VehicleTuningTest, PartLampsLightAtOnceOnlyWithTheHeadlightsOn)
{
    Vehicle& truck = Spawn();
    Level::SetVehicleBullbar(TruckId, 0);
    Level::SetVehicleGrillLeds(TruckId, 0);
    Level::SetVehicleTopBar(TruckId, 0);
    // Lights on comes first, so the second round also shows that parts built after a lit set start
    // dark.
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "headlights on" : "headlights off");
        // The state is set before the build because the lamps must take it while being mounted; no
        // frame runs between the build and the checks.
        truck.lights_state = on;
        truck.ApplyTuning();
        // The parts are read from the truck again in each round, since ApplyTuning builds them
        // anew.
        for (const Ref<SceneObject>& part : {truck.part_bullbar, truck.part_grill_leds, truck.part_top_rollbar}) {
            ASSERT_TRUE(part);
            EXPECT_EQ(Lit(*part), on) << part->name;
        }
        ASSERT_TRUE(truck.bullbar_lights && truck.grill_lights && truck.toprollbar_lights);
        // The truck must refer to the lamp of the bull bar mounted now, not to one from the round
        // before.
        EXPECT_EQ(&truck.bullbar_lights->Owner(), &truck.part_bullbar->GetComponentInChildren<VehicleLight>(true)->Owner());
    }
}

TEST_F(VehicleTuningTest, TheFrameCoverTakesTheSpawnsScaleAndThePlainPaint)
{
    Vehicle& truck = Spawn();
    Level::SetVehicleFramecover(TruckId, 0);
    truck.ApplyTuning();
    ASSERT_TRUE(truck.part_framecover);
    EXPECT_EQ(truck.part_framecover->transform().LocalScale(), truck.framecover_spawn->transform().LocalScale());
    const auto* renderer = truck.part_framecover->GetComponentInChildren<MeshRenderer>(true);
    ASSERT_NE(renderer, nullptr);
    // Compared by identity: the cover has to share the truck's own material, so that a later paint
    // change on that material reaches the cover as well.
    EXPECT_EQ(renderer->SharedMaterial(0), truck.framecover_material);
}

TEST_F(VehicleTuningTest, ThePlateCarriesTheStoredTextAndGoesWithAnEmptyOne)
{
    Vehicle& truck = Spawn();
    Level::SetVehicleNameplate(TruckId, "TRK 7");
    truck.ApplyTuning();
    ASSERT_TRUE(truck.part_nameplate);
    // The model is nameplate_0 whatever the text says; the stored text only goes onto the plate's
    // text mesh.
    EXPECT_EQ(LiveNames(truck.nameplate_spawn), std::vector<std::string>{"nameplate_0"});
    const auto* plate = truck.part_nameplate->GetComponentInChildren<NamePlatePart>(true);
    ASSERT_TRUE(plate && plate->textmesh);
    EXPECT_EQ(plate->textmesh->text, "TRK 7");

    Level::SetVehicleNameplate(TruckId, "");
    truck.ApplyTuning();
    EXPECT_FALSE(truck.part_nameplate);
    EXPECT_TRUE(Live(truck.nameplate_spawn).empty());
}

TEST_F(VehicleTuningTest, AStoredIdWithoutAModelFitsNothingAndTheBuildGoesOn)
{
    Vehicle& truck = Spawn();
    // A real antenna is mounted first, so that the unknown id has something to remove. Without it,
    // an empty spawn would prove nothing about the old part.
    Level::SetVehicleAntenna(TruckId, 0);
    truck.ApplyTuning();
    ASSERT_TRUE(truck.part_antenna);

    // The capture begins after the good build, so what it holds comes from the build with the
    // unknown id.
    ScopedLogCapture log;
    Level::SetVehicleAntenna(TruckId, 99);
    // The beacon is built after the antenna, so finding it mounted shows that the failed load did
    // not end the build.
    Level::SetVehicleBeacon(TruckId, 0);
    truck.ApplyTuning();
    EXPECT_TRUE(log.Contains("TuningParts/antenna_99")) << "the log names the path";
    EXPECT_FALSE(truck.part_antenna);
    EXPECT_TRUE(Live(truck.antenna_spawn).empty()) << "the old antenna is gone";
    EXPECT_EQ(LiveNames(truck.beacon_spawn), std::vector<std::string>{"beacon_0"}) << "the next group is built";
}

TEST_F(VehicleTuningTest, WheelModelsStandOnEveryPivotTheLeftOnesTurnedAbout)
{
    Vehicle& truck = Spawn();
    // Pivots past the template's own, so two front and three rear axles are covered.
    while (truck.wheel_pivots_f.size() < 4) truck.wheel_pivots_f.push_back(&SceneObject::Create("pivot_f"));
    while (truck.wheel_pivots_r.size() < 6) truck.wheel_pivots_r.push_back(&SceneObject::Create("pivot_r"));
    Level::SetVehicleWheelsF(TruckId, 1);
    Level::SetVehicleWheelsR(TruckId, 2);
    truck.ApplyTuning();
    // The turned list has one entry for each pivot, in pivot order: even places are left wheels
    // and stand half turned, odd places are right wheels and do not. For three rear axles that
    // gives 0, 2 and 4 turned.
    struct Case {
        std::vector<Ref<SceneObject>> Vehicle::*pivots;
        std::vector<Ref<SceneObject>> Vehicle::*wheels;
        const char* model;
        std::vector<bool> turned;
    };
    for (const Case& c : {Case{&Vehicle::wheel_pivots_f, &Vehicle::wheels_f, "wheel_f_1", {true, false, true, false}},
                          Case{&Vehicle::wheel_pivots_r, &Vehicle::wheels_r, "wheel_r_2", {true, false, true, false, true, false}}}) {
        SCOPED_TRACE(c.model);
        const auto& pivots = truck.*c.pivots;
        const auto& wheels = truck.*c.wheels;
        // Wheels and pivots run in parallel: wheel k hangs under pivot k. The size check must come
        // first, because the loop indexes both lists with the same number.
        ASSERT_EQ(wheels.size(), pivots.size());
        for (size_t k = 0; k < pivots.size(); ++k) {
            EXPECT_EQ(LiveNames(pivots[k]), std::vector<std::string>{c.model}) << k;
            ASSERT_TRUE(wheels[k]) << k;
            EXPECT_EQ(wheels[k]->transform().Parent(), &pivots[k]->transform());
            EXPECT_EQ(HalfTurned(*wheels[k]), c.turned[k]) << k;
        }
    }

    // Here -1 takes the front models off and fits nothing in their place, while an id without a
    // model gets the standard wheel. Only the front is changed, so the rear pivots must still
    // carry wheel_r_2.
    Level::SetVehicleWheelsF(TruckId, -1);
    truck.ApplyTuning();
    for (const Ref<SceneObject>& pivot : truck.wheel_pivots_f) EXPECT_TRUE(Live(pivot).empty());
    for (const Ref<SceneObject>& wheel : truck.wheels_f) EXPECT_FALSE(wheel);
    EXPECT_EQ(LiveNames(truck.wheel_pivots_r[0]), std::vector<std::string>{"wheel_r_2"}) << "the rear wheels stay";
}

// Wheels differ from the bolt-on parts: an unknown antenna leaves its spawn empty, but an unknown
// wheel id 99 falls back to wheel_f_0. The log still names the model that was asked for.
TEST_F(VehicleTuningTest, AWheelIdWithoutAModelFitsTheStandardWheel)
{
    Vehicle& truck = Spawn();
    ScopedLogCapture log;
    Level::SetVehicleWheelsF(TruckId, 99);
    truck.ApplyTuning();
    ASSERT_FALSE(truck.wheel_pivots_f.empty());
    EXPECT_EQ(LiveNames(truck.wheel_pivots_f[0]), std::vector<std::string>{"wheel_f_0"});
    EXPECT_TRUE(log.Contains("wheel_f_99"));
}

TEST_F(VehicleTuningTest, ThePaintColoursBothBodyMaterialsOfThisTruckOnly)
{
    Vehicle& painted = Spawn();
    // The twin is spawned before any paint is applied and is never tuned itself, so a change of
    // its colour could only come through a material shared with the painted truck.
    Vehicle& twin = Spawn();
    const auto* original = Resources::Load<SceneObject>("Trucks/truck" + std::to_string(TruckId));
    // The template's colour is noted before painting, since a build that painted the loaded
    // template would pass its colour on to trucks spawned later.
    const Color before = original->GetComponent<Vehicle>()->main_material->GetColor("_Color");
    const Color twinBefore = twin.main_material->GetColor("_Color");
    ASSERT_FALSE(painted.paint_renderers.empty());

    struct Case {
        int paint;
        Color colour;
    };
    // Paint 3 is a known colour, and 99 has no entry and must give white. Running 99 second also
    // shows that an unknown id replaces the earlier paint and does not leave it on.
    for (Case c : {Case{3, Color::FromBytes(245, 29, 29)}, Case{99, Color::white}}) {
        SCOPED_TRACE(c.paint);
        Level::SetVehiclePaint(TruckId, c.paint);
        painted.ApplyTuning();
        for (const MaterialPtr& material : {painted.main_material, painted.framecover_material}) {
            ASSERT_TRUE(material);
            // All three colour properties take the same value, in the body material and in the
            // frame cover's.
            for (const char* property : {"_Color", "_SpecColor", "_DetailColor"}) EXPECT_EQ(material->GetColor(property), c.colour) << property;
        }
        for (const Ref<MeshRenderer>& body : painted.paint_renderers) {
            ASSERT_TRUE(body);
            // The renderers must use the very material that was painted, not a copy, or the colour
            // checked above would not be the one on the cab.
            EXPECT_EQ(body->SharedMaterial(0), painted.main_material) << "the cab wears the paint";
        }
    }
    EXPECT_EQ(twin.main_material->GetColor("_Color"), twinBefore) << "a second truck keeps its own paint";
    EXPECT_NE(twin.main_material, painted.main_material);
    EXPECT_EQ(original->GetComponent<Vehicle>()->main_material->GetColor("_Color"), before) << "the template stays as it was";
}

TEST_F(VehicleTuningTest, TheSmallFlagFliesOutsideAndInTheCabWithItsPicture)
{
    Vehicle& truck = Spawn();
    Level::SetVehicleSmallFlags(TruckId, 23);
    truck.ApplyTuning();
    ASSERT_TRUE(truck.part_small_flag && truck.part_int_small_flag);
    EXPECT_EQ(truck.part_small_flag->transform().Parent(), &truck.small_flag_spawn->transform());
    EXPECT_EQ(truck.part_small_flag->transform().LocalScale(), truck.small_flag_spawn->transform().LocalScale());
    EXPECT_EQ(truck.part_int_small_flag->transform().Parent(), &truck.int_small_flag_spawn->transform());
    // The stored id 23 picks the picture and not the model: the cab's flag is still
    // int_small_flag_0.
    EXPECT_EQ(truck.part_int_small_flag->name, "int_small_flag_0");
    EXPECT_EQ(truck.part_int_small_flag->layer, 25);
    for (const Ref<SceneObject>& flag : {truck.part_small_flag, truck.part_int_small_flag}) {
        const auto* renderer = flag->GetComponentInChildren<MeshRenderer>(true);
        // As on the driven truck, the flag's picture belongs to the second material slot.
        ASSERT_TRUE(renderer && renderer->materials.size() > 1);
        ASSERT_TRUE(renderer->materials[1]->mainTexture) << flag->name;
        EXPECT_EQ(renderer->materials[1]->mainTexture->name, "Flags/Football/Barcelona");
    }

    // One stored value governs both flags, so -1 has to clear the outside and the cab spawn
    // together.
    Level::SetVehicleSmallFlags(TruckId, -1);
    truck.ApplyTuning();
    EXPECT_FALSE(truck.part_small_flag || truck.part_int_small_flag);
    EXPECT_TRUE(Live(truck.small_flag_spawn).empty() && Live(truck.int_small_flag_spawn).empty());
}

TEST_F(VehicleTuningTest, TheBigFlagsSpawnShrinksAndItsMaterialWaves)
{
    Vehicle& truck = Spawn();
    Level::SetVehicleBigFlags(TruckId, 5);
    truck.ApplyTuning();
    ASSERT_TRUE(truck.part_big_flag);
    // The spawn is scaled to 0.7 and the flag beneath it has a local scale of 0.7 as well, so
    // together they show the flag at 0.49 of the size it would have under the spawn's parent.
    EXPECT_EQ(truck.big_flag_spawn->transform().LocalScale(), (Vector3{0.7f, 0.7f, 0.7f}));
    EXPECT_EQ(truck.part_big_flag->transform().LocalScale(), (Vector3{0.7f, 0.7f, 0.7f}));
    // The flag's mesh is two levels down, the first child of the first child, so a change to the
    // prefab's layout must be followed here.
    const Transform* mesh = truck.part_big_flag->transform().GetChild(0)->GetChild(0);
    const auto* renderer = mesh->Owner().GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->SharedMaterial(0), truck.flagMaterial) << "the wave drives the flag's own material";
    ASSERT_TRUE(truck.flagMaterial->mainTexture);
    EXPECT_EQ(truck.flagMaterial->mainTexture->name, "Flags/Finland-flag-small");

    // A build that multiplied the scale would take the spawn from 0.7 to 0.49 on this second call.
    truck.ApplyTuning();
    EXPECT_EQ(Live(truck.big_flag_spawn).size(), 1u);
    EXPECT_EQ(truck.big_flag_spawn->transform().LocalScale(), (Vector3{0.7f, 0.7f, 0.7f})) << "the scale is set, not shrunk again";
}

TEST_F(VehicleTuningTest, OnlyRoomPlayAnnouncesTheStoredTuning)
{
    Vehicle& truck = Spawn();
    // Antenna, bull bar and paint get different values, 1, 2 and 3, so a value sent in the wrong
    // place would show.
    Level::SetVehicleAntenna(TruckId, 1);
    Level::SetVehicleBullbar(TruckId, 2);
    Level::SetVehiclePaint(TruckId, 3);
    // The small flag is stored too, but its 5 does not appear in the numbers expected below.
    Level::SetVehicleSmallFlags(TruckId, 5);
    std::vector<std::vector<int>> sentParts;
    std::vector<std::string> sentPlates;
    Vehicle::tuningSendObserver = [&](const std::vector<int>& parts, const std::string& plate) {
        sentParts.push_back(parts);
        sentPlates.push_back(plate);
    };
    for (int mode : {0, 2}) {
        Level::multiplayer = mode;
        truck.ApplyTuning();
    }
    EXPECT_TRUE(sentParts.empty()) << "single player and convoy play send nothing";

    // In mode 1 each build sends once, so two builds must give two entries. No plate is stored
    // before the first, which sends "-1" as its text; the second sends the new plate.
    Level::multiplayer = 1;
    truck.ApplyTuning();
    Level::SetVehicleNameplate(TruckId, "MP 1");
    truck.ApplyTuning();
    ASSERT_EQ(sentParts.size(), 2u);
    // antenna, beacon, bull bar, exhaust, grille lights, top roll bar, frame cover, wheels, paint
    EXPECT_EQ(sentParts[0], (std::vector<int>{1, -1, 2, -1, -1, -1, -1, 0, 0, 3}));
    EXPECT_EQ(sentPlates, (std::vector<std::string>{"-1", "MP 1"}));
}

TEST(VehicleResourcesDataTest, TheSoundAssetLoadsWithItsBlowOffHisses)
{
    ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
    {
        // The inner block ends the engine's life before the content roots are cleared. This test
        // has no fixture to keep that order.
        Engine engine;
        const auto* data = Resources::Load<VehicleResourcesData>("ScriptableObjects/Vehicle Resources");
        ASSERT_NE(data, nullptr);
        // Instance has to hand out the same object as the load by path, not a second copy.
        EXPECT_EQ(VehicleResourcesData::Instance(), data);
        ASSERT_EQ(data->sound_blowoff.size(), 2u);
        for (const Ref<AudioClip>& hiss : data->sound_blowoff) EXPECT_TRUE(hiss);
    }
    ContentRoots::Set({});
}

} // namespace
