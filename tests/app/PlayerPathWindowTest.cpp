// The player's first run in a real (offscreen) window, on the game's own content: the start-up,
// the main menu, a first drive on a fresh store with its driving-mode prompt, and a drive after
// choosing the buttons. Each picture is checked for what a player must see, not for exact
// pixels. WINDOW_TEST_KEEP=<folder> keeps every picture.

#include "tests/support/OffscreenWindowTest.h"
#include "tests/support/PictureChecks.h"

#include "career/FlyPanel.h"
#include "career/Level.h"
#include "career/MainGameplay.h"
#include "platform/engine/Clock.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/render/ImageCodec.h"
#include "platform/resources/ContentRoots.h"
#include "platform/scene/Scenes.h"
#include "platform/screen/Screen.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "truck/InputController.h"
#include "truck/VehicleController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int Width = 1280;
constexpr int Height = 720;

class PlayerPathWindowTest : public OffscreenWindowTest {
protected:
    PlayerPathWindowTest() : OffscreenWindowTest("player_path", Width, Height) {}

    void SetUp() override
    {
        ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
        StoredSettings::UseInMemory();
        Level::ResetForTests();
        MainGameplay::paused = MainGameplay::controller_connected = MainGameplay::jobspanel_on = false;
        if (!OpenOffscreenWindow()) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
        auto backend = std::make_unique<ScriptedInputBackend>();
        script = backend.get();
        Input::Module().SetBackend(std::move(backend));
        ASSERT_TRUE(Input::Module().LoadBindingsFile(std::string(GAME_CONTENT_DIR) + "/input.json"));
    }

    void TearDown() override
    {
        OffscreenWindowTest::TearDown();
        ContentRoots::Set({});
        StoredSettings::UseInMemory();
        Level::ResetForTests();
    }

    void RunFor(float seconds)
    {
        const float until = Clock::UnscaledTime() + seconds;
        while (Clock::UnscaledTime() < until) engine->RunFrame();
    }

    // Runs frames until the condition holds; false when the seconds ran out first.
    template <class Condition> bool RunUntil(Condition done, float seconds)
    {
        const float until = Clock::UnscaledTime() + seconds;
        while (!done()) {
            if (Clock::UnscaledTime() > until) return false;
            engine->RunFrame();
        }
        return true;
    }

    // The next frame's picture, kept under its name when WINDOW_TEST_KEEP names a folder.
    std::shared_ptr<Texture> Picture(const std::string& name)
    {
        std::shared_ptr<Texture> frame = CaptureFrame();
        if (!frame) return frame;
        if (const char* keep = std::getenv("WINDOW_TEST_KEEP")) {
            const std::vector<uint8_t> png = frame->EncodeToPng();
            ImageCodec::WriteFile((std::filesystem::path(keep) / ("player_path_" + name + ".png")).string(), png);
        }
        return frame;
    }

    void Tap(const ui::Widget& widget)
    {
        const ui::PixelRect rect = widget.ScreenRect();
        const Vector2 centre{rect.x + rect.width / 2.0f, static_cast<float>(Screen::Height()) - (rect.y + rect.height / 2.0f)};
        script->AtFrame(Clock::Frame() + 1).Touch(0, TouchPhase::Began, centre);
        script->AtFrame(Clock::Frame() + 2).Touch(0, TouchPhase::Ended, centre);
        engine->RunFrame();
        engine->RunFrame();
        engine->RunFrame();
    }

    MainGameplay& StartDrive()
    {
        EXPECT_TRUE(Scenes::Load("Gameplay", LoadSceneMode::Single));
        MainGameplay* main = SceneObject::FindFirst<MainGameplay>();
        EXPECT_NE(main, nullptr);
        EXPECT_TRUE(RunUntil([&] { return main->go; }, 5)) << "the drive never started";
        // Past the opening fade, with the engine started.
        RunFor(3);
        return *main;
    }

    ScriptedInputBackend* script = nullptr;
};

// Every label shown lies wholly inside the window.
void ExpectLabelsInsideTheWindow(const std::string& picture)
{
    const ui::PixelRect screen{0, 0, Screen::Width(), Screen::Height()};
    for (ui::Label* label : SceneObject::FindAll<ui::Label>()) {
        if (!label->Shown() || label->text.empty()) continue;
        const ui::PixelRect rect = label->ScreenRect();
        EXPECT_EQ(rect.Intersect(screen), rect) << picture << ": label " << label->Owner().name << " \"" << label->text
                                                << "\" reaches outside the window";
    }
}

// Every button shown draws a picture, not one flat colour.
void ExpectButtonsDrawPictures(const Texture& frame, const std::string& picture)
{
    int buttons = 0;
    for (ui::Button* button : SceneObject::FindAll<ui::Button>()) {
        const ui::Sprite* sprite = button->Owner().GetComponent<ui::Sprite>();
        if (!sprite || !sprite->Shown()) continue;
        ++buttons;
        const picture::Summary inside = picture::Summarise(frame, sprite->ScreenRect().Grown(-2));
        EXPECT_GE(inside.colours, 6) << picture << ": button " << button->Owner().name << " is drawn as a flat colour";
    }
    EXPECT_GT(buttons, 0) << picture << ": no button is shown";
}

// The world behind the HUD: sky above the horizon, ground below, the truck in the lower middle.
void ExpectSkyGroundAndTruck(const Texture& frame, const std::string& picture)
{
    const picture::Summary sky = picture::Summarise(frame, {Width / 4, 4, Width / 2, Height / 12});
    const picture::Summary ground = picture::Summarise(frame, {0, Height * 7 / 8, Width / 5, Height / 8 - 2});
    EXPECT_GT(sky.b, sky.r) << picture << ": the top of the picture is no sky";
    EXPECT_GT(sky.brightness, 0.25f) << picture << ": the sky is dark at noon";
    EXPECT_GT(picture::ColourDistance(sky, ground), 0.2f) << picture << ": the ground looks like the sky";
    // The truck stands in the lower middle, unlike the road and ground beside it.
    const picture::Summary truck = picture::Summarise(frame, {Width * 9 / 20, Height / 2, Width / 10, Height / 4});
    const picture::Summary beside = picture::Summarise(frame, {Width / 10, Height / 2, Width / 10, Height / 4});
    EXPECT_GT(picture::ColourDistance(truck, beside), 0.1f) << picture << ": nothing stands in the lower middle";
    EXPECT_GT(truck.colours, 20) << picture << ": the truck is a flat patch";
}

TEST_F(PlayerPathWindowTest, TheStartUpShowsTheTitleThenTheMainMenuComes)
{
    ASSERT_TRUE(Scenes::Load("Intro", LoadSceneMode::Single));
    RunFor(0.5f);
    const auto intro = Picture("intro");
    ASSERT_TRUE(intro);
    const picture::Summary whole = picture::Summarise(*intro, {0, 0, Width, Height});
    const picture::Summary middle = picture::Summarise(*intro, {Width / 4, Height / 3, Width / 2, Height / 6});
    EXPECT_GT(whole.brightness, 0.05f) << "the start-up screen is black";
    EXPECT_GT(middle.brightness, whole.brightness + 0.05f) << "no title in the middle";
    EXPECT_GT(middle.colours, 8) << "the title is no text";
    ExpectLabelsInsideTheWindow("intro");

    EXPECT_TRUE(RunUntil([] { return Scenes::Find("MainMenu") != nullptr; }, 5)) << "the main menu never came";
    const auto menu = Picture("main_menu");
    ASSERT_TRUE(menu);
    ExpectLabelsInsideTheWindow("main menu");
}

TEST_F(PlayerPathWindowTest, AFirstDriveAsksForTheDrivingModeAndTheButtonsChoiceDrives)
{
    MainGameplay& main = StartDrive();
    const auto prompt = Picture("first_drive");
    ASSERT_TRUE(prompt);
    ExpectSkyGroundAndTruck(*prompt, "first drive");
    ExpectLabelsInsideTheWindow("first drive");
    ExpectButtonsDrawPictures(*prompt, "first drive");

    ASSERT_TRUE(main.Panel_DrivingMode);
    std::vector<InputController*> choices;
    InputController* buttons = nullptr;
    for (InputController* role : main.Panel_DrivingMode->Owner().GetComponentsInChildren<InputController>()) {
        const ui::Sprite* sprite = role->Owner().GetComponent<ui::Sprite>();
        if (!sprite || !sprite->Shown()) continue;
        choices.push_back(role);
        if (role->options_buttons) buttons = role;
    }
    EXPECT_EQ(choices.size(), 3u) << "tilt, buttons and wheel";
    ASSERT_NE(buttons, nullptr) << "no buttons choice on the prompt";

    Tap(*buttons->Owner().GetComponent<ui::Sprite>());
    RunFor(1.5f);
    EXPECT_EQ(Level::GetDrivingMode(), 1);
    ASSERT_TRUE(main.btn_steer_left && main.Panel_Right);
    EXPECT_TRUE(main.btn_steer_left->ActiveInHierarchy()) << "no steering buttons after the choice";
    EXPECT_TRUE(main.Panel_Right->Owner().ActiveInHierarchy()) << "the HUD did not come after the choice";

    const auto parked = Picture("parked");
    script->At(Clock::UnscaledTime()).Hold(KeyInput{Key::W, 0}, 3.2);
    RunFor(3);
    const auto moving = Picture("driving");
    ASSERT_TRUE(parked && moving);
    ExpectSkyGroundAndTruck(*moving, "driving");
    ExpectLabelsInsideTheWindow("driving");
    ExpectButtonsDrawPictures(*moving, "driving");
    EXPECT_GT(main.vController->vehicleSpeed, 5) << "W did not drive";
    // The world above the HUD moves past; the camera keeps the truck where it was.
    // Buildings, kerbs and the road's edges pass by: a good share of those pixels changes outright.
    // The left quarter holds the minimap, which turns with the truck and stays put.
    const float changed = picture::ChangedShare(*parked, *moving, {Width / 4, 0, Width * 3 / 4, Height / 2});
    EXPECT_GT(changed, 0.03f) << "the world stands still while the truck moves";
}

} // namespace
