#include "platform/render/AnimationWorld.h"

#include "platform/engine/Clock.h"
#include "platform/engine/Ref.h"
#include "platform/render/AnimationPlayer.h"

void AnimationWorld::Add(AnimationPlayer& player) { players_.push_back(&player); }
void AnimationWorld::Remove(AnimationPlayer& player) { std::erase(players_, &player); }

void AnimationWorld::AfterTasks()
{
    // Events may enable or disable players; step the ones playing when the step began.
    std::vector<Ref<AnimationPlayer>> playing(players_.begin(), players_.end());
    const float delta = Clock::Delta();
    for (const Ref<AnimationPlayer>& player : playing) {
        if (player && player->IsActiveAndEnabled()) player->Advance(delta);
    }
}
