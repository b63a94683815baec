#include "tests/career/DriveStartFixture.h"

#include "career/MainGameplay.h"
#include "menus/PauseMenu.h"
#include "platform/engine/Clock.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/resources/ContentReader.h"
#include "platform/ui/HitBox.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiSystem.h"
#include "truck/InputController.h"
#include "truck/VehicleController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// On-screen buttons of a real drive on the game's own scene, pressed by touches that the
// scripted input layer puts on their screen rectangles, through the UI toolkit.
class HudButtonsDriveTest : public DriveStartTest {
protected:
    ui::Sprite& AddButton(MainGameplay& main, const char* name, bool InputController::*role, Vector2 anchor)
    {
        SceneObject* hud = SceneObject::Find("HUD");
        EXPECT_NE(hud, nullptr);
        SceneObject& object = SceneObject::Create(name);
        if (hud) object.transform().SetParent(&hud->transform());
        auto& sprite = object.AddComponent<ui::Sprite>();
        sprite.anchor = sprite.pivot = anchor;
        sprite.SetSize(180, 140);
        object.AddComponent<ui::HitBox>();
        auto& button = object.AddComponent<InputController>();
        button.main = &main;
        button.pause_menu = main.pause_menu;
        button.*role = true;
        return sprite;
    }

    // The middle of the widget, as a finger sees the screen (origin bottom left).
    static Vector2 FingerOn(const ui::Sprite& sprite)
    {
        const ui::PixelRect rect = sprite.ScreenRect();
        const float height = static_cast<float>(ui::UiSystem::Current().ScreenArea().height);
        return {rect.x + rect.width * 0.5f, height - (rect.y + rect.height * 0.5f)};
    }

    void RunFor(float seconds)
    {
        const float until = Clock::Time() + seconds;
        while (Clock::Time() < until) RunFrame();
    }
};

TEST_F(HudButtonsDriveTest, TouchingAccelerateDrivesTheTruckAndTouchingBrakeStopsIt)
{
    MainGameplay& main = Start();
    ASSERT_TRUE(main.vController);
    VehicleController& truck = *main.vController;
    auto backend = std::make_unique<ScriptedInputBackend>();
    ScriptedInputBackend& script = *backend;
    Input::Module().SetBackend(std::move(backend));

    ui::Sprite& accelerate = AddButton(main, "btn_accelerate", &InputController::accelerate, {1, 1});
    ui::Sprite& brake = AddButton(main, "btn_brake", &InputController::brake, {0, 1});
    // The engine start belongs to the drive loop: here it is what that start leaves behind.
    main.engine_on = true;
    truck.handbrakeValue = 0;
    RunFor(0.5f); // laid out, and the truck settled on its springs
    ASSERT_FALSE(accelerate.ScreenRect().Empty());

    script.At(0).Touch(0, TouchPhase::Began, FingerOn(accelerate));
    RunFrame();
    EXPECT_EQ(truck.gas, 1);
    EXPECT_TRUE(InputController::gasPressed);
    EXPECT_TRUE(InputController::CheckSomethingPressed());
    RunFor(12);
    const float reached = truck.vehicleSpeed;
    EXPECT_GT(reached, 20.0f) << "km/h after 12 s of gas";

    script.At(0).Touch(0, TouchPhase::Ended, FingerOn(accelerate));
    RunFrame();
    EXPECT_EQ(truck.gas, 0);
    EXPECT_FALSE(InputController::gasPressed);

    script.At(0).Touch(1, TouchPhase::Began, FingerOn(brake));
    RunFrame();
    EXPECT_EQ(truck.brakeValue, 1);
    EXPECT_TRUE(InputController::brakePressed);
    float stoppedAfter = -1;
    const float braking = Clock::Time();
    while (Clock::Time() - braking < 30 && stoppedAfter < 0) {
        RunFrame();
        if (truck.vehicleSpeed < 0.5f) stoppedAfter = Clock::Time() - braking;
    }
    EXPECT_GE(stoppedAfter, 0) << "still at " << truck.vehicleSpeed << " km/h after 30 s of brake";
    RunFor(1);
    EXPECT_LT(truck.vehicleSpeed, 0.5f) << "and it stays stopped";

    script.At(0).Touch(1, TouchPhase::Ended, FingerOn(brake));
    RunFrame();
    EXPECT_EQ(truck.brakeValue, 0);
    // The brake sits over the touch wheel's corner, which took the finger too and lets go of it
    // the frame after the lift.
    RunFrame();
    EXPECT_FALSE(InputController::CheckSomethingPressed());
}

// Every button of the final gameplay scene, shown or not, carries exactly one role.
TEST_F(HudButtonsDriveTest, EveryButtonOfTheGameplaySceneCarriesExactlyOneRole)
{
    Engine engine; // templates and assets the scene names load into the engine's cache
    const std::filesystem::path file = std::filesystem::path(GAME_GENERATED_CONTENT_DIR) / "scenes/Gameplay.json";
    std::string error;
    std::optional<Json> scene = ContentReader::ReadJsonFile(file, error);
    ASSERT_TRUE(scene) << error;
    auto roots = ContentReader::BuildScene(*scene, file.string(), error);
    ASSERT_TRUE(error.empty()) << error;
    int buttons = 0;
    for (const auto& root : roots) {
        for (InputController* button : root->GetComponentsInChildren<InputController>(true)) {
            ++buttons;
            int roles = 0;
            for (const InputController::Role& role : InputController::Roles()) roles += (button->*role.flag) ? 1 : 0;
            EXPECT_EQ(roles, 1) << button->Owner().name;
            EXPECT_TRUE(button->main) << button->Owner().name;
            EXPECT_TRUE(button->pause_menu) << button->Owner().name;
        }
    }
    EXPECT_GE(buttons, 4);
    for (const char* name : {"btn_cb_radio", "btn_change_truck", "btn_upgrade_truck", "btn_cancel_job"}) {
        bool found = false;
        for (const auto& root : roots) {
            for (InputController* button : root->GetComponentsInChildren<InputController>(true))
                found = found || button->Owner().name == name;
        }
        EXPECT_TRUE(found) << name;
    }
}

} // namespace
