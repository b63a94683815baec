#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/AnimationClip.h"

#include <vector>

class AnimationPlayer;
class AudioSource;
class MainGameplay;
class ParticleEmitter;
class SceneObject;

// The windscreen wipers of a truck, in the mode its wiper switch sets, and the rain on the
// windscreen seen from the cab.
class Wipers : public Component {
public:
    static constexpr const char* MaskingPath = "Wipers/WiperMasking";  // the area one arm wipes
    static constexpr int CabView = 1;

    Ref<MainGameplay> main;              // "Main"'s controller, found when created
    std::vector<Ref<SceneObject>> wipers;  // one per arm, set on the template
    int wipering = 0;                    // 0 off, 1 slow, 2 fast
    float speed = 1;
    std::vector<Ref<SceneObject>> wiperMaskers;  // one wiped area per arm
    bool isWiping = false;
    // One sweep and back, looped; each arm plays it through an animation player of its own.
    AnimationClip wiperAnimation;
    Ref<AudioSource> rainAudio;
    Ref<ParticleEmitter> rainDrips, spashes_A, spashes_B;

    void OnCreate() override;
    void OnPhysicsStep() override;

private:
    void ShowRainOnGlass(bool raining);
    // Plays the arm's sweep at `speed` while wiping; otherwise lets the sweep under way finish
    // and rests the arm at the start of the clip.
    void Sweep(size_t arm, bool wiping);

    std::vector<Ref<AnimationPlayer>> animators_;  // by arm
    std::vector<float> restAt_;                   // by arm: the clip time (in sweeps) to rest at; -1 none
};
