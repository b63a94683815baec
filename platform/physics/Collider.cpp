/*
 * Registers colliders with the physics world as they are enabled and disabled, and works out which
 * body a collider belongs to and where its shape sits. Both the world pose and the pose within a
 * body end by adding the scaled centre, turned by the rotation found so far.
 */
#include "platform/physics/Collider.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <btBulletCollisionCommon.h>

#include <vector>

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::OnEnable() { Engine::Current().Module<PhysicsWorld>().Add(*this); }

void Collider::OnDisable()
{
    // Unlike enabling, disabling accepts that the engine may have no physics world, and then does
    // nothing.
    if (PhysicsWorld* world = Engine::Current().FindModule<PhysicsWorld>()) world->Remove(*this);
}

RigidBody* Collider::FindLiveBody() const
{
    for (const SceneObject* object = &Owner(); object; object = object->Parent()) {
        for (const auto& component : object->Components()) {
            auto* body = dynamic_cast<RigidBody*>(component.get());
            // A disabled or dead body is passed over and the climb goes on, so a live body further
            // up can take the collider.
            if (body && body->IsActiveAndEnabled() && body->Alive()) return body;
        }
    }
    return nullptr;
}

Vector3 Collider::ScaledCenter() const { return Vector3::Scale(transform().LossyScale(), center); }

void Collider::PoseInBodyObject(const RigidBody& body, Vector3& position, Quaternion& rotation) const
{
    std::vector<const SceneObject*> chain;
    // The body's own object is left out, because the result is relative to it. A collider on that
    // object gives an empty chain and is offset by its scaled centre alone.
    for (const SceneObject* object = &Owner(); object && object != &body.Owner(); object = object->Parent()) {
        chain.push_back(object);
    }
    position = Vector3::zero;
    rotation = Quaternion::Identity();
    // Walk down from the body as the engine composes world poses (parent world scale on the local
    // offset), but without world positions, which lose millimetres tens of kilometres out.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Transform& local = (*it)->transform();
        Vector3 parentScale = (*it)->Parent()->transform().LossyScale();
        // With no rotations, a child at local (1, 0, 0) under a body of world scale 2 lands at (2,
        // 0, 0); the result is unscaled, so the scale has to go into the offsets.
        position = position + rotation * Vector3::Scale(parentScale, local.LocalPosition());
        rotation = rotation * local.LocalRotation();
    }
    position = position + rotation * ScaledCenter();
}

btTransform Collider::WorldPose() const
{
    Quaternion rotation = transform().Rotation();
    return ToBullet(transform().Position() + rotation * ScaledCenter(), rotation);
}

Bounds Collider::WorldBounds() const
{
    if (!shape_) return Bounds(transform().Position(), Vector3::zero);
    btVector3 low, high;
    shape_->getAabb(WorldPose(), low, high);
    return Bounds::FromMinMax(FromBullet(low), FromBullet(high));
}
