#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <functional>

class MainGameplay;
class PauseMenu;

// The game's side of advertising and social sharing. The advertising and social-network layers
// are not there yet, so those operations only say what they will do; the rewarded video already
// keeps the caller's reward until the video reports how it ended.
class PluginsWrapper : public Component {
public:
    enum class ShowResult { Failed, Skipped, Finished };

    Ref<MainGameplay> main;
    Ref<PauseMenu> pause_menu;

    static inline bool share_to_unlock = false;    // the running share pays nothing
    static inline bool rewarded_coins_add = false; // the advertising service's own reward pays

    static void LoginFB();
    static void ShareFB();
    static void ShareGoogle();
    static void ScreenshotFB();

    // Shows the rewarded video; `onFinished` runs once, only if the video is watched to its end.
    // A second request replaces a reward still waiting.
    static void ShowRewardedVideo(std::function<void()> onFinished);
    // How the shown video ended, from the video-ads service.
    static void HandleShowResult(ShowResult result);
    static bool RewardWaiting() { return static_cast<bool>(pendingReward_); }

    // Puts the static state back to its start-of-process values. Tests only.
    static void ResetForTests();

private:
    static inline std::function<void()> pendingReward_;
};
