// The garage model on the generated garage templates and parts: what each tuning operation fits,
// where, and what it leaves alone.

#include "career/Level.h"
#include "career/MainGameplay.h"
#include "menus/NamePlatePart.h"
#include "menus/ShowroomVehicle.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/resources/ContentRoots.h"
#include "platform/resources/Resources.h"
#include "platform/store/StoredSettings.h"
#include "truck/VehicleLight.h"
#include "truck/VehiclePaints.h"
#include "tests/support/LiveChildren.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Gives each test its own engine over the generated and the real content, with settings held in
// memory, so stored plates or device tiers from one test can't reach the next.
class ShowroomVehicleTest : public ::testing::Test {
protected:
    ShowroomVehicleTest()
    {
        ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
        StoredSettings::UseInMemory();
        Level::ResetForTests();
        engine = std::make_unique<Engine>();
    }
    // The engine goes first, while the content roots and settings that its objects were built on
    // are still in place; only then is the global state reset.
    ~ShowroomVehicleTest() override
    {
        engine.reset();
        ContentRoots::Set({});
        StoredSettings::UseInMemory();
        Level::ResetForTests();
    }

    // A copy of the garage template "Trucks_Garage/truck<id>", as the garage spawns it.
    static ShowroomVehicle& Model(int truckId)
    {
        const auto* original = Resources::Load<SceneObject>("Trucks_Garage/truck" + std::to_string(truckId));
        EXPECT_NE(original, nullptr);
        SceneObject* copy = Instantiate(*original, {}, {});
        auto* model = copy->GetComponent<ShowroomVehicle>();
        EXPECT_NE(model, nullptr);
        return *model;
    }

    std::unique_ptr<Engine> engine;
};

// One kind of tuning part as data: the name prefix of its models, the method that fits it, and the
// model's fields for the spawn and the fitted part. Pointers to members let one test loop run the
// same steps on every kind in the table.
struct BoltOn {
    const char* prefix;
    // Holds a pointer to a member function; the model is passed as the first argument, then the
    // part id.
    std::function<void(ShowroomVehicle&, int)> change;
    Ref<SceneObject> ShowroomVehicle::*spawn;
    Ref<SceneObject> ShowroomVehicle::*part;
};

// The kinds that share the same rules: one part under one spawn, and -1 takes it off. Wheels and
// flags are left out because wheels fill several pivots and fall back to a default on -1, while a
// flag id picks a picture and not a model.
const std::vector<BoltOn>& BoltOns()
{
    static const std::vector<BoltOn> kinds{
        {"antenna_", &ShowroomVehicle::ChangeAntenna, &ShowroomVehicle::antenna_spawn, &ShowroomVehicle::part_antenna},
        {"beacon_", &ShowroomVehicle::ChangeBeacon, &ShowroomVehicle::beacon_spawn, &ShowroomVehicle::part_beacon},
        {"bullbar_", &ShowroomVehicle::ChangeBullbar, &ShowroomVehicle::bullbar_spawn, &ShowroomVehicle::part_bullbar},
        {"exhaust_", &ShowroomVehicle::ChangeExhaust, &ShowroomVehicle::exhaust_spawn, &ShowroomVehicle::part_exhaust},
        {"grill_leds_", &ShowroomVehicle::ChangeGrillLeds, &ShowroomVehicle::grill_leds_spawn, &ShowroomVehicle::part_grill_leds},
        {"nameplate_", &ShowroomVehicle::ChangeNamePlate, &ShowroomVehicle::nameplate_spawn, &ShowroomVehicle::part_nameplate},
        {"top_rollbar_", &ShowroomVehicle::ChangeTopRollbar, &ShowroomVehicle::top_rollbar_spawn, &ShowroomVehicle::part_top_rollbar},
        {"framecover_", &ShowroomVehicle::ChangeFrameCovers, &ShowroomVehicle::framecover_spawn, &ShowroomVehicle::part_framecover},
    };
    return kinds;
}

// Takes each kind through fit, fit again, remove and remove again on one model, so a kind that
// disturbed its own spawn would show at the next step.
TEST_F(ShowroomVehicleTest, EveryBoltOnKindFitsOnePartUnderItsSpawnAndMinusOneRemovesIt)
{
    ShowroomVehicle& model = Model(3);
    for (const BoltOn& kind : BoltOns()) {
        SCOPED_TRACE(kind.prefix);
        // A reference to the model's own field, picked through the member pointer, so the later
        // checks look at the same spawn that the change method used.
        const Ref<SceneObject>& spawn = model.*kind.spawn;
        ASSERT_TRUE(spawn);
        // Part id 0 is sold in every group; the single-option groups sell nothing else.
        kind.change(model, 0);
        // Models are named by prefix and id, so antenna id 0 must appear as "antenna_0" and be the
        // only live child of the spawn.
        const std::vector<std::string> fitted{std::string(kind.prefix) + "0"};
        EXPECT_EQ(LiveNames(spawn), fitted);
        ASSERT_TRUE(model.*kind.part);
        EXPECT_EQ((model.*kind.part)->transform().Parent(), &spawn->transform());
        EXPECT_LT(Vector3::Distance((model.*kind.part)->transform().Position(), spawn->transform().Position()), 1e-4f);

        kind.change(model, 0);
        EXPECT_EQ(LiveNames(spawn), fitted) << "fitted again, not twice";

        // Removal has to clear both the child under the spawn and the model's reference to it; the
        // two are checked separately.
        kind.change(model, -1);
        EXPECT_TRUE(Live(spawn).empty());
        EXPECT_FALSE(model.*kind.part);
        kind.change(model, -1);
        EXPECT_TRUE(Live(spawn).empty()) << "-1 on none changes nothing";
    }
}

// Exhaust 3 follows exhaust 1 without a -1 between them, so the change itself must take the old
// part off. Comparing the whole list also catches a leftover exhaust_1.
TEST_F(ShowroomVehicleTest, AnotherPartOfTheKindReplacesTheFittedOne)
{
    ShowroomVehicle& model = Model(3);
    model.ChangeExhaust(1);
    model.ChangeExhaust(3);
    EXPECT_EQ(LiveNames(model.exhaust_spawn), std::vector<std::string>{"exhaust_3"});
}

// Checks what fitting does beyond parenting: lamps get their unlit material, and the frame cover
// gets a scale and a paint from the model.
TEST_F(ShowroomVehicleTest, BoltOnLampsAreOffAndTheFrameCoverTakesTheSpawnsScaleAndThePlainPaint)
{
    ShowroomVehicle& model = Model(3);
    model.ChangeBullbar(2);
    model.ChangeGrillLeds(1);
    model.ChangeTopRollbar(0);
    for (const Ref<SceneObject>& part : {model.part_bullbar, model.part_grill_leds, model.part_top_rollbar}) {
        ASSERT_TRUE(part);
        VehicleLight* lamp = part->GetComponentInChildren<VehicleLight>(true);
        ASSERT_NE(lamp, nullptr) << part->name;
        MeshRenderer* glass = lamp->Owner().GetComponent<MeshRenderer>();
        ASSERT_NE(glass, nullptr);
        // Compares the material objects themselves, so the glass must wear exactly the lamp's own
        // off material and not one that merely looks alike.
        EXPECT_EQ(glass->SharedMaterial(0), lamp->matOff) << part->name << ": dark on the model";
    }

    model.ChangeFrameCovers(0);
    ASSERT_TRUE(model.part_framecover);
    EXPECT_EQ(model.part_framecover->transform().LocalScale(), model.framecover_spawn->transform().LocalScale());
    // Keeps the check above meaningful: if the spawn's scale were one, a cover that never took
    // over the scale would pass as well.
    EXPECT_NE(model.framecover_spawn->transform().LocalScale(), Vector3::one) << "the template scales the cover to the frame";
    MeshRenderer* cover = model.part_framecover->GetComponentInChildren<MeshRenderer>();
    ASSERT_NE(cover, nullptr);
    // The cover shares the model's frame cover material instead of owning a copy, which is why
    // ChangePaint reaches it without fitting it again.
    EXPECT_EQ(cover->SharedMaterial(0), model.framecover_material);
    model.ChangePaint(12);
    EXPECT_EQ(cover->SharedMaterial(0)->color, VehiclePaints::GetColorByID(12)) << "a repaint reaches the fitted cover";
}

// The plate is looked up by the truck the model stands for. Trucks 5 and 6 hold different texts,
// so a lookup by the wrong id would show "OTHER".
TEST_F(ShowroomVehicleTest, ThePlateShowsTheStoredTextOfTheModelsOwnTruck)
{
    for (const char* stored : {"", "TRK 42"}) {
        SCOPED_TRACE(stored);
        Level::SetVehicleNameplate(5, stored);
        Level::SetVehicleNameplate(6, "OTHER"); // another truck's plate stays with that truck
        // A fresh copy for each stored text, so the plate fitted in the first round can't affect
        // the second.
        ShowroomVehicle& model = Model(5);
        ASSERT_FALSE(model.main) << "no drive needed";
        model.ChangeNamePlate(0);
        ASSERT_TRUE(model.part_nameplate);
        auto* plate = model.part_nameplate->GetComponent<NamePlatePart>();
        ASSERT_NE(plate, nullptr);
        ASSERT_TRUE(plate->textmesh);
        EXPECT_EQ(plate->textmesh->text, stored);

        // A new text goes straight to the plate already fitted: the same plate object is read
        // again, with no second ChangeNamePlate.
        model.ChangeNamePlateText("NEW 1");
        EXPECT_EQ(plate->textmesh->text, "NEW 1");
    }
}

// Changing the text must not fit a plate by itself, and it counts as a normal case, so nothing is
// logged either.
TEST_F(ShowroomVehicleTest, ThePlateTextWithNoPlateFittedChangesNothing)
{
    ShowroomVehicle& model = Model(5);
    ScopedLogCapture log;
    model.ChangeNamePlateText("ABC");
    EXPECT_FALSE(model.part_nameplate);
    EXPECT_EQ(log.Text(), "");
}

// Wheels differ from bolt-on parts in that -1 fits wheel 0 instead of removing anything. The wheel
// at index k belongs to the pivot at index k, and even indexes are the half-turned ones: on truck
// 1 the rear wheels 0 and 2 are turned, 1 and 3 are not.
TEST_F(ShowroomVehicleTest, WheelsFillEveryPivotAndTheLeftOnesAreHalfTurned)
{
    // Truck 0 has two axles, truck 1 three: two and four rear pivots.
    struct Case {
        int truck;
        size_t rearPivots;
    };
    for (Case c : {Case{0, 2}, Case{1, 4}}) {
        SCOPED_TRACE("truck " + std::to_string(c.truck));
        ShowroomVehicle& model = Model(c.truck);
        ASSERT_EQ(model.wheel_pivots_f.size(), 2u);
        ASSERT_EQ(model.wheel_pivots_r.size(), c.rearPivots);
        model.ChangeFrontWheels(-1);
        model.ChangeRearWheels(-1);
        for (size_t k = 0; k < model.wheels_f.size(); ++k) {
            ASSERT_TRUE(model.wheels_f[k]);
            EXPECT_EQ(model.wheels_f[k]->name, "wheel_f_0");
            EXPECT_EQ(model.wheels_f[k]->transform().Parent(), &model.wheel_pivots_f[k]->transform());
            EXPECT_EQ(HalfTurned(*model.wheels_f[k]), k % 2 == 0) << "front " << k;
        }
        for (size_t k = 0; k < model.wheels_r.size(); ++k) {
            ASSERT_TRUE(model.wheels_r[k]);
            EXPECT_EQ(model.wheels_r[k]->name, "wheel_r_0");
            EXPECT_EQ(HalfTurned(*model.wheels_r[k]), k % 2 == 0) << "rear " << k;
            // The half-turned pivots are the left wheels: the rim faces out on both sides.
            EXPECT_EQ(model.wheel_pivots_r[k]->transform().LocalPosition().x < 0, k % 2 == 0);
        }
        // The default wheels are still on when this runs, so a single wheel_r_3 under each pivot
        // shows that the old ones went.
        model.ChangeRearWheels(3);
        for (const Ref<SceneObject>& pivot : model.wheel_pivots_r) EXPECT_EQ(LiveNames(pivot), std::vector<std::string>{"wheel_r_3"});
    }
}

// Extends the even-index rule to six rear pivots, using a model built by hand instead of a garage
// template.
TEST_F(ShowroomVehicleTest, SixRearPivotsTurnTheWheelsAtZeroTwoAndFour)
{
    SceneObject& root = SceneObject::Create("model");
    ShowroomVehicle& model = root.AddComponent<ShowroomVehicle>();
    // The pivots must be in the list before the wheels change, since ChangeRearWheels fits one
    // wheel per listed pivot.
    for (int k = 0; k < 6; ++k) {
        SceneObject& pivot = SceneObject::Create("pivot" + std::to_string(k));
        pivot.transform().SetParent(&root.transform());
        model.wheel_pivots_r.push_back(&pivot);
    }
    model.ChangeRearWheels(2);
    ASSERT_EQ(model.wheels_r.size(), 6u);
    for (size_t k = 0; k < 6; ++k) {
        ASSERT_TRUE(model.wheels_r[k]);
        EXPECT_EQ(HalfTurned(*model.wheels_r[k]), k == 0 || k == 2 || k == 4) << k;
    }
}

// Each copy of a garage template has to own its paint materials. If they were shared, painting one
// truck would recolour its twin and every later copy of the template.
TEST_F(ShowroomVehicleTest, PaintColoursBothMaterialsOfThisModelOnly)
{
    ShowroomVehicle& model = Model(7);
    ShowroomVehicle& twin = Model(7);
    // Taken before the repaint, because it is the reference for both the twin and the template
    // afterwards.
    const Color twinColour = twin.main_material->color;
    ASSERT_TRUE(model.main_material && model.framecover_material);
    ASSERT_FALSE(model.paint_renderers.empty());
    MeshRenderer& cab = *model.paint_renderers.front();
    EXPECT_EQ(cab.SharedMaterial(0), model.main_material) << "the cab wears the model's paint";

    model.ChangePaint(3);
    // The red of paint 3 written out in bytes, so the colour table's entry is checked too and not
    // just compared with itself.
    const Color red = Color::FromBytes(245, 29, 29);
    for (const MaterialPtr& material : {model.main_material, model.framecover_material}) {
        EXPECT_EQ(material->color, red);
        EXPECT_EQ(material->GetColor("_SpecColor"), red);
        EXPECT_EQ(material->GetColor("_DetailColor"), red);
    }
    // Only the body material carries the depth bias; the frame cover's material must not gain that
    // property from a repaint.
    EXPECT_EQ(model.main_material->GetFloat("_DetailMapDepthBias"), -1);
    EXPECT_FALSE(model.framecover_material->HasProperty("_DetailMapDepthBias"));
    EXPECT_EQ(cab.SharedMaterial(0)->color, red);

    EXPECT_EQ(twin.main_material->color, twinColour) << "a twin model keeps its paint";
    EXPECT_NE(twin.paint_renderers.front()->SharedMaterial(0)->color, red);
    const auto* original = Resources::Load<SceneObject>("Trucks_Garage/truck7");
    EXPECT_EQ(original->GetComponent<ShowroomVehicle>()->main_material->color, twinColour) << "nor does the template change";

    // Ids on either side of the paint table give white. The model is red when the loop starts, so
    // an ignored id would show up as red.
    for (int outside : {-1, 99}) {
        model.ChangePaint(outside);
        EXPECT_EQ(model.main_material->color, Color::white) << outside;
        EXPECT_EQ(model.framecover_material->color, Color::white) << outside;
    }
}

// Below tier 1 the truck makes no difference: even truck 30 gets the simple shader. At tier 1 the
// truck decides, with truck 27 and truck 28 on either side of the change.
TEST_F(ShowroomVehicleTest, TheBodyShaderFollowsTheTierAndTheTruck)
{
    struct Case {
        int tier;
        int truck;
        const char* shader;
    };
    for (Case c : {Case{-1, 3, "Simple/Diffuse"}, Case{0, 30, "Simple/Diffuse"}, Case{1, 27, "Truck/CarPaint"},
                   Case{1, 28, "Standard"}, Case{2, 40, "Standard"}}) {
        SCOPED_TRACE("tier " + std::to_string(c.tier) + ", truck " + std::to_string(c.truck));
        // The tier is set before the model is made, because the shader is checked right after
        // creation with no other call in between.
        Level::SetDeviceRange(c.tier);
        ShowroomVehicle& model = Model(c.truck);
        EXPECT_EQ(model.main_material->shader, c.shader);
        EXPECT_EQ(model.framecover_material->shader, c.shader);
        EXPECT_EQ(model.framecover_material->mainTexture, nullptr);
    }
}

// ActivateTuning(true) shows the buttons, and Deactivate has to hide them again, not just leave
// the model as it was.
TEST_F(ShowroomVehicleTest, CreationHidesTheTuningButtonsUntilTheGarageShowsThem)
{
    ShowroomVehicle& model = Model(9);
    ASSERT_TRUE(model.tuning_buttons);
    EXPECT_FALSE(model.tuning_buttons->ActiveSelf());
    model.ActivateTuning(true);
    EXPECT_TRUE(model.tuning_buttons->ActiveSelf());
    model.Deactivate();
    EXPECT_FALSE(model.tuning_buttons->ActiveSelf());
    // No wheel change was called here, yet the wheel lists must already match their pivots in
    // size, so code may index both with the same k.
    EXPECT_EQ(model.wheels_f.size(), model.wheel_pivots_f.size());
    EXPECT_EQ(model.wheels_r.size(), model.wheel_pivots_r.size());
}

// Tries the ids where the table changes over: -1 gives the default picture, 20 is still a country,
// 21 is already under Football. The names are compared exactly, including spaces and lower case,
// since they are resource paths.
TEST_F(ShowroomVehicleTest, FlagPicturesFollowTheNameTable)
{
    ShowroomVehicle& model = Model(2);
    struct Case {
        int id;
        const char* path;
    };
    for (Case c : {Case{-1, "Flags/Kestrum-flag-small"}, Case{3, "Flags/Czech-Republic-flag-small"},
                   Case{20, "Flags/United-Kingdom-flag-small"}, Case{21, "Flags/Football/ac milan"},
                   Case{28, "Flags/Football/manchester"}, Case{29, "Flags/Football/Kestrum"}}) {
        // Called with no flag fitted: choosing the picture doesn't depend on a flag model being
        // there.
        const std::shared_ptr<Texture> picture = model.ChangeFlagTexture(c.id);
        ASSERT_NE(picture, nullptr) << c.id;
        EXPECT_EQ(picture->name, c.path);
    }
}

// Every flag id uses model 0, so id 23 still fits small_flag_0 and only the picture follows the
// id. The small flag takes its spawn's scale, while the big one stays at scale one.
TEST_F(ShowroomVehicleTest, FlagsFitTheOneModelWithThePictureOfTheirId)
{
    ShowroomVehicle& model = Model(2);
    model.ChangeSmallFlags(23);
    ASSERT_TRUE(model.part_small_flag);
    EXPECT_EQ(LiveNames(model.small_flag_spawn), std::vector<std::string>{"small_flag_0"});
    EXPECT_EQ(model.part_small_flag->transform().LocalScale(), model.small_flag_spawn->transform().LocalScale());
    ASSERT_TRUE(model.small_flag_texture);
    EXPECT_EQ(model.small_flag_texture->name, "Flags/Football/Barcelona");
    MeshRenderer* pennants = model.part_small_flag->GetComponentInChildren<MeshRenderer>();
    ASSERT_NE(pennants, nullptr);
    // On the small flag the picture belongs in the second material slot; the big flag below wears
    // it in the first.
    EXPECT_EQ(pennants->SharedMaterial(1)->mainTexture, model.small_flag_texture);

    model.ChangeBigFlags(3);
    ASSERT_TRUE(model.part_big_flag);
    EXPECT_EQ(model.part_big_flag->transform().LocalScale(), Vector3::one);
    ASSERT_TRUE(model.big_flag_texture);
    EXPECT_EQ(model.big_flag_texture->name, "Flags/Czech-Republic-flag-small");
    // The big flag's cloth sits two levels down, the first child of the first child, so the
    // picture must reach that renderer and not the flag's root.
    const Transform* cloth = model.part_big_flag->transform().GetChild(0)->GetChild(0);
    EXPECT_EQ(cloth->Owner().GetComponent<MeshRenderer>()->SharedMaterial(0)->mainTexture, model.big_flag_texture);

    // The template's flag models keep no picture of this model's.
    const auto* original = Resources::Load<SceneObject>("TuningParts/small_flag_0");
    EXPECT_EQ(original->GetComponent<MeshRenderer>()->SharedMaterial(1)->mainTexture, nullptr);

    model.ChangeSmallFlags(-1);
    model.ChangeBigFlags(-1);
    EXPECT_TRUE(Live(model.small_flag_spawn).empty());
    EXPECT_TRUE(Live(model.big_flag_spawn).empty());
}

// The first argument picks the flag: 0 is the small one, 1 the big one, and other values match
// neither.
TEST_F(ShowroomVehicleTest, ChangeFlagsWithoutTheFlagOrOfAnotherTypeDoesNothing)
{
    ShowroomVehicle& model = Model(2);
    // No small flag is fitted yet, so not even the texture field may be filled.
    model.ChangeFlags(0, 5);
    EXPECT_FALSE(model.small_flag_texture);
    model.ChangeSmallFlags(4);
    model.ChangeBigFlags(4);
    // Holds on to the current pictures, so the checks after type 2 compare the very same texture
    // objects.
    const std::shared_ptr<Texture> small = model.small_flag_texture, big = model.big_flag_texture;
    model.ChangeFlags(2, 5);
    EXPECT_EQ(model.small_flag_texture, small);
    EXPECT_EQ(model.big_flag_texture, big);
}

// Flag models lacking the part that should wear the picture. ChangeFlags has to report them in the
// log and carry on, without adding a material or reaching for a child that isn't there.
TEST_F(ShowroomVehicleTest, AFlagModelWithoutItsClothStaysWithoutAPicture)
{
    SceneObject& root = SceneObject::Create("model");
    ShowroomVehicle& model = root.AddComponent<ShowroomVehicle>();
    SceneObject& small = SceneObject::Create("small");
    // The picture goes to the second slot, which a list of one material doesn't have.
    small.AddComponent<MeshRenderer>().materials = {std::make_shared<Material>()}; // one material only
    model.part_small_flag = &small;
    SceneObject& big = SceneObject::Create("big"); // no renderer two levels down
    // With a pole but nothing below it, the search for the cloth ends one level short.
    SceneObject::Create("pole").transform().SetParent(&big.transform());
    model.part_big_flag = &big;
    ScopedLogCapture log;
    model.ChangeFlags(0, 3);
    model.ChangeFlags(1, 3);
    EXPECT_EQ(small.GetComponent<MeshRenderer>()->materials.size(), 1u);
    EXPECT_TRUE(log.Contains("small flag")) << log.Text();
    EXPECT_TRUE(log.Contains("big flag")) << log.Text();
}

// An unknown id is handled in two ways. A bolt-on is simply left off, since a truck can do without
// one, while wheels fall back to wheel 0 so that no pivot stays empty.
TEST_F(ShowroomVehicleTest, IdsTheGarageDoesNotSellFitNothingAndWheelsFallBackToTheDefault)
{
    ShowroomVehicle& model = Model(4);
    model.ChangeBullbar(1);
    ScopedLogCapture log;
    // The old part is taken off before the id is found to be unsold, so a bad id ends the same way
    // as -1, plus a log line.
    model.ChangeBullbar(57);
    EXPECT_TRUE(Live(model.bullbar_spawn).empty()) << "the old bull bar goes, no new one comes";
    EXPECT_FALSE(model.part_bullbar);
    model.ChangeAntenna(1); // the antenna group has one option
    EXPECT_TRUE(Live(model.antenna_spawn).empty());
    model.ChangeFrontWheels(57);
    for (const Ref<SceneObject>& wheel : model.wheels_f) {
        ASSERT_TRUE(wheel);
        EXPECT_EQ(wheel->name, "wheel_f_0");
    }
    // 57 was asked of both the bull bar and the front wheels, while "part 1" can only come from
    // the antenna request above.
    EXPECT_TRUE(log.Contains("57")) << log.Text();
    EXPECT_TRUE(log.Contains("sells no part 1")) << log.Text();
}

// The id passes the catalogue check here and fails only when the model is loaded. That is a second
// path to the default wheel, apart from the unsold id in the test above.
TEST_F(ShowroomVehicleTest, AWheelTheCatalogueSellsButTheContentLacksFallsBackToTheDefault)
{
    // The real catalogue with one front wheel more than the content has models for.
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes running side by side out of each other's
    // directory.
    const fs::path root = fs::temp_directory_path() / ("garage-catalogue-" + std::to_string(::getpid()));
    fs::create_directories(root / "data");
    nlohmann::json catalogue = nlohmann::json::parse(std::ifstream(fs::path(GAME_CONTENT_DIR) / "data/tuning.json"));
    // Group 7 lists the front wheels, and a wheel's id is its index in the prices. With n prices
    // the ids run from 0 to n - 1, so the entry added below makes id n sold although no model has
    // that number.
    nlohmann::json& prices = catalogue["groups"][7]["prices"];
    const int unmade = static_cast<int>(prices.size());
    prices.push_back(9999);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // content roots point to it.
    std::ofstream(root / "data/tuning.json") << catalogue.dump();
    // The temporary root stands first so that its tuning.json is found ahead of the real one;
    // everything else still comes from the usual two roots.
    ContentRoots::Set({root, GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});

    ShowroomVehicle& model = Model(0);
    ScopedLogCapture log;
    model.ChangeFrontWheels(unmade);
    for (const Ref<SceneObject>& wheel : model.wheels_f) {
        ASSERT_TRUE(wheel);
        EXPECT_EQ(wheel->name, "wheel_f_0");
    }
    // The log must name the missing model's path, which shows that the load was tried and the id
    // was not turned down as unsold.
    EXPECT_TRUE(log.Contains("Wheels/wheel_f_" + std::to_string(unmade))) << log.Text();
    // The usual roots come back before the directory is deleted, so no lookup goes to a root that
    // no longer exists.
    ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
    fs::remove_all(root);
}

// ChangeBlowoff can be called like the other changes but must add no child to the model, whatever
// the id.
TEST_F(ShowroomVehicleTest, BlowoffHasNothingToFit)
{
    ShowroomVehicle& model = Model(4);
    const size_t before = model.Owner().transform().ChildCount();
    model.ChangeBlowoff(2);
    EXPECT_EQ(model.Owner().transform().ChildCount(), before);
}

} // namespace
