#pragma once

#include "platform/ads/Advertising.h"
#include "platform/engine/Component.h"
#include "platform/engine/Notification.h"
#include "platform/engine/Ref.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class MainGameplay;
class MainMenu;
class PauseMenu;

// The game's side of advertising, social sharing and the game-services sign-in: when an
// interstitial is shown, what a share or a rewarded video pays, which permissions a login asks for.
// One may stand in the menu scene (`main_menu` set) and one in the gameplay scene; the state of
// the services is shared by both, so most operations belong to the class.
class PluginsWrapper : public Component {
public:
    using ShowResult = ::ShowResult;

    // A screenshot counter above this names no picture the game could have saved.
    static constexpr int MaxScreenshotCounter = 100000;
    static constexpr int ShareReward = 20;
    static constexpr int RewardedCoins = 10;

    Ref<MainMenu> main_menu;
    Ref<MainGameplay> main;
    Ref<PauseMenu> pause_menu;
    // Written and never read.
    float last_update_logingpg = 0;
    bool login_gpg = false;
    float last_update_bannerad = 0;

    static inline BannerHandle bannerView;
    static inline bool share_to_unlock = false;    // the running share pays nothing
    static inline bool rewarded_coins_add = false; // the advertising service's own reward pays
    static inline std::string banner_ad_id;

    void OnEnable() override;
    void OnDisable() override;
    // The menu's wrapper brings the banner up; the drive's takes it down, so none lies over the HUD.
    void OnStart() override;
    // The interstitial, after the frame's other work.
    void OnLateFrame() override;

    // Advertising.
    void InitiateMainMenu();
    static void RequestRewardedVideo();
    // Shows the video-ads placement "rewardedVideo"; `onFinished` runs once, and only for this
    // showing watched to its end.
    static void ShowRewardedVideo(std::function<void()> onFinished = nullptr);
    static void ShowRewardedVideoGameplay();
    static void ShowRewardedVideoDeliveryTime();
    // Only logs how a showing ended; the caller's reward rides with its own showing.
    static void HandleShowResult(ShowResult result);
    static void ShowFullAd();
    static void DestroyAdBanner();
    static void RequestInterstitial() {}
    static void RequestRewardedVideoGameplay() {}
    static void RequestRewardedVideoDeliveryTime() {}
    void TestInterstitial() {}

    // Social network.
    static void LoginFB();
    static void ShareFB();
    static void ShareToUnlock();
    static void InviteFBFriend();
    static void LoginFBPublish();
    static void ScreenshotFB();
    static void ShareGoogle();

    // Game services and the screen.
    static void LoginGPGS();
    static float DeviceDiagonalSizeInInches();
    // The diagonal of a width x height pixel screen at dpi; 0 for a dpi of 0 or less.
    static float DiagonalInches(int width, int height, float dpi);
    // The picture a photo post sends for the stored counter: the last one saved, or none (logged)
    // for a counter that names no saved picture.
    static std::optional<std::filesystem::path> LastScreenshotPath(const std::filesystem::path& folder, int counter);

    // Notification handlers.
    void sessionOpenedEvent();
    void shareDialogSucceededEvent(const std::string& postId);
    void rewardBasedAdReceivedEvent();
    void rewardBasedAdRewardedUserEvent(double amount);
    void rewardBasedAdReceivedEventDT();
    void rewardBasedAdRewardedUserEventDT(double) {}

    // Puts the static state back to its start-of-process values. Tests only.
    static void ResetForTests();

private:
    static void OpenShareDialog(bool toUnlock);
    static void completionHandler(const std::string& error, const std::string& result);

    SubscriptionToken sessionOpened_, shareSucceeded_, rewardLoaded_, rewarded_, rewardLoadedDT_, rewardedDT_;
};
