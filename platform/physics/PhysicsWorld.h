#pragma once

#include "platform/engine/EngineModule.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/LayerMatrix.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/RaycastHit.h"

#include <LinearMath/btTransform.h>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class btBroadphaseInterface;
class btBroadphasePair;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btTypedConstraint;
class Collider;
class Joint;
class RigidBody;
struct Contact;

// The engine's rigid-body world over Bullet: one per Engine, made on first use. Each fixed step
// it brings Bullet up to date with the scene (new and moved objects, edited fields), steps once by
// exactly the fixed delta, writes the dynamic bodies' poses back to their transforms, then sends
// trigger and contact events to the components of the objects involved.
class PhysicsWorld : public EngineModule {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    void PhysicsStep(float dt) override;

    Vector3 Gravity() const { return gravity_; }
    void SetGravity(Vector3 gravity);
    LayerMatrix& Layers() { return layers_; }

    // Brings every collider and body to its object's current pose, as a step does first.
    void SyncTransforms();

    std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                                      QueryTriggers triggers);
    // Every collider on the ray (its nearest hit each), nearest first.
    std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                                       QueryTriggers triggers);
    std::vector<Collider*> OverlapSphere(Vector3 centre, float radius, LayerMask mask, QueryTriggers triggers);
    std::vector<Collider*> OverlapBox(Vector3 centre, Vector3 halfExtents, Quaternion rotation, LayerMask mask,
                                      QueryTriggers triggers);

    // Registration, from the components' OnEnable and OnDisable.
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(RigidBody& body);
    void Remove(RigidBody& body);
    void Add(Joint& joint);
    void Remove(Joint& joint);

    // For platform code built over Bullet (the vehicle layer); game code stays with the above.
    btDiscreteDynamicsWorld& Bullet() { return *dynamics_; }

    // For the collision filter: whether Bullet should look at this pair at all.
    bool ShouldCollide(const btCollisionObject& a, const btCollisionObject& b) const;
    // Whether any part of one may touch any part of the other, by the layer matrix.
    bool AnyPartsCollide(const btCollisionObject& a, const btCollisionObject& b) const;
    void DropIgnoredLayerPoints(btBroadphasePair& pair) const;
    // The collider behind a Bullet object (childIndex picks the part of a body's compound).
    static Collider* ColliderOf(const btCollisionObject& object, int childIndex);
    static RigidBody* BodyOf(const btCollisionObject& object);

private:
    // Joints drop the collision between the bodies they join.
    void IgnoreBodyPair(RigidBody& a, RigidBody& b, bool ignore);

    friend class Collider;
    friend class RigidBody;
    friend class Joint;

    struct PairKey {
        uint64_t first = 0;
        uint64_t second = 0;
        auto operator<=>(const PairKey&) const = default;
    };
    struct TriggerRecord {
        Ref<Collider> trigger;
        Ref<Collider> other;
    };
    struct ContactRecord {
        Ref<Collider> a;
        Ref<Collider> b;
    };
    struct RawPoint {
        Vector3 point;
        Vector3 normalTowardA;
        float separation = 0;
        Collider* a = nullptr;
        Collider* b = nullptr;
    };
    struct ContactTouch {
        Collider* a = nullptr;
        Collider* b = nullptr;
        std::vector<RawPoint> points;
        Vector3 impulseOnA;
    };
    enum class Phase { Enter, Stay, Exit };

    template <class T> static void RemoveIndexed(std::vector<T*>& list, T& item);
    void SyncAll();
    void SyncStructureIfNeeded()
    {
        if (structureDirty_) SyncAll();
    }
    void SyncCollider(Collider& collider, bool resolveBodies);
    void DetachCollider(Collider& collider);
    void AttachCollider(Collider& collider, RigidBody* body);
    void AddStandalone(Collider& collider);
    void ReaddBody(RigidBody& body);
    void SyncJoints();

    // Events.
    static uint64_t Key(const Object* object);
    static const Object* ActorOf(const Collider& collider);
    void DispatchEvents();
    void ForgetCollider(Collider& collider);
    void ForgetBody(RigidBody& body);
    void SendTrigger(Phase phase, Collider& trigger, Collider& other);
    void SendContact(Phase phase, Collider& a, Collider& b, const ContactTouch* touch);
    Contact MakeContact(Collider& self, Collider& other, const ContactTouch* touch, bool selfIsA) const;
    Collider* OtherColliderOfSameActor(const Collider& leaving) const;

    std::unique_ptr<btCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;

    Vector3 gravity_{0.0f, -9.81f, 0.0f};
    LayerMatrix layers_;
    std::vector<Collider*> colliders_;
    std::vector<RigidBody*> bodies_;
    std::vector<Joint*> joints_;
    std::map<std::pair<const RigidBody*, const RigidBody*>, int> ignoredBodyPairs_;
    bool structureDirty_ = false;

    std::map<PairKey, TriggerRecord> triggers_;
    std::map<PairKey, ContactRecord> contacts_;
};
