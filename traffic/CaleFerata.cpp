/*
 * Runs a railway crossing as one sequence. Initiate closes the road and starts the train,
 * OnLateFrame moves the train and flashes the lamps, and the trigger callbacks first reopen the
 * road and then remove the train. The flag already_done keeps the sequence from starting twice,
 * while train_go switches the work of each frame on and off.
 */
#include "traffic/CaleFerata.h"

#include "career/MainGameplay.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "traffic/Barrier.h"

#include <string>
#include <string_view>

REGISTER_COMPONENT(CaleFerata, FIELD(simple), FIELD(bell), FIELD(train_sound), FIELD(dont_cross0), FIELD(dont_cross1),
                   FIELD(bariera0), FIELD(bariera1), FIELD(train), FIELD(target_train_pos), FIELD(halo_0), FIELD(halo_1),
                   FIELD(already_done), FIELD(last_update), FIELD(train_go), FIELD(traffic_go))

namespace {

void Play(const Ref<AudioSource>& sound)
{
    if (sound) sound->Play();
}

void Stop(const Ref<AudioSource>& sound)
{
    if (sound) sound->Stop();
}

bool IsTrain(const Collider& collider) { return collider.Owner().tag == CaleFerata::TrainTag; }

} // namespace

void CaleFerata::OnStart()
{
    // A simple crossing skips the set-up and keeps traffic_go at its initial true.
    if (simple) return;
    OpenBarriers();
    ShowLamps(false);
}

void CaleFerata::Initiate()
{
    if (already_done) return;
    already_done = true;
    if (!simple) {
        CloseBarriers();
        TagStopLines(StopTag);
        traffic_go = false;
        Play(bell);
    }
    train_go = true;
    Play(train_sound);
}

void CaleFerata::OnLateFrame()
{
    if (!train_go || MainGameplay::paused) return;
    if (!simple) FlashLamps();
    MoveTrain();
}

// The train's front reaches the trigger once its tail has cleared the road: the traffic may go.
void CaleFerata::OnTriggerEnter(Collider& other)
{
    if (!IsTrain(other)) return;
    // Only the step from 0 to 1 reopens the road; the colliders that follow are just counted.
    if (trainCollidersInside_++ > 0) return;
    traffic_go = true;
    if (simple) return;
    OpenBarriers();
    TagStopLines(UntaggedTag);
    Stop(bell);
}

void CaleFerata::OnTriggerExit(Collider& other)
{
    // The test for zero keeps an exit without a counted entry from taking the count below zero.
    if (!IsTrain(other) || trainCollidersInside_ == 0) return;
    // With three colliders inside, the exits count down 2, 1, 0, and only the last one removes the
    // train.
    if (--trainCollidersInside_ > 0) return;
    RemoveTrain();
}

void CaleFerata::OpenBarriers()
{
    if (bariera0) bariera0->Open();
    if (bariera1) bariera1->Open();
}

void CaleFerata::CloseBarriers()
{
    if (bariera0) bariera0->Close();
    if (bariera1) bariera1->Close();
}

void CaleFerata::TagStopLines(std::string_view tag)
{
    for (const Ref<Collider>& line : {dont_cross0, dont_cross1}) {
        if (line) line->Owner().tag = std::string(tag);
    }
}

void CaleFerata::ShowLamps(bool lit)
{
    for (const Ref<SceneObject>& lamp : {halo_0, halo_1}) {
        if (lamp && lamp->ActiveSelf() != lit) lamp->SetActive(lit);
    }
}

// Half a second dark, half a second lit.
void CaleFerata::FlashLamps()
{
    const float since = Clock::Time() - last_update;
    // At 0.3 s neither branch runs and the lamps keep their state, at 0.7 s they are lit, and past
    // 1 s they go dark and the cycle starts again.
    if (since > LampCycleSeconds) {
        ShowLamps(false);
        last_update = Clock::Time();
    } else if (since > LampDarkSeconds) {
        ShowLamps(true);
    }
}

void CaleFerata::MoveTrain()
{
    if (!train || !target_train_pos) return;
    // A frame of 0.02 s moves the train 0.2 m, or 0.5 m on a simple crossing.
    const float step = (simple ? SimpleTrainSpeed : TrainSpeed) * Clock::Delta();
    const Vector3 next = Vector3::MoveTowards(train->transform().Position(), target_train_pos->transform().Position(), step);
    if (RigidBody* body = train->GetComponent<RigidBody>()) body->MovePosition(next);
    else train->transform().SetPosition(next);
}

void CaleFerata::RemoveTrain()
{
    // Clearing this first ends the movement and the flashing, so no later frame works on the
    // destroyed train.
    train_go = false;
    Stop(train_sound);
    if (train) Destroy(train);
}
