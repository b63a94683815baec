// From the start-up scene on a fresh store, as a new player meets the game: the menu comes up,
// a new career starts a drive, and two Escapes end the run.

#include "MainMenuFixture.h"

#include "menus/Btn_City.h"
#include "menus/Cities.h"
#include "menus/Options.h"
#include "career/MainGameplay.h"
#include "platform/screen/Screen.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"
#include "platform/engine/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiSystem.h"

#include "tests/support/LocalHttpServer.h"

#include <chrono>
#include <thread>

namespace {

// Both helpers run the engine frame by frame up to a fixed number of frames, so a scene or log
// line that does not come ends in a failed check and not in an endless loop.
class MainMenuJourneyTest : public MainMenuFixture {
protected:
    // Enters through the first scene of the build list instead of world.Load, so the intro runs
    // too and world.menu stays null; tests work with the returned reference. The checks are EXPECT
    // because gtest's ASSERT macros need a function returning void.
    MainMenu& StartUpToTheMenu()
    {
        std::string error;
        const std::vector<std::string> build = Scenes::BuildList(error);
        EXPECT_FALSE(build.empty()) << error;
        EXPECT_TRUE(Scenes::Load(build.front(), LoadSceneMode::Single, error)) << error;
        for (int i = 0; i < 600 && !Scenes::Find("MainMenu"); ++i) world.engine.RunFrame();
        EXPECT_NE(Scenes::Find("MainMenu"), nullptr) << "the menu comes up after the intro";
        MainMenu* menu = SceneObject::FindFirst<MainMenu>();
        EXPECT_NE(menu, nullptr);
        return *menu;
    }

    // Looks before each frame, so a line already captured costs no frame. The closing look counts
    // a line logged in the very last frame and tells success from running out of frames.
    bool RunUntilLogged(const ScopedLogCapture& log, std::string_view line, int frames)
    {
        for (int i = 0; i < frames && !log.Contains(line); ++i) world.engine.RunFrame();
        return log.Contains(line);
    }
};

TEST_F(MainMenuJourneyTest, ANewPlayerReachesADriveOnMapZero)
{
    MainMenu& menu = StartUpToTheMenu();
    // The fresh store counts 0 plays and the menu's load makes it 1. The rate prompt waits for a
    // multiple of four, so the menu opens on panel 0.
    EXPECT_EQ(Level::GetPlayTimes(), 1);
    EXPECT_EQ(menu.currentPanel, 0);
    const Ref<ui::Sprite> overlay = menu.transition;
    ASSERT_TRUE(overlay);
    world.engine.RunFor(3.0f);
    EXPECT_FALSE(overlay->Owner().ActiveSelf()) << "the opening fade is over";
    EXPECT_TRUE(menu.cities->val_city->text.empty());

    ScopedLogCapture log;
    menu.StartGame();
    ASSERT_TRUE(RunUntilLogged(log, "drive started on map 0", 900)) << log.Text();
    EXPECT_EQ(Level::GetMoney(), 10000);
    EXPECT_NE(Scenes::Find("Gameplay"), nullptr);
}

TEST_F(MainMenuJourneyTest, APickedCityIsWhereTheCareerStarts)
{
    MainMenu& menu = StartUpToTheMenu();
    Btn_City* paris = nullptr;
    for (const Ref<Btn_City>& button : menu.cities->cities) {
        if (button && button->id == 14) paris = button.Get();
    }
    ASSERT_NE(paris, nullptr);
    // Down and then up make one tap, given straight to the button's handler; the label shows the
    // pick before the career starts.
    paris->OnPress(true);
    paris->OnPress(false);
    EXPECT_EQ(menu.cities->val_city->text, "Paris");

    ScopedLogCapture log;
    menu.StartGame();
    ASSERT_TRUE(RunUntilLogged(log, "drive started on map 14", 900)) << log.Text();
    EXPECT_EQ(StoredSettings::Current().GetString("map", "?"), "14");
    EXPECT_FALSE(StoredSettings::Current().HasKey("mpmap")) << "the new career erased the press's online map";
}

TEST_F(MainMenuJourneyTest, TheSettingsChosenInTheMenuAreTheNextDrives)
{
    MainMenu& menu = StartUpToTheMenu();
    world.engine.RunFor(3.0f);
    // An ASSERT inside a lambda leaves just the lambda: a missing button is recorded as a fatal
    // failure, yet the test body runs on.
    const auto click = [this](const char* path) {
        SceneObject* button = SceneObject::Find(path);
        ASSERT_NE(button, nullptr) << path;
        ui::SendClick(*button);
        world.engine.RunFrame();
    };
    click("Canvas/Panel_Main/btn_settings");
    EXPECT_EQ(menu.currentPanel, 2);
    world.engine.RunFor(1.0f);
    click("Canvas/Panel_Settings/Rows/Metrics/btn_right");
    click("Canvas/Panel_Settings/Rows/Transmission/btn_right");
    Level::SetDeviceRange(1); // whatever start-up chose, two steps down end on 0
    click("Canvas/Panel_Settings/Rows/Graphics/btn_left");
    EXPECT_EQ(Level::GetDeviceRange(), 0);

    Options* options = SceneObject::FindFirst<Options>();
    ASSERT_NE(options, nullptr);
    const ui::PixelRect track = options->volume_slider->GetComponent<ui::Widget>()->ScreenRect();
    // Turns a fraction of the slider's length into a touch point at mid-height. The y axis is
    // flipped between rectangle and touch: with a screen 600 high and a track at y 100, 20 high, y
    // becomes 600 - 110 = 490.
    const auto at = [&track](float fraction) {
        return Vector2{track.x + track.width * fraction, static_cast<float>(Screen::Height()) - (track.y + track.height * 0.5f)};
    };
    const auto touch = [this](TouchPhase phase, Vector2 point) {
        world.script->AtFrame(world.engine.ClockValues().frame + 1).Touch(0, phase, point);
        world.engine.RunFrame();
    };
    // Starts at 0.9 and drags to 0.5, so a volume near 0.5 shows that the slider followed the
    // finger and did not keep the first touch.
    touch(TouchPhase::Began, at(0.9f));
    touch(TouchPhase::Moved, at(0.5f));
    touch(TouchPhase::Ended, at(0.5f));
    EXPECT_NEAR(Level::GetVolume(), 0.5f, 0.05f);
    // The drag is checked to within 0.05, so the value really reached is kept for the closer
    // comparison once the drive has started.
    const float volume = Level::GetVolume();

    click("Canvas/Panel_Settings/btn_back");
    EXPECT_EQ(menu.currentPanel, 0);
    ScopedLogCapture log;
    menu.StartGame();
    ASSERT_TRUE(RunUntilLogged(log, "drive started on map 0", 900)) << log.Text();
    EXPECT_TRUE(log.Contains("quality tier 0: far clip 300 m")) << log.Text();
    MainGameplay* drive = SceneObject::FindFirst<MainGameplay>();
    ASSERT_NE(drive, nullptr);
    ASSERT_TRUE(drive->speed_unit_label);
    EXPECT_EQ(drive->speed_unit_label->text, "MPH");
    ASSERT_TRUE(drive->manual_gearbox);
    EXPECT_TRUE(drive->manual_gearbox->ActiveSelf());
    // Unit and gearbox are checked twice, as what the drive shows and as Level's value: 1 goes
    // with MPH here, and 1 with the manual gearbox.
    EXPECT_EQ(Level::GetSpeed(), 1);
    EXPECT_EQ(Level::GetGear(), 1);
    EXPECT_EQ(Level::GetDeviceRange(), 0);
    EXPECT_EQ(Level::GetDeviceRangeManual(), 1);
    EXPECT_FLOAT_EQ(Level::GetVolume(), volume);
}

TEST_F(MainMenuJourneyTest, OnChristmasEveTheMenuIsDressedForWinter)
{
    // The fixture has already built its world on a June day, so the date is changed here, before
    // start-up creates the menu.
    Device::SetLocalNow({2026, 12, 24, 20, 0, 0});
    MainMenu& menu = StartUpToTheMenu();
    EXPECT_TRUE(menu.winter->ActiveSelf());
    EXPECT_FALSE(menu.normal->ActiveSelf());
    EXPECT_NE(SceneObject::Find("SnowHeavy"), nullptr);
}

TEST_F(MainMenuJourneyTest, TwoEscapesOnTheMenuEndTheRun)
{
    StartUpToTheMenu();
    world.engine.RunFor(1.0f);
    world.TapEscape();
    EXPECT_FALSE(world.engine.QuitRequested());
    // The second press comes a little over half a second after the first, inside the two-second
    // limit for quitting.
    world.engine.RunFor(0.5f);
    world.TapEscape();
    EXPECT_TRUE(world.engine.QuitRequested());
}

TEST_F(MainMenuJourneyTest, OfflineTheLocalPromotionMeetsANewPlayerOnTwoMenuLoads)
{
    // Nothing listens where the promotion file is looked for.
    const std::string nowhere = [] {
        testhttp::LocalHttpServer gone;
        return gone.Url("/adandroid2.txt");
    }();
    world.config->promotion_file = nowhere;
    // Waits by the wall clock, at most 20 s, because the failing request takes real time while
    // frames can run far faster.
    auto runUntilPromotion = [&](MainMenu& menu) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (menu.currentPanel != 13 && std::chrono::steady_clock::now() < giveUp) {
            world.engine.RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return menu.currentPanel == 13;
    };

    MainMenu& menu = StartUpToTheMenu();
    ASSERT_TRUE(runUntilPromotion(menu)) << "the promotion opens over panel 0 at the first load";
    EXPECT_EQ(StoredSettings::Current().GetInt("promo_truckcareer_site", 0), 1);
    SceneObject* close = SceneObject::Find("Canvas/Panel_NewGameAdd/btn_close");
    ASSERT_NE(close, nullptr);
    ui::SendClick(*close);
    EXPECT_EQ(menu.currentPanel, 0);
    world.engine.RunFor(1.0f);
    EXPECT_EQ(menu.currentPanel, 0) << "closed, it stays closed for this load";

    EXPECT_TRUE(runUntilPromotion(world.Load())) << "the second load shows it again";
    // The stored count reads 1 at the first showing and 3 at the second; with 3 stored, the third
    // load stays on panel 0.
    EXPECT_EQ(StoredSettings::Current().GetInt("promo_truckcareer_site", 0), 3);
    MainMenu& third = world.Load();
    world.engine.RunFor(2.0f);
    EXPECT_EQ(third.currentPanel, 0) << "a third does not";
}

} // namespace
