/*
 * Stands in for an advert service: it keeps the state of banners, a rewarded video and video ads,
 * and logs requests instead of drawing anything. Events and results are not sent from inside the
 * call that causes them but posted to deliveries_, which BeginFrame runs, so without BeginFrame no
 * handler hears anything. Initialize has to come before Show for a video to succeed, and a
 * rewarded load has to be delivered before a reward is accepted.
 */
#include "platform/ads/Advertising.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace {

const char* ResultName(ShowResult result)
{
    switch (result) {
    case ShowResult::Failed: return "failed";
    case ShowResult::Skipped: return "skipped";
    case ShowResult::Finished: return "finished";
    }
    return "?";
}

} // namespace

Advertising& Advertising::Current() { return Engine::Current().Module<Advertising>(); }

void Advertising::BeginFrame() { deliveries_.RunPending(); }

// ---- Banners ----

BannerHandle Advertising::CreateBanner(std::string_view adUnitId, BannerSize size, BannerPosition position)
{
    banners_.push_back({std::string(adUnitId), size, position});
    // The id is the list's size after the insertion, so the third banner gets id 3 and sits at
    // index 2. Ids start at 1, which leaves 0 naming no banner.
    const BannerHandle handle{static_cast<int>(banners_.size())};
    Log::Info("ads: banner ", handle.id, " created for unit '", adUnitId, "'");
    return handle;
}

const Advertising::Banner* Advertising::FindBanner(BannerHandle banner) const
{
    if (banner.id < 1 || banner.id > static_cast<int>(banners_.size())) return nullptr;
    return &banners_[static_cast<size_t>(banner.id - 1)];
}

Advertising::Banner* Advertising::LiveBanner(BannerHandle banner, std::string_view action)
{
    if (!FindBanner(banner)) {
        Log::Warning("ads: ", action, " refused, no banner ", banner.id);
        return nullptr;
    }
    Banner& found = banners_[static_cast<size_t>(banner.id - 1)];
    if (found.destroyed) {
        Log::Warning("ads: ", action, " refused, banner ", banner.id, " is destroyed");
        return nullptr;
    }
    return &found;
}

bool Advertising::Load(BannerHandle banner)
{
    Banner* live = LiveBanner(banner, "banner load");
    if (!live) return false;
    // The request is made; no advert comes back here, so the view stays empty.
    live->loaded = true;
    Log::Info("ads: banner ", banner.id, " loading an advert for unit '", live->adUnitId, "'");
    return true;
}

bool Advertising::Show(BannerHandle banner)
{
    Banner* live = LiveBanner(banner, "banner show");
    if (!live) return false;
    live->shown = true;
    Log::Info("ads: banner ", banner.id, " shown (no advert to draw here)");
    return true;
}

bool Advertising::Destroy(BannerHandle banner)
{
    Banner* live = LiveBanner(banner, "banner destroy");
    if (!live) return false;
    // The entry is only marked and stays in the list, since erasing it would shift the index
    // behind every later handle.
    live->destroyed = true;
    Log::Info("ads: banner ", banner.id, " destroyed");
    return true;
}

// ---- The rewarded video ----

void Advertising::LoadRewarded(std::string_view adUnitId)
{
    rewardedLoads_.emplace_back(adUnitId);
    Log::Info("ads: rewarded video loading for unit '", adUnitId, "'");
    deliveries_.Post([this] {
        // Set on delivery, not on request, so a first load followed at once by DeliverReward is
        // still refused.
        rewardedLoaded_ = true;
        rewardedLoadedEvent_.Send();
    });
}

void Advertising::DeliverReward(double amount)
{
    if (!rewardedLoaded_) {
        Log::Warning("ads: reward of ", amount, " refused, no rewarded video is loaded");
        return;
    }
    // Cleared before the reward is posted, so one load pays once: a second call in the same frame
    // is refused.
    rewardedLoaded_ = false;
    Log::Info("ads: rewarded video watched, reward ", amount);
    deliveries_.Post([this, amount] { rewardedEvent_.Send(amount); });
}

SubscriptionToken Advertising::SubscribeRewardedLoaded(std::function<void()> handler)
{
    return rewardedLoadedEvent_.Subscribe(std::move(handler));
}

SubscriptionToken Advertising::SubscribeRewarded(std::function<void(double amount)> handler)
{
    return rewardedEvent_.Subscribe(std::move(handler));
}

void Advertising::Unsubscribe(SubscriptionToken token)
{
    if (!rewardedLoadedEvent_.Unsubscribe(token)) rewardedEvent_.Unsubscribe(token);
}

// ---- Video ads ----

void Advertising::Initialize(std::string_view gameId)
{
    initialized_ = true;
    gameId_ = gameId;
    Log::Info("ads: video ads initialised for game '", gameId, "'");
}

void Advertising::ShowDefault()
{
    if (!IsReady()) {
        Log::Warning("ads: default video refused, the service is not ready");
        return;
    }
    ++defaultShows_;
    Log::Info("ads: default video shown (nothing to draw here)");
}

void Advertising::Show(std::string_view placement, std::function<void(ShowResult)> done)
{
    shows_.push_back({std::string(placement), std::nullopt});
    // The delivery finds its entry by index because later showings may move the vector's storage.
    // Refused showings get an entry too, with no result until theirs is reported.
    const size_t index = shows_.size() - 1;
    const char* refusal = !initialized_ ? "the service is not initialised"
                          : openShow_   ? "another video is showing"
                                        : nullptr;
    if (refusal) {
        Log::Warning("ads: video '", placement, "' fails, ", refusal);
        deliveries_.Post([this, index, done = std::move(done)] { ReportShowResult(index, done, ShowResult::Failed); });
        return;
    }
    Log::Info("ads: video '", placement, "' showing");
    openShow_ = OpenShow{index, std::move(done)};
    // With holdShows_ set, the video stays open until CompleteShow ends it; otherwise showOutcome_
    // is posted right away.
    if (!holdShows_) EndOpenShow(showOutcome_);
}

void Advertising::CompleteShow(ShowResult result)
{
    // A showing whose result is already posted cannot be ended again; a second delivery would find
    // openShow_ empty.
    if (!openShow_ || openShow_->ending) {
        Log::Warning("ads: completion '", ResultName(result), "' ignored, no showing waits for one");
        return;
    }
    EndOpenShow(result);
}

void Advertising::EndOpenShow(ShowResult result)
{
    openShow_->ending = true;
    // The showing stays open until its result has gone out, as the video covers the screen till then.
    deliveries_.Post([this, result] {
        // The showing is moved out and closed before its handler runs, so the handler can call
        // Show again without being refused because a video is showing.
        OpenShow ended = std::move(*openShow_);
        openShow_.reset();
        ReportShowResult(ended.index, ended.done, result);
    });
}

void Advertising::ReportShowResult(size_t index, const std::function<void(ShowResult)>& done, ShowResult result)
{
    // Stored before the handler runs, so the result is already on record if the handler starts
    // another showing. An empty handler is allowed.
    shows_[index].result = result;
    Log::Info("ads: video '", shows_[index].placement, "' ", ResultName(result));
    if (done) done(result);
}
