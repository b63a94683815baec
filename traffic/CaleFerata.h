#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <string_view>

class AudioSource;
class Barrier;
class Collider;
class SceneObject;

// A railway crossing: the first truck to reach it sets off its train, once per scene. The
// barriers come down and the traffic waits at the stop lines until the train reaches the
// crossing's own trigger; once the train has left that trigger it is gone.
class CaleFerata : public Component {
public:
    static constexpr const char* TrainTag = "train";
    static constexpr const char* StopTag = "caleferata_stop";
    static constexpr float TrainSpeed = 10;       // m/s
    static constexpr float SimpleTrainSpeed = 25; // m/s
    static constexpr float LampDarkSeconds = 0.5f;
    static constexpr float LampCycleSeconds = 1;

    bool simple = false;       // no barriers, bell, stop lines or lamps: only the train runs
    Ref<AudioSource> bell;
    Ref<AudioSource> train_sound;
    Ref<Collider> dont_cross0; // the stop lines, children of this object
    Ref<Collider> dont_cross1;
    Ref<Barrier> bariera0;
    Ref<Barrier> bariera1;
    Ref<SceneObject> train;    // with a kinematic body
    Ref<SceneObject> target_train_pos;
    Ref<SceneObject> halo_0;   // the warning lamps
    Ref<SceneObject> halo_1;
    bool already_done = false; // the train has been started
    float last_update = 0;     // stamp of the lamps' flashing
    bool train_go = false;     // the train is moving
    bool traffic_go = true;    // AI cars may cross

    void OnStart() override;
    void OnLateFrame() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void Initiate();

private:
    void OpenBarriers();
    void CloseBarriers();
    void TagStopLines(std::string_view tag);
    void ShowLamps(bool lit);
    void FlashLamps();
    void MoveTrain();
    void RemoveTrain();

    int trainCollidersInside_ = 0; // a train of several wagons enters on its first, leaves on its last
};
