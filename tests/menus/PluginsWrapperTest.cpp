// The wrapper over advertising, sharing and the game services, on the local service layers: the
// interstitial, the shares and their reward, the photo post, the two rewarded videos, the banner
// over menu loads and drives, and the screen's diagonal.
#include "MainMenuFixture.h"

#include "tests/platform/store/TempFolder.h"

#include "menus/PluginsWrapper.h"
#include "platform/ads/Advertising.h"
#include "platform/browser/Browser.h"
#include "platform/engine/Log.h"
#include "platform/gameservices/GameServices.h"
#include "platform/screen/Screen.h"
#include "platform/social/SocialNetwork.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The tests call the wrapper's static functions and read the results from the local services and
// from Level. Requests such as logins and shares are answered on a later frame, so most checks run
// some frames first.
class PluginsWrapperTest : public MainMenuFixture {
protected:
    // The wrapper keeps static state, such as share_to_unlock and rewarded_coins_add, and the data
    // folder is static too. Both are put back after each test so that the next one does not start
    // with them.
    ~PluginsWrapperTest() override
    {
        PluginsWrapper::ResetForTests();
        StoredSettings::SetDataFolder({});
    }

    // A wrapper as the gameplay scene holds it: no menu beside it.
    static PluginsWrapper& GameplayWrapper() { return SceneObject::Create("Plugins").AddComponent<PluginsWrapper>(); }

    // The menu's wrapper is told from a drive's by its main_menu. The result is null when no
    // wrapper has one.
    static PluginsWrapper* MenuWrapper()
    {
        for (PluginsWrapper* wrapper : SceneObject::FindAll<PluginsWrapper>()) {
            if (wrapper->main_menu) return wrapper;
        }
        return nullptr;
    }

    void LogIn()
    {
        SocialNetwork::Current().LogInWithReadPermissions({"email"});
        // The login is complete only after a frame. A failed assertion below leaves this helper
        // alone, not the test that called it.
        world.engine.RunFrame();
        ASSERT_TRUE(SocialNetwork::Current().IsLoggedIn());
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) world.engine.RunFrame();
    }

    static int LiveBanners()
    {
        int live = 0;
        // A destroyed banner stays in the service's list, so the size of the list tells how many
        // were ever made and this count how many are left.
        for (const Advertising::Banner& banner : Advertising::Current().Banners()) live += banner.destroyed ? 0 : 1;
        return live;
    }
};

TEST_F(PluginsWrapperTest, TheInterstitialWaitsForItsFlagNoNamedPadAndAReadyService)
{
    // A connected pad holds the interstitial back only when it has a name; the unnamed one must
    // act like no pad at all.
    enum class Pad { None, Named, Unnamed };
    struct Case {
        int showads;
        Pad pad;
        bool ready;
        bool shown;
    };
    const Case cases[] = {
        {0, Pad::None, true, false},    {0, Pad::None, false, false},   {0, Pad::Named, true, false},
        {0, Pad::Unnamed, true, false}, {1, Pad::None, true, true},     {1, Pad::None, false, false},
        {1, Pad::Named, true, false},   {1, Pad::Named, false, false},  {1, Pad::Unnamed, true, true},
        {1, Pad::Unnamed, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "showads " << c.showads << " pad " << static_cast<int>(c.pad) << " ready " << c.ready);
        // Each row gets a world of its own, so the shows are counted from zero.
        MenuWorld one;
        GameplayWrapper();
        Advertising& ads = Advertising::Current();
        ads.Initialize("game");
        ads.SetReady(c.ready);
        if (c.pad != Pad::None) one.script->AtFrame(0).ConnectPad(c.pad == Pad::Named ? "Pad" : "");
        Level::showads = c.showads;
        // One frame could be enough for the showing. The further ones reveal a wrapper that would
        // show it again on each frame.
        for (int i = 0; i < 3; ++i) one.engine.RunFrame();
        EXPECT_EQ(ads.DefaultShows(), c.shown ? 1 : 0);
        EXPECT_EQ(Level::showads, c.shown ? 0 : c.showads) << "the flag is cleared by the showing only";
    }
}

TEST_F(PluginsWrapperTest, AnInterstitialHeldBackByAPadShowsOnceWhenItIsUnplugged)
{
    GameplayWrapper();
    Advertising& ads = Advertising::Current();
    ads.Initialize("game");
    world.script->AtFrame(0).ConnectPad("Pad");
    Level::showads = 1;
    Frames(5);
    EXPECT_EQ(ads.DefaultShows(), 0);
    EXPECT_EQ(Level::showads, 1);
    // The script takes absolute frame numbers, so the unplugging is placed one past the current
    // frame.
    world.script->AtFrame(world.engine.ClockValues().frame + 1).DisconnectPad(1);
    Frames(5);
    // The flag waited through the first five frames, and the showing clears it. That is why five
    // more frames give one show and not several.
    EXPECT_EQ(ads.DefaultShows(), 1);
    EXPECT_EQ(Level::showads, 0);
}

TEST_F(PluginsWrapperTest, ASharePaysTwentyOnceAndOnlyWhenNotToUnlock)
{
    struct Case {
        bool loggedIn;
        bool toUnlock;
        ShareOutcome outcome;
        bool paid;
    };
    const Case cases[] = {
        {false, false, ShareOutcome::Succeeded, false}, {false, true, ShareOutcome::Succeeded, false},
        {true, false, ShareOutcome::Succeeded, true},   {true, false, ShareOutcome::Cancelled, false},
        {true, true, ShareOutcome::Succeeded, false},   {true, true, ShareOutcome::Cancelled, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "logged in " << c.loggedIn << " to unlock " << c.toUnlock << " outcome "
                                        << static_cast<int>(c.outcome));
        MenuWorld one;
        // Each row starts with empty settings. The paid share stores its mark, and the rows after
        // it would otherwise find that mark and read 1 where 0 is expected.
        StoredSettings::UseInMemory();
        GameplayWrapper();
        SocialNetwork& social = SocialNetwork::Current();
        if (c.loggedIn) {
            social.LogInWithReadPermissions({"email"});
            one.engine.RunFrame();
        }
        // The login made by the test itself is already in the list, so the rows compare with this
        // count: one more when the share had to ask, the same when it did not.
        const size_t loginsBefore = social.Logins().size();
        social.SetShareOutcome(c.outcome);
        Level::SetMoney(1000);
        if (c.toUnlock) PluginsWrapper::ShareToUnlock();
        else PluginsWrapper::ShareFB();
        for (int i = 0; i < 3; ++i) one.engine.RunFrame();

        if (!c.loggedIn) {
            ASSERT_EQ(social.Logins().size(), loginsBefore + 1) << "a login is asked for";
            EXPECT_EQ(social.Logins().back().kind, LoginKind::Read);
            EXPECT_EQ(social.Logins().back().permissions, (std::vector<std::string>{"email", "user_birthday", "user_friends"}));
            EXPECT_TRUE(social.Shares().empty());
        } else {
            EXPECT_EQ(social.Logins().size(), loginsBefore);
            ASSERT_EQ(social.Shares().size(), 1u);
            EXPECT_EQ(social.Shares()[0].link, one.config->store_page);
            EXPECT_EQ(social.Shares()[0].quote, one.config->share_quote);
        }
        // The mark is set only when a share really goes out to unlock something, and it is still
        // set after the outcome, success or not.
        EXPECT_EQ(PluginsWrapper::share_to_unlock, c.loggedIn && c.toUnlock);
        EXPECT_EQ(Level::GetMoney(), c.paid ? 1020 : 1000);
        EXPECT_EQ(Level::GetFbShared(), c.loggedIn && !c.toUnlock && c.outcome == ShareOutcome::Succeeded ? 1 : 0);
        // The static mark would otherwise last into the next row, which has a new world but the
        // same class.
        PluginsWrapper::ResetForTests();
    }
}

TEST_F(PluginsWrapperTest, TwoSharesPayTwentyOnceAndTheLoginIsStored)
{
    GameplayWrapper();
    LogIn();
    EXPECT_EQ(Level::GetFbLogin(), 1);
    // Starting from 0, the final 20 is the reward alone.
    Level::SetMoney(0);
    PluginsWrapper::ShareFB();
    Frames(2);
    // The second share is sent like the first and is in the list of two, but the stored mark keeps
    // it from paying again.
    PluginsWrapper::ShareFB();
    Frames(2);
    EXPECT_EQ(SocialNetwork::Current().Shares().size(), 2u);
    EXPECT_EQ(Level::GetMoney(), 20);
    EXPECT_EQ(Level::GetFbShared(), 1);
}

TEST_F(PluginsWrapperTest, AShareThatSucceedsAfterTheWrapperIsDisabledPaysNothing)
{
    PluginsWrapper& wrapper = GameplayWrapper();
    LogIn();
    Level::SetMoney(0);
    PluginsWrapper::ShareFB();
    // The wrapper is disabled between the request and its outcome, which comes with a later frame.
    // The share is still on record, but nobody is left to pay for it.
    wrapper.SetEnabled(false);
    Frames(2);
    EXPECT_EQ(SocialNetwork::Current().Shares().size(), 1u);
    EXPECT_EQ(Level::GetMoney(), 0);
    EXPECT_EQ(Level::GetFbShared(), 0);
}

TEST_F(PluginsWrapperTest, TheInviteAndThePublishLoginAskWhatTheyShould)
{
    GameplayWrapper();
    SocialNetwork& social = SocialNetwork::Current();
    // Without a login the first call asks for one and sends no invitation. The caller has to ask
    // again after the frame that completes the login; the first request is not kept.
    PluginsWrapper::InviteFBFriend();
    ASSERT_EQ(social.Logins().size(), 1u);
    EXPECT_EQ(social.Logins()[0].kind, LoginKind::Read);
    EXPECT_TRUE(social.Invites().empty());
    Frames(1);
    PluginsWrapper::InviteFBFriend();
    ASSERT_EQ(social.Invites().size(), 1u);
    EXPECT_EQ(social.Invites()[0], world.config->app_link);
    PluginsWrapper::LoginFBPublish();
    EXPECT_EQ(social.Logins().back().kind, LoginKind::Publish);
    EXPECT_EQ(social.Logins().back().permissions, std::vector<std::string>{"publish_actions"});
}

TEST_F(PluginsWrapperTest, ThePhotoPostSendsTheLastSavedScreenshotOnlyWithALogin)
{
    struct Case {
        int counter;
        bool posted; // with a login
    };
    // The picture sent is the one below the counter: 1 sends screenshot0.png. With 0 none was
    // saved, 3 would need a screenshot2.png that is not in the folder, and the last two rows are
    // values that no picture belongs to.
    const Case cases[] = {{0, false}, {1, true}, {3, false}, {-4, false}, {2000000, false}};
    for (const Case& c : cases) {
        for (const bool loggedIn : {false, true}) {
            SCOPED_TRACE(testing::Message() << "counter " << c.counter << " logged in " << loggedIn);
            MenuWorld one;
            StoredSettings::UseInMemory();
            TempFolder folder;
            StoredSettings::SetDataFolder(folder.Path());
            std::ofstream(folder.Path() / "screenshot0.png", std::ios::binary) << "picture zero";
            // This second picture catches a counter used as it stands: 1 would then send "picture
            // one" in place of "picture zero".
            std::ofstream(folder.Path() / "screenshot1.png", std::ios::binary) << "picture one";
            StoredSettings::Current().SetInt("screenshot", c.counter);
            GameplayWrapper();
            SocialNetwork& social = SocialNetwork::Current();
            if (loggedIn) {
                social.LogInWithReadPermissions({"email"});
                one.engine.RunFrame();
            }
            const size_t loginsBefore = social.Logins().size();
            PluginsWrapper::ScreenshotFB();
            one.engine.RunFrame();
            // The publish login is asked for each time, even when the player is already logged in,
            // so the count grows by one in all rows.
            ASSERT_EQ(social.Logins().size(), loginsBefore + 1);
            EXPECT_EQ(social.Logins().back().kind, LoginKind::Publish);
            const bool posted = loggedIn && c.posted;
            ASSERT_EQ(social.ImagePosts().size(), posted ? 1u : 0u);
            if (posted) {
                const std::vector<uint8_t>& bytes = social.ImagePosts()[0].bytes;
                EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "picture zero");
                EXPECT_EQ(social.ImagePosts()[0].caption, one.config->photo_caption);
            }
            // Put back while the temporary folder still exists; it goes at the end of this round.
            StoredSettings::SetDataFolder({});
        }
    }
}

TEST_F(PluginsWrapperTest, APictureOverTheServicesLimitIsNotRead)
{
    TempFolder folder;
    StoredSettings::SetDataFolder(folder.Path());
    const auto big = folder.Path() / "screenshot0.png";
    std::ofstream(big, std::ios::binary).put('x');
    // The file is stretched to one byte over the limit without writing all of it. Counter and
    // login are both in order, so the size alone can stop the post.
    std::filesystem::resize_file(big, SocialNetwork::MaximumImageBytes + 1);
    StoredSettings::Current().SetInt("screenshot", 1);
    GameplayWrapper();
    LogIn();
    PluginsWrapper::ScreenshotFB();
    Frames(1);
    EXPECT_TRUE(SocialNetwork::Current().ImagePosts().empty());
}

TEST_F(PluginsWrapperTest, TheAdvertisingServicesRewardPaysTenOnlyToTheMenusWrapper)
{
    // In the drive: nothing, and the flag waits.
    GameplayWrapper();
    Advertising& ads = Advertising::Current();
    ads.LoadRewarded("unit");
    Frames(1);
    // The flag is raised by hand before the reward arrives. A wrapper without a menu must neither
    // pay nor clear it, so that it is still there for the menu.
    PluginsWrapper::rewarded_coins_add = true;
    Level::SetMoney(100);
    ads.DeliverReward(10);
    Frames(1);
    EXPECT_EQ(Level::GetMoney(), 100);
    EXPECT_TRUE(PluginsWrapper::rewarded_coins_add);

    // On the menu (the drive's objects gone with its scene): 10, and the flag is cleared.
    world.Load();
    Frames(2);
    // With the drive's wrapper still alive two of them would hear the reward, and the sum below
    // would not show which one paid.
    ASSERT_EQ(SceneObject::FindAll<PluginsWrapper>().size(), 1u);
    ASSERT_NE(MenuWrapper(), nullptr);
    ASSERT_TRUE(ads.RewardedLoaded()) << "the menu asked for the rewarded video";
    EXPECT_EQ(ads.RewardedLoads().back(), world.config->rewarded_ad_id);
    // Flag and money are set again, so the check does not depend on what loading the menu did to
    // them. 100 and the reward of 10 make 110.
    PluginsWrapper::rewarded_coins_add = true;
    Level::SetMoney(100);
    ads.DeliverReward(10);
    Frames(1);
    EXPECT_EQ(Level::GetMoney(), 110);
    EXPECT_FALSE(PluginsWrapper::rewarded_coins_add);
}

TEST_F(PluginsWrapperTest, OneBannerAtMostOverTwoMenuLoadsAndNoneInADrive)
{
    world.Load();
    Frames(2);
    Advertising& ads = Advertising::Current();
    EXPECT_TRUE(ads.Initialized());
    EXPECT_EQ(ads.GameId(), world.config->video_ads_game_id);
    ASSERT_EQ(ads.Banners().size(), 1u);
    EXPECT_EQ(ads.Banners()[0].adUnitId, world.config->banner_ad_id);
    EXPECT_TRUE(ads.Banners()[0].loaded);
    EXPECT_TRUE(ads.Banners()[0].shown);
    EXPECT_EQ(ads.Banners()[0].position, BannerPosition::Bottom);
    EXPECT_TRUE(SocialNetwork::Current().Initialized());

    world.Load();
    Frames(2);
    EXPECT_EQ(ads.Banners().size(), 2u);
    EXPECT_EQ(LiveBanners(), 1) << "the menu's second visit replaces the first banner";

    // A drive's wrapper takes it down (the whole way to a drive is the journey test's).
    GameplayWrapper();
    Frames(1);
    EXPECT_EQ(LiveBanners(), 0);
}

TEST_F(PluginsWrapperTest, TheRewardedPlacementIsShownAtOnceAndItsResultOnlyLogged)
{
    Advertising& ads = Advertising::Current();
    ads.Initialize("game");
    // The service is not ready, and the video is asked for all the same: this path does not wait
    // for readiness as the interstitial does.
    ads.SetReady(false);
    ads.SetShowOutcome(ShowResult::Finished);
    // The capture has to exist before the call, or the line with the result would be missed.
    ScopedLogCapture log;
    PluginsWrapper::ShowRewardedVideoGameplay();
    Frames(1);
    ASSERT_EQ(ads.Shows().size(), 1u);
    EXPECT_EQ(ads.Shows()[0].placement, "rewardedVideo");
    EXPECT_TRUE(log.Contains("Video completed - Offer a reward to the player"));
}

TEST_F(PluginsWrapperTest, TheDiagonalFollowsTheScreenAndADpiOfZeroGivesNothing)
{
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    // The expected value on the next line is worked out with 96, so another density has to stop
    // the test here.
    ASSERT_FLOAT_EQ(Screen::Dpi(), 96);
    EXPECT_NEAR(PluginsWrapper::DeviceDiagonalSizeInInches(), std::sqrt((w / 96) * (w / 96) + (h / 96) * (h / 96)), 1e-4);
    // 1920 / 96 is 20 and 1080 / 96 is 11.25. The root of 400 + 126.5625 is about 22.947, which
    // lies within the tolerance.
    EXPECT_NEAR(PluginsWrapper::DiagonalInches(1920, 1080, 96), 22.9477f, 1e-3);
    ScopedLogCapture log;
    // A density of zero or below gives 0 and a line in the log instead of a division.
    EXPECT_EQ(PluginsWrapper::DiagonalInches(1920, 1080, 0), 0);
    EXPECT_EQ(PluginsWrapper::DiagonalInches(1920, 1080, -5), 0);
    EXPECT_TRUE(log.Contains("dots per inch"));
}

TEST_F(PluginsWrapperTest, TheSecondNetworksShareOpensAfterTheSignInWhateverItsResult)
{
    for (const bool available : {true, false}) {
        SCOPED_TRACE(available);
        MenuWorld one;
        GameServices::Current().SetSignInAvailable(available);
        PluginsWrapper::ShareGoogle();
        // No frame is run in between, so the page must be open as soon as the call returns, and
        // only once.
        ASSERT_EQ(Browser::Current().Opened().size(), 1u);
        // The store's address travels inside another address, so it is percent-encoded; its own
        // separators would otherwise be read as parts of the outer one.
        EXPECT_EQ(Browser::Current().Opened()[0],
                  one.config->share_second_network + Browser::PercentEncode(one.config->store_page));
        EXPECT_EQ(GameServices::Current().SignedIn(), available);
    }
}

} // namespace
