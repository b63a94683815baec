// A player's way through the services on the game's own content, headless, by scripted taps: a
// new career from the menu, a rewarded video and a share from the pause menu's gifts, and the way
// back to the menu, where the advert made due on the way is shown.
#include "MainMenuFixture.h"

#include "tests/support/TouchTap.h"

#include "career/FlyPanel.h"
#include "career/MainGameplay.h"
#include "menus/PauseMenu.h"
#include "menus/PluginsWrapper.h"
#include "platform/ads/Advertising.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/social/SocialNetwork.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

class ServicesJourneyTest : public MainMenuFixture {
protected:
    ~ServicesJourneyTest() override { PluginsWrapper::ResetForTests(); }

    bool RunUntil(const std::function<bool()>& done, int frames)
    {
        for (int i = 0; i < frames && !done(); ++i) world.engine.RunFrame();
        return done();
    }

    // The pause stops the frame clock, so waits count unscaled time.
    void RunUnscaled(double seconds)
    {
        const double until = Clock::UnscaledTime() + seconds;
        while (Clock::UnscaledTime() < until) world.engine.RunFrame();
    }

    void TapOn(const SceneObject& button)
    {
        world.engine.RunFrame(); // laid out as the last change left it
        TouchTap(*world.script, button, [this](double seconds) { RunUnscaled(seconds); });
    }

    static SceneObject& Child(const SceneObject& parent, const char* path)
    {
        Transform* found = parent.transform().Find(path);
        EXPECT_NE(found, nullptr) << path;
        return found->Owner();
    }

    static int LiveBanners()
    {
        int live = 0;
        for (const Advertising::Banner& banner : Advertising::Current().Banners()) live += banner.destroyed ? 0 : 1;
        return live;
    }
};

TEST_F(ServicesJourneyTest, APlayerWatchesAVideoSharesTheGameAndMeetsTheAdvertBackOnTheMenu)
{
    ASSERT_TRUE(Input::Module().LoadBindingsFile(std::string(GAME_CONTENT_DIR) + "/input.json"));
    MainMenu& menu = world.Load();
    world.engine.RunFor(3.0f);
    Advertising& ads = Advertising::Current();
    SocialNetwork& social = SocialNetwork::Current();
    EXPECT_EQ(LiveBanners(), 1) << "the menu shows its banner";

    ScopedLogCapture log;
    menu.StartGame();
    ASSERT_TRUE(RunUntil([&log] { return log.Contains("drive started on map 0"); }, 900)) << log.Text();
    MainGameplay* main = SceneObject::FindFirst<MainGameplay>();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(RunUntil([main] { return main->go && main->pause_menu; }, 900));
    EXPECT_EQ(LiveBanners(), 0) << "no banner over the HUD";
    world.engine.RunFor(1.0f);
    // A new career asks for the driving mode first.
    ASSERT_TRUE(main->Panel_DrivingMode);
    TapOn(Child(main->Panel_DrivingMode->Owner(), "btn_mode_buttons"));
    world.engine.RunFor(1.0f);
    const int startMoney = Level::GetMoney();

    // The gifts' rewarded video, watched to its end.
    TapOn(Child(*SceneObject::Find("HUD"), "Panel_Right/btn_pause"));
    ASSERT_TRUE(MainGameplay::paused);
    PauseMenu& pause = *main->pause_menu;
    TapOn(*pause.btn_gift);
    ASSERT_TRUE(pause.panel_gifts->ActiveInHierarchy());
    ads.SetShowOutcome(ShowResult::Finished);
    TapOn(Child(*pause.gift_rewarded_container, "btn_watch"));
    RunUnscaled(0.5);
    ASSERT_EQ(ads.Shows().size(), 1u);
    EXPECT_EQ(ads.Shows()[0].placement, "rewardedVideo");
    EXPECT_EQ(Level::GetMoney(), startMoney + 5000);
    EXPECT_FALSE(pause.gift_rewarded_container->ActiveSelf()) << "the video is not offered again for now";
    RunUnscaled(0.5);
    EXPECT_EQ(Level::GetMoney(), startMoney + 5000) << "once";

    // The share: logged out, the first tap asks for the login; the next shares and pays.
    SceneObject& share = Child(*pause.panel_gifts, "share_container/btn_share");
    ASSERT_FALSE(social.IsLoggedIn());
    TapOn(share);
    ASSERT_EQ(social.Logins().size(), 1u);
    EXPECT_EQ(social.Logins()[0].kind, LoginKind::Read);
    EXPECT_TRUE(social.Shares().empty());
    RunUnscaled(0.2);
    EXPECT_EQ(Level::GetFbLogin(), 1);
    TapOn(share);
    RunUnscaled(0.2);
    ASSERT_EQ(social.Shares().size(), 1u);
    EXPECT_EQ(Level::GetMoney(), startMoney + 5020);
    EXPECT_EQ(Level::GetFbShared(), 1);

    // The way back to the menu makes an advert due; the menu shows it once.
    EXPECT_EQ(ads.DefaultShows(), 0);
    TapOn(Child(*SceneObject::Find("HUD"), "Panel_Pause/btn_main_menu"));
    ASSERT_TRUE(RunUntil([] { return SceneObject::FindFirst<MainMenu>() != nullptr; }, 900));
    world.engine.RunFor(1.0f);
    EXPECT_EQ(ads.DefaultShows(), 1);
    EXPECT_EQ(Level::showads, 0);
    EXPECT_EQ(LiveBanners(), 1);
}

} // namespace
