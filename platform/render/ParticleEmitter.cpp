/*
 * Simulates particles on the CPU, one step per frame, and enters the emitter in the current
 * RenderWorld while enabled. Advance moves and retires existing particles, then turns elapsed time
 * into a whole number of new ones for Emit and Spawn. Two flags separate emitting from playing,
 * since a non-looping emitter still plays while its last particles live.
 */
#include "platform/render/ParticleEmitter.h"

#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/math/Quaternion.h"
#include "platform/render/RenderWorld.h"

#include <algorithm>
#include <cmath>

REGISTER_COMPONENT(ParticleEmitter, FIELD(emissionRate), FIELD(startSize), FIELD(startSpeed), FIELD(startLifetime),
                   FIELD(startColor), FIELD(coneAngle), FIELD(duration), FIELD(looping), FIELD(playOnAwake),
                   FIELD(maxParticles), FIELD(gravity), FIELD(material))

void ParticleEmitter::OnEnable() { RenderWorld::Current().Add(*this); }
void ParticleEmitter::OnDisable() { RenderWorld::Current().Remove(*this); }

void ParticleEmitter::OnStart()
{
    if (playOnAwake && !playing_) Play();
}

void ParticleEmitter::Play()
{
    // Calling Play during emission changes nothing; once emission has ended it restarts the clock,
    // even with old particles still out.
    if (!emitting_) {
        time_ = 0;
        owed_ = 0;
    }
    playing_ = true;
    emitting_ = true;
}

void ParticleEmitter::Stop()
{
    playing_ = false;
    emitting_ = false;
}

void ParticleEmitter::Emit(int count)
{
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleEmitter::OnFrame() { Advance(Clock::Delta()); }

void ParticleEmitter::Advance(float delta)
{
    for (Particle& particle : particles_) {
        // Existing particles move before new ones are spawned, so a new particle spends its first
        // frame at the emitter with age 0.
        particle.age += delta;
        particle.velocity.y += gravity * delta;
        particle.position += particle.velocity * delta;
    }
    std::erase_if(particles_, [](const Particle& particle) { return particle.age >= particle.lifetime; });

    if (emitting_) {
        // Only the time left before the end counts: with duration 5, time 4.9 and a delta of 0.2,
        // just 0.1 seconds emit.
        const float until = looping ? time_ + delta : std::min(time_ + delta, duration);
        owed_ += std::max(until - time_, 0.0f) * std::max(emissionRate, 0.0f);
        time_ += delta;
        // At 10 per second and 0.016 seconds a frame, 0.16 is owed each frame; the seventh reaches
        // 1.12, so one is emitted and 0.12 carried over. Particles refused at the limit are not
        // owed again.
        const int due = static_cast<int>(owed_);
        owed_ -= static_cast<float>(due);
        Emit(due);
        if (!looping && time_ >= duration) emitting_ = false;
    }
    if (!emitting_ && playing_ && particles_.empty()) playing_ = false;
}

void ParticleEmitter::Spawn()
{
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    RandomGenerator& random = Engine::Current().Rng();
    // A direction within the cone: tilt off forward, then spin about it.
    const Quaternion spread = Quaternion::AngleAxis(random.Range(0.0f, 360.0f), Vector3::forward) *
                              Quaternion::AngleAxis(random.Range(0.0f, coneAngle), Vector3::right);
    // The spread is made about local forward and then turned with the object. Position and
    // velocity are in world space, so particles already out do not follow the emitter.
    const Vector3 direction = transform().Rotation() * (spread * Vector3::forward);
    Particle particle;
    particle.position = transform().Position();
    particle.velocity = direction * startSpeed;
    particle.lifetime = std::max(startLifetime, 1e-3f);
    particle.size = startSize;
    particles_.push_back(particle);
}
