/*
 * Stateless rules shared by the crash code: speed picks a damage band, total damage picks an
 * engine derating, and a contact gets a short-lived spark copy. Derate and Restore both work from
 * the drivetrain's initial values, so they can be called repeatedly and in either order.
 */
#include "truck/CrashDamage.h"

#include "platform/engine/SceneObject.h"
#include "platform/math/Quaternion.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/vehicle/Drivetrain.h"

#include <algorithm>

CrashDamage::Band CrashDamage::BandAt(float speed)
{
    // Tested from the top down, so the first match is the highest band: 50 gives {4, 8}, 49 gives
    // {3, 6}.
    if (speed >= 80) return {5, 10};
    if (speed >= 50) return {4, 8};
    if (speed >= 30) return {3, 6};
    if (speed >= 15) return {2, 4};
    return {1, 2};
}

std::optional<CrashDamage::Derating> CrashDamage::DeratingFor(int damage)
{
    if (damage <= 0) return std::nullopt;
    if (damage <= 30) return Derating{0.95f, 1.0f};
    if (damage <= 50) return Derating{0.85f, 0.9f};
    return Derating{0.8f, 0.8f};
}

void CrashDamage::Derate(Drivetrain& drivetrain, int damage)
{
    const std::optional<Derating> derating = DeratingFor(damage);
    // Before its first step the drivetrain has no initial values to derate from.
    if (!derating || drivetrain.InitialMaxPower() <= 0) return;
    // Damage of 40, for example, leaves 85% of the initial power and 90% of the torque.
    drivetrain.maxPower = drivetrain.InitialMaxPower() * derating->power;
    drivetrain.maxTorque = drivetrain.InitialMaxTorque() * derating->torque;
}

void CrashDamage::Restore(Drivetrain& drivetrain)
{
    if (drivetrain.InitialMaxPower() <= 0) return;
    drivetrain.maxPower = drivetrain.InitialMaxPower();
    drivetrain.maxTorque = drivetrain.InitialMaxTorque();
}

float CrashDamage::SparkLifetime(const SceneObject& sparks)
{
    float lifetime = 0;
    for (const ParticleEmitter* emitter : sparks.GetComponentsInChildren<ParticleEmitter>(true)) {
        // The last particle may start at the end of the emission: 2 s of emission and 1.5 s of
        // life need 3.5 s.
        lifetime = std::max(lifetime, emitter->duration + emitter->startLifetime);
    }
    return lifetime;
}

void CrashDamage::SpawnSparks(const SceneObject& sparks, Vector3 point)
{
    SceneObject* copy = Instantiate(sparks, point, Quaternion::Identity());
    // Every hit makes a copy: left alone they would pile up for the rest of the drive.
    if (copy) Destroy(copy, SparkLifetime(sparks));
}
