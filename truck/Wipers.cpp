/*
 * Runs the wiper arms and the rain effects on the windscreen. OnCreate gives each arm its own
 * animation player and, if the model loads, a wiped-area mask; every physics step then reads the
 * switch and the weather and drives the arms. An arm switched off in mid-sweep finishes that sweep
 * before it rests.
 */
#include "truck/Wipers.h"

#include "career/Level.h"
#include "career/MainGameplay.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/AnimationPlayer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/resources/Resources.h"

#include <cmath>

REGISTER_COMPONENT(Wipers, FIELD(wipers), FIELD(wipering), FIELD(speed), FIELD(wiperAnimation), FIELD(rainAudio),
                   FIELD(rainDrips), FIELD(spashes_A), FIELD(spashes_B))

namespace {

template <class Effect> void Start(const Ref<Effect>& effect)
{
    // Called on every step while it rains, so an effect already playing is left alone and not
    // started again.
    if (effect && !effect->IsPlaying()) effect->Play();
}

template <class Effect> void End(const Ref<Effect>& effect)
{
    if (effect && effect->IsPlaying()) effect->Stop();
}

} // namespace

void Wipers::OnCreate()
{
    if (SceneObject* controller = SceneObject::Find("Main")) main = controller->GetComponent<MainGameplay>();
    const SceneObject* masking = Resources::Load<SceneObject>(MaskingPath);
    for (const Ref<SceneObject>& arm : wipers) {
        SceneObject* armObject = arm.Get();
        if (!armObject) {
            // An empty entry keeps animators_ in step with wipers, as both are read with the same
            // index; Sweep skips it.
            animators_.emplace_back();
            continue;
        }
        if (masking) wiperMaskers.emplace_back(Instantiate(*masking, armObject->transform().Position(),
                                                           armObject->transform().Rotation(), &armObject->transform()));
        AnimationPlayer& player = armObject->AddComponent<AnimationPlayer>();
        player.playAutomatically = false;
        player.clips = {wiperAnimation};
        player.clips.front().loop = true;
        animators_.emplace_back(&player);
    }
    restAt_.assign(animators_.size(), -1);
    if (!rainDrips) Log::Warning("Missing wipers");
}

void Wipers::OnPhysicsStep()
{
    isWiping = wipering == 1 || wipering == 2;
    const bool raining = main && main->isRaining;
    if (Level::GetCamera() == CabView) ShowRainOnGlass(raining);
    if (Level::multiplayer == 0) {
        for (const Ref<SceneObject>& masker : wiperMaskers) {
            if (masker) masker->SetActive(raining);
        }
    }
    // Every mode but 1 gives 2, including off, so a sweep finishing after switch-off runs at that
    // speed.
    speed = wipering == 1 ? 1.0f : 2.0f;
    for (size_t arm = 0; arm < animators_.size(); ++arm) {
        if (wipers[arm] && wipers[arm]->ActiveInHierarchy()) Sweep(arm, isWiping);
    }
}

void Wipers::ShowRainOnGlass(bool raining)
{
    if (raining) {
        Start(rainDrips), Start(spashes_A), Start(spashes_B), Start(rainAudio);
    } else {
        End(rainDrips), End(spashes_A), End(spashes_B), End(rainAudio);
    }
}

void Wipers::Sweep(size_t arm, bool wiping)
{
    AnimationPlayer* player = animators_[arm].Get();
    if (!player) return;
    player->speed = speed;
    if (wiping) {
        // Wiping again before the arm has come to rest cancels the pending stop.
        restAt_[arm] = -1;
        if (!player->IsPlaying()) player->Play(wiperAnimation.name);
        return;
    }
    if (!player->IsPlaying()) return;
    // The target is fixed once, at the end of the sweep under way: switched off at 2.3 sweeps, the
    // arm rests at 3. Recomputing it each step would move it on to 4 once the time passed 3.
    if (restAt_[arm] < 0) restAt_[arm] = std::ceil(player->NormalizedTime());
    if (player->NormalizedTime() >= restAt_[arm]) {
        player->SetNormalizedTime(0);
        player->Stop();
        restAt_[arm] = -1;
    }
}
