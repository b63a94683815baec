/*
 * Takes an officer from standing to walking to checking. MoveToVehicle starts the walk, and
 * OnLateFrame measures the distance to last_point until he arrives, then plays the check clip
 * once. SetRagdoll switches his bodies between animation and physics.
 */
#include "traffic/Police.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/AnimationPlayer.h"
#include "platform/spline/SplineMover.h"

REGISTER_COMPONENT(Police, FIELD(anim), FIELD(path_follow), FIELD(last_point), FIELD(policeman), FIELD(done_once))

void Police::OnStart()
{
    if (anim) anim->Play(StandClip);
    SetRagdoll(false);
}

void Police::OnLateFrame()
{
    if (done_once || !path_follow || !last_point) return;
    const float distance = Vector3::Distance(path_follow->transform().Position(), last_point->transform().Position());
    if (distance > ArrivedDistance) return;
    if (anim) anim->CrossFade(CheckClip, FadeSeconds);
    done_once = true;
}

void Police::MoveToVehicle(Transform& checkPoint)
{
    // The point moves before the walk starts, because arrival is measured against it.
    if (last_point) last_point->transform().SetPosition(checkPoint.Position());
    if (anim) anim->CrossFade(WalkClip, FadeSeconds);
    if (path_follow) path_follow->Play();
}

void Police::SetRagdoll(bool on)
{
    if (!policeman) return;
    if (on) {
        // The walk and the animation set the bodies' places every frame, which would hold a
        // falling body where they put it.
        if (path_follow) path_follow->Stop();
        if (anim) anim->Stop();
    }
    for (RigidBody* body : policeman->GetComponentsInChildren<RigidBody>(true)) {
        // A kinematic body ignores forces, so only clearing this lets him fall. Setting it again
        // restarts neither the walk nor the clip.
        body->isKinematic = !on;
        if (on) body->WakeUp();
    }
}
