#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"

#include <string_view>

class AnimationPlayer;
class SceneObject;

// A notification or dialog panel of the HUD, shown and hidden at once or sliding in from the top
// and out again. The component may sit on the panel's root itself or on an object above it.
class FlyPanel : public Component {
public:
    static constexpr std::string_view SlideInClip = "top_slide_anim";
    static constexpr std::string_view SlideOutClip = "out_slide_anim";
    // Local height above the resting place, off the top of the screen, where a slide-in starts.
    static constexpr float SlideInHeight = 683;

    bool active = false;           // counts as shown, also while sliding out
    bool start_hidden = false;     // hide the panel before the first frame
    Ref<AnimationPlayer> anim;     // the panel root's animation, with both slides
    Ref<SceneObject> main_obj;     // the panel's root

    void OnStart() override;

    void Show(bool animated);
    // An animated hide slides the panel out and deactivates it once the slide has ended; while
    // the game is paused the clock stands still, so the panel hides at once instead.
    void Hide(bool animated);

    bool IsSlidingOut() const { return slideOut_.IsRunning(); }

private:
    AnimationPlayer* Animation();
    Task SlideOut();
    void CancelSlideOut();
    void Deactivate();

    TaskHandle slideOut_;
    bool shownBeforeStart_ = false;
};
