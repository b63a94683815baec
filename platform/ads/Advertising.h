#pragma once

#include "platform/engine/EngineModule.h"
#include "platform/engine/Notification.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class BannerSize { ScreenWideAdaptive };
enum class BannerPosition { Bottom };

// How a video showing ended.
enum class ShowResult { Failed, Skipped, Finished };

// A banner view of the advertising service; the empty handle is none.
struct BannerHandle {
    int id = 0;

    explicit operator bool() const { return id != 0; }
    friend bool operator==(BannerHandle, BannerHandle) = default;
};

// The advertising platform of the current engine: banner views, the one rewarded-video object and
// the video-ads service. No ad network can be reached from here, so this is the local layer: it
// draws and plays nothing, logs each request, keeps them in order for tests, and answers the way
// the services do, on the main thread at the start of a later frame. What a player on this machine
// meets is the default: banners load with nothing to show, the rewarded video loads and never pays,
// and a video showing fails. Tests switch the outcomes. A real client can replace it behind the same calls.
class Advertising final : public EngineModule {
public:
    struct Banner {
        std::string adUnitId;
        BannerSize size = BannerSize::ScreenWideAdaptive;
        BannerPosition position = BannerPosition::Bottom;
        bool loaded = false;
        bool shown = false;
        bool destroyed = false;
    };

    struct VideoShow {
        std::string placement;
        // Set once the result has reached the caller.
        std::optional<ShowResult> result;
    };

    static Advertising& Current();

    // Banners. Load, Show and Destroy refuse an unknown or destroyed banner with a log line.
    BannerHandle CreateBanner(std::string_view adUnitId, BannerSize size, BannerPosition position);
    bool Load(BannerHandle banner);
    bool Show(BannerHandle banner);
    bool Destroy(BannerHandle banner);
    // Every banner made, destroyed ones too; none for an unknown handle.
    const Banner* FindBanner(BannerHandle banner) const;
    const std::vector<Banner>& Banners() const { return banners_; }

    // The rewarded video: loaded on the next frame. It is never played here, so its reward comes
    // only from DeliverReward, which pays out the loaded video (a test stands in for the player who
    // watched it) and needs a new load before the next.
    void LoadRewarded(std::string_view adUnitId);
    void DeliverReward(double amount);
    bool RewardedLoaded() const { return rewardedLoaded_; }
    const std::vector<std::string>& RewardedLoads() const { return rewardedLoads_; }
    SubscriptionToken SubscribeRewardedLoaded(std::function<void()> handler);
    SubscriptionToken SubscribeRewarded(std::function<void(double amount)> handler);
    // Ends a subscription to any of this service's notifications.
    void Unsubscribe(SubscriptionToken token);

    // The video-ads service.
    void Initialize(std::string_view gameId);
    bool Initialized() const { return initialized_; }
    const std::string& GameId() const { return gameId_; }
    // The default placement: ready once initialised, unless switched off.
    bool IsReady() const { return initialized_ && readySwitch_; }
    void SetReady(bool ready) { readySwitch_ = ready; }
    // Shows the default placement when ready; nothing is drawn.
    void ShowDefault();
    int DefaultShows() const { return defaultShows_; }

    // Reports the showing's result to done exactly once, on a later frame. One showing at a time:
    // a show while another is open fails. Not initialised, it fails too.
    void Show(std::string_view placement, std::function<void(ShowResult)> done);
    // How later showings end; Failed by default, since there is no video to show here.
    void SetShowOutcome(ShowResult outcome) { showOutcome_ = outcome; }
    // Held, a showing stays open until CompleteShow ends it.
    void HoldShows(bool hold) { holdShows_ = hold; }
    // Ends the open held showing; ignored when there is none or its result is already on its way.
    void CompleteShow(ShowResult result);
    bool ShowOpen() const { return openShow_.has_value(); }
    const std::vector<VideoShow>& Shows() const { return shows_; }

    void BeginFrame() override;

private:
    struct OpenShow {
        size_t index = 0; // into shows_
        std::function<void(ShowResult)> done;
        bool ending = false;
    };

    Banner* LiveBanner(BannerHandle banner, std::string_view action);
    void ReportShowResult(size_t index, const std::function<void(ShowResult)>& done, ShowResult result);
    void EndOpenShow(ShowResult result);

    std::vector<Banner> banners_;

    std::vector<std::string> rewardedLoads_;
    bool rewardedLoaded_ = false;
    Notification<> rewardedLoadedEvent_;
    Notification<double> rewardedEvent_;

    bool initialized_ = false;
    std::string gameId_;
    bool readySwitch_ = true;
    int defaultShows_ = 0;
    ShowResult showOutcome_ = ShowResult::Failed;
    bool holdShows_ = false;
    std::optional<OpenShow> openShow_;
    std::vector<VideoShow> shows_;

    DeliveryQueue deliveries_;
};
