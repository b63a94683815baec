// From the start-up scene on a fresh store, as a new player meets the game: the menu comes up,
// a new career starts a drive, and two Escapes end the run.

#include "MainMenuFixture.h"

#include "menus/Btn_City.h"
#include "menus/Cities.h"
#include "platform/engine/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiSystem.h"

#include "tests/support/LocalHttpServer.h"

#include <chrono>
#include <thread>

namespace {

class MainMenuJourneyTest : public MainMenuFixture {
protected:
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

    bool RunUntilLogged(const ScopedLogCapture& log, std::string_view line, int frames)
    {
        for (int i = 0; i < frames && !log.Contains(line); ++i) world.engine.RunFrame();
        return log.Contains(line);
    }
};

TEST_F(MainMenuJourneyTest, ANewPlayerReachesADriveOnMapZero)
{
    MainMenu& menu = StartUpToTheMenu();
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
    paris->OnPress(true);
    paris->OnPress(false);
    EXPECT_EQ(menu.cities->val_city->text, "Paris");

    ScopedLogCapture log;
    menu.StartGame();
    ASSERT_TRUE(RunUntilLogged(log, "drive started on map 14", 900)) << log.Text();
    EXPECT_EQ(StoredSettings::Current().GetString("map", "?"), "14");
    EXPECT_FALSE(StoredSettings::Current().HasKey("mpmap")) << "the new career erased the press's online map";
}

TEST_F(MainMenuJourneyTest, OnChristmasEveTheMenuIsDressedForWinter)
{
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
    EXPECT_EQ(StoredSettings::Current().GetInt("promo_truckcareer_site", 0), 3);
    MainMenu& third = world.Load();
    world.engine.RunFor(2.0f);
    EXPECT_EQ(third.currentPanel, 0) << "a third does not";
}

} // namespace
