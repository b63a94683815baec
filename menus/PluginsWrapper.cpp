#include "menus/PluginsWrapper.h"

#include "career/MainGameplay.h"
#include "menus/PauseMenu.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Log.h"

#include <utility>

REGISTER_COMPONENT(PluginsWrapper, FIELD(main), FIELD(pause_menu))

void PluginsWrapper::LoginFB()
{
    // Will log in to the social network asking the read permissions.
}

void PluginsWrapper::ShareFB()
{
    // Will open the share dialog with the store page and the quote, logging in first when needed.
}

void PluginsWrapper::ShareGoogle()
{
    // Will sign in to the game services and then open the second network's share page.
}

void PluginsWrapper::ScreenshotFB()
{
    // Will post the last saved screenshot with the photo caption, logging in to publish first.
}

void PluginsWrapper::ShowRewardedVideo(std::function<void()> onFinished)
{
    pendingReward_ = std::move(onFinished);
    // Will show the video-ads placement "rewardedVideo", which reports to HandleShowResult.
}

void PluginsWrapper::HandleShowResult(ShowResult result)
{
    std::function<void()> reward = std::exchange(pendingReward_, nullptr);
    switch (result) {
    case ShowResult::Failed:
        Log::Error("Video failed to show");
        return;
    case ShowResult::Skipped:
        Log::Warning("Video was skipped - Do NOT reward the player");
        return;
    case ShowResult::Finished:
        Log::Info("Video completed - Offer a reward to the player");
        if (reward) reward();
        return;
    }
}

void PluginsWrapper::ResetForTests()
{
    share_to_unlock = rewarded_coins_add = false;
    pendingReward_ = nullptr;
}
