/*
 * Checks the drive's content files against what the driving code expects of them, without running
 * a single frame. Two tests load plain files, the input bindings and the steering wheel pictures,
 * and judge them entry by entry. Two more share a fixture that sets the content roots, builds the
 * gameplay scene into objects and finds its MainGameplay, from which they follow the references to
 * panels, labels and camera rigs. The last test parses the scene as raw JSON instead, because it
 * needs to see which fields are set on a button and where the button sits.
 */
#include "career/FlyPanel.h"
#include "career/HudFormat.h"
#include "career/MainGameplay.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/InputBindings.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Texture.h"
#include "platform/resources/ContentReader.h"
#include "platform/resources/ContentRoots.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressBar.h"
#include "truck/CamFixed.h"
#include "truck/CamFront.h"
#include "truck/CamTopDown.h"
#include "truck/CamTouchExt.h"
#include "truck/CamTouchInt.h"
#include "truck/CameraController.h"
#include "truck/InputController.h"
#include "truck/TouchSteeringWheel.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(DriveContentTest, EveryNamedControlHasAKeyAndAGamepadBinding)
{
    // The loader reports its reason through this string. The assertion below must stop the test,
    // since the bindings are dereferenced right after it.
    std::string error;
    const auto bindings = InputBindings::LoadFile(std::string(GAME_CONTENT_DIR) + "/input.json", error);
    ASSERT_TRUE(bindings) << error;
    struct Found {
        bool key = false, pad = false;
    };
    // A control may be spread over several entries of the same name, say one with keys and one
    // with a pad axis, so the finds are merged by name. A name seen for the first time starts with
    // both flags false.
    std::map<std::string, Found> found;
    for (const InputAxisEntry& entry : bindings->Entries()) {
        Found& f = found[entry.name];
        // An axis entry is a gamepad binding whatever its key slots hold. The slots are still
        // examined below, so one entry can supply both kinds.
        if (entry.type == InputAxisType::JoystickAxis) f.pad = true;
        for (KeyInput key : {entry.positive, entry.altPositive, entry.negative, entry.altNegative}) {
            // Slots without a key hold None. Counted, they would pass for a binding that nobody
            // can press.
            if (key.key == Key::None) continue;
            if (IsJoystickButton(key.key)) f.pad = true;
            else f.key = true;
        }
    }
    for (const char* name : {"Throttle", "Brake", "Camera", "Blinker", "GearForward", "GearReverse", "Pause",
                             "LightsSwitch", "Wipers", "CruiseControl", "Horn", "EngineHazards"}) {
        // A control that the file does not mention gets an empty record from this lookup, so it
        // fails both checks under its own name instead of throwing.
        EXPECT_TRUE(found[name].key) << name << " has no key";
        EXPECT_TRUE(found[name].pad) << name << " has no gamepad binding";
    }
    // Escape pauses by itself: a "Pause" on it too would pause and resume in one press.
    for (const InputAxisEntry& entry : bindings->Entries()) {
        for (KeyInput key : {entry.positive, entry.altPositive, entry.negative, entry.altNegative})
            EXPECT_NE(key.key, Key::Escape) << entry.name;
    }
}

TEST(DriveContentTest, EverySteeringWheelPictureIsAnImageOfTheContent)
{
    std::set<std::string> resources;
    // Forty-one truck ids share seven pictures. The set drops the repeats, so each picture is
    // loaded once, and a mistyped resource name would show up as an eighth entry.
    for (int truck = 0; truck <= 40; ++truck) resources.insert(std::string(HudFormat::SteeringWheelResource(truck)));
    EXPECT_EQ(resources.size(), 7u);
    for (const std::string& resource : resources) {
        const fs::path file = fs::path(GAME_CONTENT_DIR) / "resources" / (resource + ".png");
        const auto picture = Texture::LoadFile(file.string());
        ASSERT_TRUE(picture) << file;
        EXPECT_GT(picture->Width(), 0);
    }
}

class DriveSceneTest : public ::testing::Test {
protected:
    // The roots have to be set before anything is read, with the generated content listed ahead of
    // the other. Failures are only recorded here, because a fatal assertion cannot leave a
    // constructor; main_ then stays null, and the tests on this fixture begin by asserting that it
    // is not.
    DriveSceneTest()
    {
        ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
        std::string error;
        const fs::path file = fs::path(GAME_GENERATED_CONTENT_DIR) / "scenes/Gameplay.json";
        std::optional<Json> scene = ContentReader::ReadJsonFile(file, error);
        EXPECT_TRUE(scene) << error;
        if (scene) roots_ = ContentReader::BuildScene(*scene, file.string(), error);
        EXPECT_TRUE(error.empty()) << error;
        for (const auto& root : roots_) {
            if (auto* main = root->GetComponentInChildren<MainGameplay>(true)) main_ = main;
        }
    }
    // The roots are set through a static call and would outlive the fixture, so they are emptied
    // for whatever test runs next. This body runs before the members are destroyed.
    ~DriveSceneTest() override { ContentRoots::Set({}); }

    // Declared ahead of roots_, so it is constructed before the scene objects and destroyed after
    // them.
    Engine engine_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    // Points into the tree that roots_ owns and is valid only as long as that is.
    MainGameplay* main_ = nullptr;
};

TEST_F(DriveSceneTest, TheControllerReachesEveryHudObjectOfTheDrive)
{
    ASSERT_NE(main_, nullptr);
    const MainGameplay& m = *main_;
    // Each reference is reduced to whether it is linked, with the field's name beside it for the
    // failure message. A new HUD reference has to be added here by hand to be covered.
    const std::pair<const char*, bool> links[] = {
        {"val_money", bool(m.val_money)}, {"val_hour", bool(m.val_hour)}, {"val_speed", bool(m.val_speed)},
        {"val_gear", bool(m.val_gear)}, {"rpm_needle", bool(m.rpm_needle)}, {"fuel_needle", bool(m.fuel_needle)},
        {"sprite_fatigue", bool(m.sprite_fatigue)}, {"sprite_damage_truck", bool(m.sprite_damage_truck)},
        {"sprite_damage_trailer", bool(m.sprite_damage_trailer)}, {"yawning", bool(m.yawning)},
        {"btn_start_stop", bool(m.btn_start_stop)}, {"headlights_off", bool(m.headlights_off)},
        {"headlights_low", bool(m.headlights_low)}, {"headlights_high", bool(m.headlights_high)},
        {"gear_drive_on", bool(m.gear_drive_on)}, {"gear_drive_off", bool(m.gear_drive_off)},
        {"gear_reverse_on", bool(m.gear_reverse_on)}, {"gear_reverse_off", bool(m.gear_reverse_off)},
        {"automatic_gearbox", bool(m.automatic_gearbox)}, {"manual_gearbox", bool(m.manual_gearbox)},
        {"btn_steer_left", bool(m.btn_steer_left)}, {"btn_steer_right", bool(m.btn_steer_right)},
        {"steering_wheel", bool(m.steering_wheel)}, {"timerBar", bool(m.timerBar)}, {"damageBar", bool(m.damageBar)},
        {"loading_label", bool(m.loading_label)}, {"sleeping_label", bool(m.sleeping_label)},
        {"spinningwheel", bool(m.spinningwheel)}, {"sun_light", bool(m.sun_light)}, {"fx_rain", bool(m.fx_rain)},
        {"rain_system", bool(m.rain_system)}, {"rain_sound", bool(m.rain_sound)},
        {"val_curr_camera", bool(m.val_curr_camera)},
    };
    // Non-fatal, so that one run lists all the broken links.
    for (auto [name, linked] : links) EXPECT_TRUE(linked) << name;
    for (const Ref<FlyPanel>* panel :
         {&m.Panel_Dashboard, &m.Panel_Left, &m.Panel_Right, &m.Panel_Tutorial_0, &m.Panel_Tutorial_1, &m.Panel_Fuel_0,
          &m.Panel_Fuel_1, &m.Panel_Fuel_Wait, &m.Panel_Service_0, &m.Panel_Service_1, &m.Panel_Service_Wait,
          &m.Panel_Sleep_0, &m.Panel_Sleep_1, &m.Panel_Police_0, &m.Panel_Radar, &m.Panel_JobDone,
          &m.Panel_MonthlyReport, &m.Panel_GetMoney, &m.Panel_WatchRewarded, &m.Panel_Multiplayer,
          &m.Panel_TimedJobFail, &m.Panel_ExplosiveJobFail, &m.Panel_AutoPark, &m.Panel_PhotoMode}) {
        ASSERT_TRUE(*panel);
        // A panel's main_obj has to be the very object that the panel component sits on, not a
        // neighbour or a parent.
        EXPECT_EQ((*panel)->main_obj.Get(), &(*panel)->Owner()) << (*panel)->Owner().name;
    }
    // The loading and sleeping texts wait for their moment; the dashboard and side panels show.
    EXPECT_FALSE(m.loading_label->Owner().ActiveSelf());
    // This field refers to the object itself, while loading_label refers to a component, hence the
    // different path to ActiveSelf.
    EXPECT_FALSE(m.sleeping_label->ActiveSelf());
    EXPECT_TRUE(m.Panel_Dashboard->active && m.Panel_Left->active && m.Panel_Right->active);
    EXPECT_FALSE(m.Panel_Fuel_0->Owner().ActiveSelf());
}

TEST_F(DriveSceneTest, TheMainCameraCarriesARigForEveryModeAndHidesTheCabViewsExterior)
{
    ASSERT_NE(main_, nullptr);
    const CameraController* controller = main_->main_camera.Get();
    ASSERT_NE(controller, nullptr);
    const SceneObject& object = controller->Owner();
    EXPECT_EQ(object.tag, "MainCamera");
    const Component* rigs[] = {controller->cam_exterior.Get(), controller->cam_interior.Get(), controller->cam_fixed.Get(),
                               controller->cam_front.Get(),    controller->cam_topdown.Get(),  controller->cam_drop.Get()};
    // Two of the six fields could point at one component and still pass the null and owner checks.
    // The set would then hold five entries instead of six.
    std::set<const Component*> distinct;
    for (const Component* rig : rigs) {
        ASSERT_NE(rig, nullptr);
        EXPECT_EQ(&rig->Owner(), &object) << "a rig moves its own object";
        distinct.insert(rig);
    }
    EXPECT_EQ(distinct.size(), 6u) << "the fixed and the roadside rigs are two";
    const Camera* camera = object.GetComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    // The camera leaves out exactly this one of the three layers tested, so a mesh placed on it
    // disappears while the ordinary exterior layer and layer 0 stay in view.
    EXPECT_FALSE(camera->DrawsLayer(CameraController::HiddenExteriorLayer));
    EXPECT_TRUE(camera->DrawsLayer(CameraController::ExteriorLayer));
    EXPECT_TRUE(camera->DrawsLayer(0));
}

// Each driving button plays one role, and reaches the controller and the pause menu.
TEST(DriveContentTest, EveryDrivingButtonCarriesExactlyOneRole)
{
    // A missing or broken file makes the parser throw, which fails the test.
    std::ifstream file(fs::path(GAME_CONTENT_DIR) / "scenes/Gameplay.json");
    const nlohmann::json scene = nlohmann::json::parse(file);
    int buttons = 0;
    std::set<std::string> roles;
    // A std::function, because the lambda has to call itself for the children. The path grows with
    // each level and tells in a failure message which button is meant.
    std::function<void(const nlohmann::json&, const std::string&)> visit = [&](const nlohmann::json& object,
                                                                                const std::string& path) {
        const std::string here = path + "/" + object.value("name", std::string());
        for (const auto& component : object.value("components", nlohmann::json::array())) {
            if (component.value("type", std::string()) != "InputController") continue;
            ++buttons;
            // Counts the boolean fields that are true and skips everything else, such as the type
            // and the references. A button with "brake" true and "accelerate" false counts 1 and
            // adds "brake" to the roles.
            int set = 0;
            for (const auto& [field, value] : component.items()) {
                if (value.is_boolean() && value.get<bool>()) {
                    ++set;
                    roles.insert(field);
                }
            }
            EXPECT_EQ(set, 1) << here;
            EXPECT_EQ(component["main"], (nlohmann::json{{"ref", "Main"}})) << here;
            EXPECT_EQ(component["pause_menu"], (nlohmann::json{{"ref", "PauseMenu"}})) << here;
        }
        for (const auto& child : object.value("children", nlohmann::json::array())) visit(child, here);
    };
    for (const auto& object : scene["objects"]) {
        if (object["name"] != "HUD") continue;
        for (const auto& child : object["children"]) {
            const std::string name = child["name"];
            // Only the two side panels are searched, with everything nested in them. A button
            // elsewhere in the scene is not counted.
            if (name == "Panel_Left" || name == "Panel_Right") visit(child, "HUD");
        }
    }
    // Without this, a scene with no buttons at all would pass the next check as 0 roles for 0
    // buttons.
    EXPECT_GT(buttons, 0);
    // With one role per button, the set is as large as the count only if no role repeats: eleven
    // buttons, two of them for the brake, would give ten roles.
    EXPECT_EQ(roles.size(), static_cast<size_t>(buttons)) << "no role twice";
    // These roles are the minimum; a further role on a further button is allowed.
    for (const char* role : {"accelerate", "brake", "steer_left", "steer_right", "start_engine", "gear_drive",
                             "gear_reverse", "gear_up", "gear_down", "lights_switch"})
        EXPECT_TRUE(roles.contains(role)) << role;
}

} // namespace
