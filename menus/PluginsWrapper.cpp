/*
 * Connects the game to the advertising, social and game services. While enabled, a wrapper holds
 * subscriptions whose handlers turn service events into changes of Level, such as money and login
 * or share flags. The menu's wrapper initialises the services and raises the banner, and a wrapper
 * without main_menu takes it down on start. The banner handle and the two reward flags are static,
 * so they outlive a scene change and link a request in one place to an event handled in another.
 * Operations that need addresses or ids fetch ServicesConfig first and give up when there is none.
 */
#include "menus/PluginsWrapper.h"

#include "career/Level.h"
#include "career/MainGameplay.h"
#include "menus/MainMenu.h"
#include "menus/PauseMenu.h"
#include "menus/ServicesConfig.h"
#include "platform/browser/Browser.h"
#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Log.h"
#include "platform/gameservices/GameServices.h"
#include "platform/input/Input.h"
#include "platform/screen/Screen.h"
#include "platform/social/SocialNetwork.h"
#include "platform/store/StoredSettings.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

// Only per-object fields are registered; the static state shared between wrappers is not in this
// list.
REGISTER_COMPONENT(PluginsWrapper, FIELD(main_menu), FIELD(main), FIELD(pause_menu), FIELD(last_update_logingpg),
                   FIELD(login_gpg), FIELD(last_update_bannerad))

namespace {

const std::vector<std::string> ReadPermissions{"email", "user_birthday", "user_friends"};
const std::vector<std::string> PublishPermissions{"publish_actions"};
constexpr const char* RewardedPlacement = "rewardedVideo";

// An entry with an empty name does not count as a pad, so a list of blanks gives the same answer
// as an empty list: false.
bool AnyPadNamed()
{
    const std::vector<std::string> names = Input::JoystickNames();
    return std::any_of(names.begin(), names.end(), [](const std::string& name) { return !name.empty(); });
}

// The whole file, or none when it is missing, unreadable or over the service's limit.
std::optional<std::vector<uint8_t>> ReadPicture(const std::filesystem::path& path)
{
    std::error_code error;
    // The error_code overload reports a missing file through error instead of throwing.
    const auto size = std::filesystem::file_size(path, error);
    if (error) {
        Log::Warning("photo post: no picture at '", path.string(), "'");
        return std::nullopt;
    }
    // Checked before the buffer is allocated, so an oversized picture costs no memory. A file of
    // exactly the maximum size passes.
    if (size > SocialNetwork::MaximumImageBytes) {
        Log::Warning("photo post: '", path.string(), "' is over the ", SocialNetwork::MaximumImageBytes, " bytes a post takes");
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Log::Warning("photo post: '", path.string(), "' cannot be read");
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Keeps only the bytes that were really read, so a file that shrank after it was measured
    // leaves no zero padding at the end.
    bytes.resize(static_cast<size_t>(file.gcount()));
    return bytes;
}

} // namespace

// ---- Life cycle ----

void PluginsWrapper::OnEnable()
{
    SocialNetwork& social = SocialNetwork::Current();
    // The callbacks capture this, so OnDisable has to give the tokens back before the wrapper goes
    // away. Each rewarded-ad event is subscribed twice, once for the plain handler and once for
    // the DT one.
    sessionOpened_ = social.SubscribeSessionOpened([this] { sessionOpenedEvent(); });
    shareSucceeded_ = social.SubscribeShareSucceeded([this](const std::string& postId) { shareDialogSucceededEvent(postId); });
    Advertising& ads = Advertising::Current();
    rewardLoaded_ = ads.SubscribeRewardedLoaded([this] { rewardBasedAdReceivedEvent(); });
    rewarded_ = ads.SubscribeRewarded([this](double amount) { rewardBasedAdRewardedUserEvent(amount); });
    rewardLoadedDT_ = ads.SubscribeRewardedLoaded([this] { rewardBasedAdReceivedEventDT(); });
    rewardedDT_ = ads.SubscribeRewarded([this](double amount) { rewardBasedAdRewardedUserEventDT(amount); });
}

void PluginsWrapper::OnDisable()
{
    SocialNetwork& social = SocialNetwork::Current();
    // The exchange empties the member as its token is handed over, so a later disable cannot
    // return the same subscription a second time.
    for (SubscriptionToken* token : {&sessionOpened_, &shareSucceeded_}) social.Unsubscribe(std::exchange(*token, {}));
    Advertising& ads = Advertising::Current();
    for (SubscriptionToken* token : {&rewardLoaded_, &rewarded_, &rewardLoadedDT_, &rewardedDT_}) {
        ads.Unsubscribe(std::exchange(*token, {}));
    }
}

void PluginsWrapper::OnStart()
{
    if (main_menu) InitiateMainMenu();
    else DestroyAdBanner();
}

void PluginsWrapper::OnLateFrame()
{
    // A request waits as long as showads stays 1: a named pad or an unready service only postpones
    // it to a later frame.
    if (Level::showads != 1 || AnyPadNamed()) return;
    Advertising& ads = Advertising::Current();
    if (!ads.IsReady()) return;
    // Lowered before showing, so one request gives one interstitial rather than one per frame.
    Level::showads = 0;
    ads.ShowDefault();
}

// ---- Advertising ----

void PluginsWrapper::InitiateMainMenu()
{
    last_update_bannerad = Clock::Time();
    SocialNetwork::Current().Initialize();
    const ServicesConfig* config = ServicesConfig::Get();
    if (!config) return;
    banner_ad_id = config->banner_ad_id;
    Advertising& ads = Advertising::Current();
    ads.Initialize(config->video_ads_game_id);
    // One banner at a time: the menu is loaded again after every drive.
    DestroyAdBanner();
    Log::Info("Requesting banner...");
    // The handle is kept in static state so that the gameplay scene's wrapper can destroy a banner
    // created by the menu's.
    bannerView = ads.CreateBanner(banner_ad_id, BannerSize::ScreenWideAdaptive, BannerPosition::Bottom);
    ads.Load(bannerView);
    ads.Show(bannerView);
    RequestRewardedVideo();
}

void PluginsWrapper::RequestRewardedVideo()
{
    if (const ServicesConfig* config = ServicesConfig::Get()) Advertising::Current().LoadRewarded(config->rewarded_ad_id);
}

void PluginsWrapper::ShowRewardedVideo(std::function<void()> onFinished)
{
    // The callback moves into the lambda, which keeps it alive until the showing ends. It may be
    // empty, as it is for the two variants below, hence the test before the call.
    Advertising::Current().Show(RewardedPlacement, [reward = std::move(onFinished)](ShowResult result) {
        HandleShowResult(result);
        if (result == ShowResult::Finished && reward) reward();
    });
}

void PluginsWrapper::ShowRewardedVideoGameplay() { ShowRewardedVideo(); }

void PluginsWrapper::ShowRewardedVideoDeliveryTime() { ShowRewardedVideo(); }

void PluginsWrapper::HandleShowResult(ShowResult result)
{
    switch (result) {
    case ShowResult::Failed: Log::Error("Video failed to show"); return;
    case ShowResult::Skipped: Log::Warning("Video was skipped - Do NOT reward the player"); return;
    case ShowResult::Finished: Log::Info("Video completed - Offer a reward to the player"); return;
    }
}

void PluginsWrapper::ShowFullAd()
{
    Advertising& ads = Advertising::Current();
    if (ads.IsReady()) ads.ShowDefault();
}

void PluginsWrapper::DestroyAdBanner()
{
    // An empty handle means there is no banner, which makes repeated calls harmless.
    if (!bannerView) return;
    Advertising::Current().Destroy(std::exchange(bannerView, {}));
}

void PluginsWrapper::rewardBasedAdReceivedEvent() { Log::Info("rewardBasedAdReceivedEvent"); }

void PluginsWrapper::rewardBasedAdReceivedEventDT() { Log::Info("rewardBasedAdReceivedEvent"); }

void PluginsWrapper::rewardBasedAdRewardedUserEvent(double /*amount*/)
{
    // A wrapper outside the menu returns without touching the flag, so it neither pays nor uses up
    // a pending reward.
    if (!main_menu) return;
    // Pays once per raised flag: with 50 coins the first event makes 60, and a second one leaves
    // 60 because the flag is down by then.
    if (rewarded_coins_add) Level::SetMoney(Level::GetMoney() + RewardedCoins);
    rewarded_coins_add = false;
}

// ---- Social network ----

void PluginsWrapper::LoginFB() { SocialNetwork::Current().LogInWithReadPermissions(ReadPermissions); }

void PluginsWrapper::LoginFBPublish() { SocialNetwork::Current().LogInWithPublishPermissions(PublishPermissions); }

void PluginsWrapper::ShareFB() { OpenShareDialog(false); }

void PluginsWrapper::ShareToUnlock() { OpenShareDialog(true); }

void PluginsWrapper::OpenShareDialog(bool toUnlock)
{
    SocialNetwork& social = SocialNetwork::Current();
    // Starts a login and drops the share. sessionOpenedEvent does not resume it, so the player has
    // to ask again.
    if (!social.IsLoggedIn()) return LoginFB();
    const ServicesConfig* config = ServicesConfig::Get();
    if (!config) return;
    // The success event carries only a post id, so the kind of share is remembered here, before
    // the dialog opens.
    share_to_unlock = toUnlock;
    social.ShareLink(config->store_page, config->share_quote);
}

void PluginsWrapper::InviteFBFriend()
{
    SocialNetwork& social = SocialNetwork::Current();
    if (!social.IsLoggedIn()) return LoginFB();
    if (const ServicesConfig* config = ServicesConfig::Get()) social.AppInvite(config->app_link);
}

std::optional<std::filesystem::path> PluginsWrapper::LastScreenshotPath(const std::filesystem::path& folder, int counter)
{
    // Saving a picture raises the counter past it, so the last one saved is the one before.
    if (counter <= 0 || counter > MaxScreenshotCounter) {
        Log::Warning("photo post: the screenshot counter ", counter, " names no saved picture");
        return std::nullopt;
    }
    return folder / ("screenshot" + std::to_string(counter - 1) + ".png");
}

void PluginsWrapper::ScreenshotFB()
{
    SocialNetwork& social = SocialNetwork::Current();
    if (!social.IsLoggedIn()) return LoginFBPublish();
    // LoginFB asks for read permissions only, so being logged in does not imply permission to
    // publish.
    LoginFBPublish();
    // The default of 0 stands for no picture saved yet, which LastScreenshotPath turns into no
    // path.
    const auto path = LastScreenshotPath(StoredSettings::DataFolder(), StoredSettings::Current().GetInt("screenshot", 0));
    if (!path) return;
    std::optional<std::vector<uint8_t>> bytes = ReadPicture(*path);
    if (!bytes) return;
    const ServicesConfig* config = ServicesConfig::Get();
    if (!config) return;
    social.PostImage(std::move(*bytes), config->photo_caption, completionHandler);
}

void PluginsWrapper::completionHandler(const std::string& error, const std::string& result)
{
    // An empty error string is what marks success.
    if (!error.empty()) Log::Error("photo post: ", error);
    else Log::Info("photo post: ", result);
}

void PluginsWrapper::sessionOpenedEvent()
{
    Log::Info("social network: logged in");
    Level::SetFbLogin(1);
}

void PluginsWrapper::shareDialogSucceededEvent(const std::string& postId)
{
    Log::Info("shareDialogSucceededEvent: ", postId);
    if (share_to_unlock) return;
    // The flag is read before it is set below, so only the first ordinary share pays: 100 coins
    // become 120 and stay there on the next share.
    if (Level::GetFbShared() == 0) Level::SetMoney(Level::GetMoney() + ShareReward);
    Level::SetFbShared(1);
}

void PluginsWrapper::ShareGoogle()
{
    // The sign-in result is ignored; the share page opens whether or not it succeeded.
    GameServices::Current().SignIn([](bool /*signedIn*/) {
        const ServicesConfig* config = ServicesConfig::Get();
        if (!config) return;
        // The store page becomes a query value inside another address, so it is encoded to keep
        // its own reserved characters from being read as part of the outer one.
        Browser::Current().Open(config->share_second_network + Browser::PercentEncode(config->store_page));
    });
}

// ---- Game services and the screen ----

void PluginsWrapper::LoginGPGS() { GameServices::Current().SignIn(nullptr); }

float PluginsWrapper::DiagonalInches(int width, int height, float dpi)
{
    // Written as a negation so that a NaN dpi is caught as well as zero and negative values.
    if (!(dpi > 0)) {
        Log::Warning("Getting device inches: the screen reports ", dpi, " dots per inch");
        return 0;
    }
    const float inchesWide = static_cast<float>(width) / dpi;
    const float inchesHigh = static_cast<float>(height) / dpi;
    // For example, 1200 x 900 pixels at 300 dpi is 4 by 3 inches, a diagonal of 5.
    return std::sqrt(inchesWide * inchesWide + inchesHigh * inchesHigh);
}

float PluginsWrapper::DeviceDiagonalSizeInInches()
{
    const float inches = DiagonalInches(Screen::Width(), Screen::Height(), Screen::Dpi());
    Log::Info("Getting device inches: ", inches);
    return inches;
}

void PluginsWrapper::ResetForTests()
{
    // Only forgets the handle; unlike DestroyAdBanner it makes no call to the advertising service.
    bannerView = {};
    share_to_unlock = rewarded_coins_add = false;
    banner_ad_id.clear();
}
