#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Material.h"

#include <vector>

// Simple billboard particles: emitted at the object's position along its forward axis within a
// cone, moving in a straight line until their lifetime ends. Smoke, rain, sparks.
class ParticleEmitter final : public Component {
public:
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 1;
    };

    float emissionRate = 10.0f;  // particles per second while playing
    float startSize = 1.0f;
    float startSpeed = 5.0f;
    float startLifetime = 2.0f;
    Color startColor = Color::white;
    float coneAngle = 25.0f;  // degrees either side of forward
    float duration = 5.0f;  // seconds of emission before a non-looping emitter ends
    bool looping = true;
    bool playOnAwake = true;
    int maxParticles = 1000;
    // Particles fall (negative) or rise with this acceleration in metres per second squared.
    float gravity = 0.0f;
    MaterialPtr material;

    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnFrame() override;

    void Play();
    // Stops emitting; particles already out live on.
    void Stop();
    void Clear() { particles_.clear(); }
    void Emit(int count);
    // Playing from Play until Stop, or until a non-looping emitter has ended and its particles are gone.
    bool IsPlaying() const { return playing_; }
    float Time() const { return time_; }

    const std::vector<Particle>& Particles() const { return particles_; }

private:
    void Advance(float delta);
    void Spawn();

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0;
    float owed_ = 0;  // fractional particles carried to the next frame
};
