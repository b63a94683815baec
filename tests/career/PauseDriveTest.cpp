// The pause, photo mode and the capture on a drive of the game's own content, headless: what each
// step switches (clock, active scene, camera and ears, panels), the capture's thumbnail, and a
// player's whole way from the drive to a saved and uploaded photo and back, by scripted input.
#include "tests/career/DriveLoopFixture.h"
#include "tests/platform/store/TempFolder.h"
#include "tests/support/LocalHttpServer.h"

#include "career/FlyPanel.h"
#include "menus/PauseMenu.h"
#include "menus/ServicesConfig.h"
#include "platform/audio/AudioListener.h"
#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"
#include "platform/resources/Resources.h"
#include "platform/screen/Display.h"
#include "platform/screen/Screen.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Sprite.h"
#include "traffic/AI_Traffic.h"
#include "truck/CameraController.h"
#include "truck/InputController.h"
#include "truck/TouchSteeringWheel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

namespace {

class PauseDriveTest : public DriveLoopTest {
protected:
    // The mode is static and outlives the test. Without this reset an online case would leave the
    // next test running as multiplayer.
    ~PauseDriveTest() override { Level::multiplayer = 0; }

    // Press and release are 0.05 apart and the run lasts 0.1, so both have happened on return. The
    // run is unscaled because a single player pause sets the clock's scale to 0, and scaled time
    // would then never reach the release.
    void PressKey(Key key)
    {
        In(0).Press(key);
        In(0.05).Release(key);
        RunUnscaled(0.1);
    }

    // Each active and enabled listener adds 1. The tests expect exactly one at every step: none
    // would mean a silent game, two would mean both cameras are listening.
    static int EnabledListeners()
    {
        int count = 0;
        for (AudioListener* listener : SceneObject::FindAll<AudioListener>()) count += listener->IsActiveAndEnabled();
        return count;
    }
    // A missing garage camera object or a missing Camera component counts as off, so this can be
    // asked at any step.
    static bool GarageCameraOn(const MainGameplay& main)
    {
        const Camera* camera = main.GarageCam ? main.GarageCam->GetComponent<Camera>() : nullptr;
        return camera && camera->IsActiveAndEnabled();
    }
    // The camera's controller and the Camera component sit on the same object and can be disabled
    // separately; the driving view counts as on only when both are.
    static bool DrivingCameraOn(const MainGameplay& main)
    {
        const Camera* camera = main.main_camera->Owner().GetComponent<Camera>();
        return main.main_camera->IsActiveAndEnabled() && camera && camera->IsActiveAndEnabled();
    }
    // The panel's own flag is not enough: its main object must also be active along with all its
    // parents, so a panel inside a hidden parent counts as not shown.
    static bool Shows(const Ref<FlyPanel>& panel) { return panel && panel->active && panel->main_obj->ActiveInHierarchy(); }
};

// --- the steps, in single player and online

struct StepExpect {
    float scale;
    const char* scene;
    bool garage;     // the garage camera, else the driving one
    bool pausePanel;
    bool photoPanel;
    bool hud;        // the dashboard and the side panels
};

// The paused scale is what sets the modes apart: 0 stops the clock in single player, while online
// the world runs on at 1 behind the pause panel.
struct ModeCase {
    const char* name;
    int multiplayer;
    float pausedScale;
};

class PauseStepsTest : public PauseDriveTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(PauseStepsTest, EachStepSwitchesClockSceneCameraEarsAndPanels)
{
    const ModeCase& mode = GetParam();
    MainGameplay& main = StartStandingDrive();
    ASSERT_TRUE(main.GarageCam && main.GarageLight && main.sky_transform && main.Panel_Pause && main.Panel_PhotoMode);
    ASSERT_EQ(main.GarageCam->name, "GarageCamera");
    // The garage steps expect this scene to be the active one, so the test waits for it to appear
    // before it pauses.
    RunUntil(2, [] { return Scenes::Find("Showroom") != nullptr; });
    Level::multiplayer = mode.multiplayer;
    // Switched on so that there is something to hide: the pause must turn it off and the end of
    // the pause must bring it back.
    main.yawning->Owner().SetActive(true);
    // Read before the first pause, as the reference for the light that must be back when the pause
    // ends.
    const Color driveAmbient = RenderSettings::Current().ambientColor;

    // The garage flag decides four things together: the garage camera and light are on exactly
    // when the driving camera and the sky are off. For the side panels either one is enough when
    // the HUD is expected, but neither may show when it is not.
    auto check = [&](const char* step, StepExpect e) {
        SCOPED_TRACE(step);
        EXPECT_FLOAT_EQ(Clock::Scale(), e.scale);
        EXPECT_EQ(Scenes::Active().Name(), e.scene);
        EXPECT_EQ(GarageCameraOn(main), e.garage);
        EXPECT_EQ(DrivingCameraOn(main), !e.garage);
        EXPECT_EQ(main.GarageLight->ActiveSelf(), e.garage);
        EXPECT_EQ(main.sky_transform->ActiveSelf(), !e.garage);
        EXPECT_EQ(EnabledListeners(), 1);
        EXPECT_EQ(Shows(main.Panel_Pause), e.pausePanel);
        EXPECT_EQ(Shows(main.Panel_PhotoMode), e.photoPanel);
        EXPECT_EQ(Shows(main.Panel_Dashboard), e.hud);
        EXPECT_EQ(Shows(main.Panel_Left) || Shows(main.Panel_Right), e.hud);
    };

    MainGameplay::paused = true;
    main.Pause(true);
    RunFrame();
    check("Pause(true)", {mode.pausedScale, "Showroom", true, true, false, false});
    EXPECT_FALSE(main.steering_wheel->visible);
    EXPECT_FALSE(main.yawning->Owner().ActiveSelf());
    EXPECT_EQ(RenderSettings::Current().ambientColor, (Color{0.9f, 0.9f, 0.9f, 1}));
    EXPECT_EQ(main.pause_menu->currentPanel, 0);

    main.PhotoMode(true);
    RunFrame();
    // Photo mode goes back to the drive's scene and camera, yet the clock keeps its paused scale.
    check("PhotoMode(true)", {mode.pausedScale, "Gameplay", false, false, true, false});
    EXPECT_TRUE(main.photomode);
    EXPECT_TRUE(main.btn_take_screenshot->ActiveInHierarchy());
    EXPECT_FALSE(main.screenshot_texture->Owner().ActiveSelf());
    EXPECT_NE(RenderSettings::Current().ambientColor, (Color{0, 0, 0, 0})) << "the first photo is not lit black";

    main.PhotoMode(false);
    RunFrame();
    check("PhotoMode(false)", {mode.pausedScale, "Showroom", true, true, false, false});
    // Returning from photo mode leaves a different ambient colour than Pause(true) did, so the two
    // ways into the garage are checked separately.
    EXPECT_EQ(RenderSettings::Current().ambientColor, (Color{0.443f, 0.357f, 0.31f, 1}));

    MainGameplay::paused = false;
    main.Pause(false);
    // No frame has run since the call: everything must already be switched back when Pause(false)
    // returns. The same check is repeated after a frame to show that nothing undoes it.
    check("Pause(false), at once", {1, "Gameplay", false, false, false, true});
    EXPECT_EQ(RenderSettings::Current().ambientColor, driveAmbient) << "not the garage's light until the sky's next pass";
    RunFrame();
    check("Pause(false)", {1, "Gameplay", false, false, false, true});
    EXPECT_TRUE(main.yawning->Owner().ActiveSelf()) << "shown again, as it was";
    EXPECT_FALSE(AudioListener::Paused());
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Modes, PauseStepsTest,
                         ::testing::Values(ModeCase{"SinglePlayer", 0, 0.0f}, ModeCase{"Online", 1, 1.0f}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// The counterpart to the step test: the end of a pause restores the earlier state and does not
// simply show the object.
TEST_F(PauseDriveTest, AHiddenYawnStaysHiddenAfterThePause)
{
    MainGameplay& main = StartStandingDrive();
    main.yawning->Owner().SetActive(false);
    main.Pause(true);
    main.Pause(false);
    RunFrame();
    EXPECT_FALSE(main.yawning->Owner().ActiveSelf());
}

TEST_F(PauseDriveTest, LeavingThePauseFromPhotoModeEndsPhotoMode)
{
    MainGameplay& main = StartStandingDrive();
    // Both ways out run on the same drive, so the second round also shows that the first left a
    // state from which pausing works again.
    for (const char* how : {"escape", "resume"}) {
        SCOPED_TRACE(how);
        MainGameplay::paused = true;
        main.Pause(true);
        main.PhotoMode(true);
        RunFrame();
        // The loop variable is a C string; wrapping it in std::string compares the text and not
        // the pointers.
        if (std::string(how) == "escape") {
            // Only the key is pressed here. Clearing the paused flag is left to the game's own
            // input handling, whereas the other branch clears it by hand.
            PressKey(Key::Escape);
        } else {
            MainGameplay::paused = false;
            main.Pause(false);
            RunFrame();
        }
        EXPECT_FALSE(MainGameplay::paused);
        EXPECT_FALSE(main.photomode);
        EXPECT_FALSE(Shows(main.Panel_PhotoMode));
        EXPECT_TRUE(Shows(main.Panel_Dashboard));
        EXPECT_TRUE(DrivingCameraOn(main));
        EXPECT_EQ(EnabledListeners(), 1);
    }
    // The next photo-mode press opens photo mode, not a stale flag's opposite.
    MainGameplay::paused = true;
    main.Pause(true);
    // Toggles as a button would. Had the flag stayed true after leaving the pause, this would call
    // PhotoMode(false) and the panel would not open.
    main.PhotoMode(!main.photomode);
    EXPECT_TRUE(main.photomode);
    EXPECT_TRUE(Shows(main.Panel_PhotoMode));
}

// The photo panel and the pause panel carry one button per role, and the garage its camera and light.
TEST_F(PauseDriveTest, ThePanelsCarryTheirButtonsAndTheGarageItsCameraAndLight)
{
    MainGameplay& main = StartStandingDrive();
    // A multiset, so a second button with the same role fails the comparison as surely as a
    // missing one. Inactive children are included because the photo panel is hidden during the
    // drive.
    auto rolesIn = [](const Ref<FlyPanel>& panel) {
        std::multiset<std::string> roles;
        for (const InputController* button : panel->Owner().GetComponentsInChildren<InputController>(true))
            if (const InputController::Role* role = button->CurrentRole()) roles.insert(std::string(role->name));
        return roles;
    };
    EXPECT_EQ(rolesIn(main.Panel_PhotoMode), (std::multiset<std::string>{"take_screenshot", "save_current_screen", "upload_pic",
                                                                          "share_screen_fb", "close_current_screen"}));
    // Only direct children are visited, unlike in the lambda above, so buttons nested deeper under
    // the pause panel do not count as the bar's own.
    std::multiset<std::string> barRoles;
    const Transform& bar = main.Panel_Pause->Owner().transform();
    for (int i = 0; i < bar.ChildCount(); ++i)
        if (const auto* button = bar.GetChild(i)->Owner().GetComponent<InputController>())
            if (const InputController::Role* role = button->CurrentRole()) barRoles.insert(std::string(role->name));
    EXPECT_EQ(barRoles, (std::multiset<std::string>{"resume", "photomode", "main_menu"})) << "the pause bar's own buttons";
    EXPECT_TRUE(main.btn_take_screenshot->transform().IsChildOf(main.Panel_PhotoMode->Owner().transform()));
    EXPECT_TRUE(main.screenshot_border->Owner().transform().IsChildOf(main.screenshot_texture->Owner().transform()))
        << "the frame hides with the thumbnail";
    main.Pause(true);
    EXPECT_EQ(SceneObject::Find("GarageCamera"), main.GarageCam.Get()) << "the garage looks its camera up by name";
    EXPECT_NE(main.GarageCam->GetComponent<Camera>(), nullptr);
    EXPECT_NE(main.GarageLight->GetComponent<Light>(), nullptr);
}

// --- the capture

struct CaptureCase {
    int width, height;
    int multiplayer;
    // The clock's scale once the picture is taken: still 0 for a single player pause, 1 online.
    float scaleAfter;
};

class CaptureTest : public PauseDriveTest, public ::testing::WithParamInterface<CaptureCase> {};

TEST_P(CaptureTest, TheCaptureIsScreenSizedPutsTheClockBackAndShowsAThumbnailInItsFrame)
{
    const CaptureCase& c = GetParam();
    MainGameplay& main = StartStandingDrive();
    // The size changes after the drive has started, so the capture has to follow the screen as it
    // is when the picture is taken.
    UseHeadlessScreen(c.width, c.height);
    Level::multiplayer = c.multiplayer;
    MainGameplay::paused = true;
    main.Pause(true);
    main.PhotoMode(true);
    RunFrame();
    ASSERT_EQ(main.screenshot, nullptr);

    // The call only clears the panel and the old thumbnail out of the view; the picture itself
    // exists after the next frame. The checks before RunFrame therefore see the state in between.
    main.TakeScreenshot();
    EXPECT_FALSE(main.Panel_PhotoMode->main_obj->ActiveSelf()) << "out of the picture";
    EXPECT_FALSE(main.screenshot_texture->Owner().ActiveSelf());
    RunFrame();
    ASSERT_NE(main.screenshot, nullptr);
    EXPECT_EQ(main.screenshot->Width(), c.width);
    EXPECT_EQ(main.screenshot->Height(), c.height);
    EXPECT_FLOAT_EQ(Clock::Scale(), c.scaleAfter);
    EXPECT_TRUE(main.Panel_PhotoMode->main_obj->ActiveSelf());
    ASSERT_TRUE(main.screenshot_texture->Owner().ActiveSelf());
    EXPECT_EQ(main.screenshot_texture->texture, main.screenshot);

    // One more frame lets the layout place the thumbnail that has just been shown. On a 1280 by
    // 720 screen it is 320 by 180 and its frame 345.6 by 194.4; the tolerance of 1.5 absorbs
    // rounding to whole pixels.
    RunFrame();
    const ui::PixelRect thumbnail = main.screenshot_texture->ScreenRect();
    const ui::PixelRect border = main.screenshot_border->ScreenRect();
    EXPECT_NEAR(thumbnail.width, c.width * 0.25f, 1.5f);
    EXPECT_NEAR(thumbnail.height, c.height * 0.25f, 1.5f);
    EXPECT_NEAR(border.width, c.width * 0.27f, 1.5f);
    EXPECT_NEAR(border.height, c.height * 0.27f, 1.5f);
    EXPECT_TRUE(main.screenshot_border->Shown());
    // The frame lies round the picture, behind it.
    EXPECT_LE(border.x, thumbnail.x);
    EXPECT_GE(border.x + border.width, thumbnail.x + thumbnail.width);
}

INSTANTIATE_TEST_SUITE_P(Screens, CaptureTest,
                         ::testing::Values(CaptureCase{1280, 720, 0, 0.0f}, CaptureCase{1920, 1080, 0, 0.0f},
                                           CaptureCase{1366, 768, 1, 1.0f}));

TEST_F(PauseDriveTest, ACaptureWhosePhotoModeEndedMeanwhileBringsNothingBackOverTheDrive)
{
    MainGameplay& main = StartStandingDrive();
    MainGameplay::paused = true;
    main.Pause(true);
    main.PhotoMode(true);
    RunFrame();
    // The capture is now pending, and the drive resumes before the frame that completes it. The
    // picture is still made, but the capture must not put back the paused clock, the panel or the
    // thumbnail.
    main.TakeScreenshot();
    MainGameplay::paused = false;
    main.Pause(false); // before the frame ends
    RunFrame();
    ASSERT_NE(main.screenshot, nullptr);
    EXPECT_FLOAT_EQ(Clock::Scale(), 1) << "the drive runs on";
    EXPECT_FALSE(main.Panel_PhotoMode->main_obj->ActiveSelf());
    EXPECT_FALSE(main.screenshot_texture->Owner().ActiveSelf());
}

// --- the player's way, by scripted input

TEST_F(PauseDriveTest, APlayerPausesTakesAPhotoSavesAndUploadsItAndDrivesOn)
{
    // Declared first and so destroyed last, after the server and the log capture.
    TempFolder folder;
    testhttp::LocalHttpServer server;
    ASSERT_TRUE(server.Listening());
    server.Set("/upload", {testhttp::Reply::Kind::Answer, 200, {}, "ok"});
    MainGameplay& main = StartStandingDrive();
    StoredSettings::SetDataFolder(folder.Path());
    // The address is written into the loaded config itself, so it reaches the upload only if later
    // loads hand out this same object.
    Resources::Load<ServicesConfig>(ServicesConfig::ResourcePath)->photo_upload = server.Url("/upload");
    ScopedLogCapture log;

    PressKey(Key::Escape);
    ASSERT_TRUE(MainGameplay::paused);
    // Taken while the clock stands still. A later reading above it proves that the drive's time
    // moves again.
    const float frozenAt = Clock::Time();
    ASSERT_TRUE(Shows(main.Panel_Pause));

    TapOn(*SceneObject::Find("HUD/Panel_Pause/btn_photomode"));
    ASSERT_TRUE(main.photomode);
    EXPECT_FALSE(Shows(main.Panel_Dashboard));

    TapOn(*main.btn_take_screenshot);
    ASSERT_NE(main.screenshot, nullptr);
    ASSERT_TRUE(main.screenshot_texture->Owner().ActiveSelf());

    TapOn(*SceneObject::Find("HUD/Panels/Panel_PhotoMode/Thumbnail/btn_save_screen"));
    TapOn(*SceneObject::Find("HUD/Panels/Panel_PhotoMode/Thumbnail/btn_upload_screen"));
    // Straight back to the drive: the upload runs on without the panel.
    PressKey(Key::Escape);
    EXPECT_FALSE(MainGameplay::paused);
    // The wait is bounded: at most 600 frames with 2 ms of sleep each, at least 1.2 seconds in
    // all, which gives the upload real time to finish. If the message never comes, the loop ends
    // and the expectations below fail instead of the test hanging.
    for (int frame = 0; frame < 600 && !log.Contains("Finished Uploading Screenshot"); ++frame) {
        RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    EXPECT_GT(Clock::Time(), frozenAt) << "time runs";
    EXPECT_FLOAT_EQ(Clock::Scale(), 1);
    EXPECT_TRUE(Shows(main.Panel_Dashboard));
    EXPECT_FALSE(Shows(main.Panel_PhotoMode));
    // The data folder is new, so the first picture gets number 0, and the stored counter then
    // stands at 1.
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "screenshot0.png"));
    EXPECT_EQ(StoredSettings::Current().GetInt("screenshot", 0), 1);
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_TRUE(log.Contains("Finished Uploading Screenshot"));
}

} // namespace
