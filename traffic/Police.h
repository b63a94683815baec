#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class AnimationPlayer;
class SceneObject;
class SplineMover;
class Transform;

// The officer of a police check: he stands by his car, walks up to a truck stopped at the check,
// checks it once, and falls as a ragdoll when a truck or trailer hits him. The controller sends
// him away when the check is over.
class Police : public Component {
public:
    static constexpr const char* StandClip = "anim_stop";
    static constexpr const char* WalkClip = "Take 001";
    static constexpr const char* CheckClip = "checking";
    static constexpr float ArrivedDistance = 0.1f; // metres from the check point
    static constexpr float FadeSeconds = 0.3f;

    Ref<AnimationPlayer> anim;
    Ref<SplineMover> path_follow;
    Ref<SceneObject> last_point; // the walk's last point, moved to the truck at each stop
    Ref<SceneObject> policeman;  // root of the ragdoll's bodies
    bool done_once = false;      // never cleared: he checks once per scene

    void OnStart() override;
    void OnLateFrame() override;

    // --- police check (trigger zones)
    // Walks to the stopped truck's check point.
    void MoveToVehicle(Transform& checkPoint);

    // --- crash handling
    // The officer falls as a ragdoll (true) or stands again (false).
    void SetRagdoll(bool on);
};
