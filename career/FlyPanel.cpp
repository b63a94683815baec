#include "career/FlyPanel.h"

#include "career/MainGameplay.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/AnimationPlayer.h"

REGISTER_COMPONENT(FlyPanel, FIELD(active), FIELD(start_hidden), FIELD(anim), FIELD(main_obj))

void FlyPanel::OnStart()
{
    Animation();
    // `active` keeps its scene value. A panel that was shown before its first frame (by a start-up
    // running ahead of it) is not hidden again behind the caller's back.
    if (start_hidden && !shownBeforeStart_ && main_obj) main_obj->SetActive(false);
}

// Taken on first use too: a panel whose root starts inactive comes alive only when first shown.
AnimationPlayer* FlyPanel::Animation()
{
    if (!anim && main_obj) anim = main_obj->GetComponent<AnimationPlayer>();
    return anim.Get();
}

void FlyPanel::Show(bool animated)
{
    if (!main_obj) return;
    // A panel opened again while it slides out stays open: the old slide must not close it.
    CancelSlideOut();
    main_obj->SetActive(true);
    AnimationPlayer* player = Animation();
    if (animated && player) {
        main_obj->transform().SetLocalPosition({0, SlideInHeight, 0});
        player->Play(SlideInClip);
    } else if (player && player->FindClip(SlideInClip)) {
        // Straight to where a slide-in ends: an earlier slide-out may have left it off the screen.
        player->Play(SlideInClip);
        player->SetNormalizedTime(1);
        player->Stop();
    }
    active = true;
    shownBeforeStart_ = true;
}

void FlyPanel::Hide(bool animated)
{
    if (!main_obj) return;
    AnimationPlayer* player = Animation();
    const bool onScreen = main_obj->ActiveInHierarchy();
    if (animated && !MainGameplay::paused && player && onScreen) {
        if (IsSlidingOut()) return; // restarting the slide would throw the panel back down
        player->Play(SlideOutClip);
        slideOut_ = StartTask(SlideOut());
        return;
    }
    CancelSlideOut();
    if (player && onScreen) player->Stop();
    Deactivate();
}

Task FlyPanel::SlideOut()
{
    co_await NextFrame{};
    while (anim && anim->IsPlaying()) co_await NextFrame{};
    Deactivate();
}

void FlyPanel::CancelSlideOut() { slideOut_.Stop(); }

void FlyPanel::Deactivate()
{
    // Cleared first: when the panel carries this component, deactivating it ends the slide-out.
    active = false;
    if (main_obj) main_obj->SetActive(false);
}
