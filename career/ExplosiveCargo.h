#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "platform/math/Vector3.h"

#include <vector>

class AudioClip;
class Collider;
class MainGameplay;
class RigidBody;
class SceneObject;
class Trailer;
class Vehicle;

// The cargo of a gas or oil tanker, on the trailer's template. While armed, the loose pieces of
// the trailer's body and wheels ride along inert; when the cargo's health runs out the trailer
// blows up: a fireball, the pieces thrown off, the rig torn apart, a fire, and the job fails.
class ExplosiveCargo : public Component {
public:
    Ref<Trailer> trailer;                         // on the same object, taken at creation
    Ref<SceneObject> explosiveParticle;           // "Effects/FireExplosion", loaded at creation
    Ref<SceneObject> fireParticle;                // "Effects/Fire", loaded at creation
    Ref<MainGameplay> main;                       // found at creation
    Ref<SceneObject> explosion_point;             // the blast's centre
    Ref<SceneObject> fire_point;                  // where the wreck burns
    int explosion_radius = 20;                    // reach of the blast and of the search for debris
    int max_health = 1000;                        // the full health; the templates set the bar's 100
    bool isExploded = false;
    std::vector<Ref<SceneObject>> debris_objects; // thrown off by the blast
    std::vector<Ref<SceneObject>> destroy_objects; // the parts that go in the blast
    Ref<SceneObject> body;                        // the loose pieces of the trailer's body
    Ref<SceneObject> wheels;                      // and of its wheels
    Ref<AudioClip> explosion_sound;

    // Seconds of the sequence, from the blast.
    static constexpr float DebrisDelay = 0.15f;
    static constexpr float FailDelay = 3;
    static constexpr float WreckSeconds = 20;     // the trailer burns this long after the failure
    static constexpr float SettleDelay = 5;       // after the failure, the debris come to rest
    static constexpr float DebrisSeconds = 20;    // the debris lie this long after the blast

    void OnCreate() override;
    void OnStart() override;
    void OnLateFrame() override;

    // Starts the sequence, once.
    void ExplodeTrailer();
    // The sequence, step by step.
    Task Explode();
    // Every collider under `parent` enabled exactly when `value` is false, every body kinematic
    // exactly when it is true: true makes the pieces inert.
    static void SetComponents(SceneObject* parent, bool value);

private:
    Vector3 Blast();
    std::vector<Ref<Collider>> ThrowOffDebris(std::vector<Ref<RigidBody>>& bodies);
    void PushTruck(Vector3 centre);
    void PushDebrisAndBurn(Vector3 centre, const std::vector<Ref<Collider>>& found,
                           const std::vector<Ref<RigidBody>>& bodies);
    void FailJob();
    void SettleDebris();
    // The truck the trailer is coupled to, if any.
    Vehicle* CouplingTruck() const;
};
