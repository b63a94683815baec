/*
 * Mirrors registered colliders, bodies and joints into a Bullet dynamics world, steps it and
 * filters what may touch. Adding or removing a component marks the structure dirty where needed,
 * and SyncAll then settles bodies, colliders, masses and joints in that order. A collider lives in
 * Bullet either as a child of its body's compound or as an object of its own, and the user index
 * and pointer lead from Bullet back to the component. Filtering goes by whole pairs first, then by
 * single contact points. The lists hold plain pointers, so a component must be removed before it
 * is destroyed.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/engine/SceneObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/RigidBody.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace {

// Kept in a Bullet object's user index to say what its user pointer is. BodyOf and ColliderOf cast
// on this number alone, so index and pointer must agree.
constexpr int BodyMarker = 1;
constexpr int ColliderMarker = 2;

// Carries the world to the near callback, which Bullet calls with the dispatcher only.
class FilteringDispatcher : public btCollisionDispatcher {
public:
    // The world passes itself in from its own initialiser list, before its layers and lists are
    // built, so this may only store the reference.
    FilteringDispatcher(btCollisionConfiguration* configuration, const PhysicsWorld& world)
        : btCollisionDispatcher(configuration), world(world)
    {
    }
    // Also asked by Bullet's continuous collision sweep, which must respect the same rules.
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override
    {
        // ShouldCollide settles bodies, triggers and ignored pairs; AnyPartsCollide adds the
        // layers of compounds, which ShouldCollide leaves open.
        return btCollisionDispatcher::needsCollision(a, b) && world.ShouldCollide(*a, *b) &&
               world.AnyPartsCollide(*a, *b);
    }

    const PhysicsWorld& world;
};

void ClearManifolds(btBroadphasePair& pair)
{
    // A pair has no algorithm until it has been through the narrow phase, so there are no points
    // to clear yet.
    if (!pair.m_algorithm) return;
    btManifoldArray manifolds;
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
}

void FilteredNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info)
{
    // The cast holds because the PhysicsWorld constructor installs this callback on a
    // FilteringDispatcher.
    const PhysicsWorld& world = static_cast<FilteringDispatcher&>(dispatcher).world;
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // (A pair merely asleep keeps its points: the bodies still rest on each other.)
    if (!world.ShouldCollide(*a, *b) || !world.AnyPartsCollide(*a, *b)) {
        // Points left from before the pair was filtered out would still push.
        ClearManifolds(pair);
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    // Two standalone colliders have one layer each and were settled as a whole above. Only a
    // body's compound can leave points between layers that ignore each other.
    if (a->getUserIndex() == BodyMarker || b->getUserIndex() == BodyMarker) world.DropIgnoredLayerPoints(pair);
}

bool IsMeshTriangle(const btCollisionObjectWrapper& side)
{
    // During the narrow phase the wrapper holds the single triangle under test, while the object
    // still holds the whole mesh. Both are checked because the edge adjustment finds the mesh
    // through the object.
    return side.getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE &&
           side.getCollisionObject()->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE;
}

// Every new contact point: smooth out mesh-internal edges, then mix the two colliders' surfaces.
bool OnContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* first, int firstPart, int firstIndex,
                    const btCollisionObjectWrapper* second, int secondPart, int secondIndex)
{
    // The triangle's side has to be passed first, with its own part and index, which is why the
    // second case swaps the two sides.
    if (IsMeshTriangle(*first)) btAdjustInternalEdgeContacts(point, first, second, firstPart, firstIndex);
    else if (IsMeshTriangle(*second)) btAdjustInternalEdgeContacts(point, second, first, secondPart, secondIndex);
    const Collider* a = PhysicsWorld::ColliderOf(*first->getCollisionObject(), firstIndex);
    const Collider* b = PhysicsWorld::ColliderOf(*second->getCollisionObject(), secondIndex);
    if (a && b) {
        // The average replaces Bullet's default product: frictions of 0.8 and 0.4 give 0.6 here,
        // not 0.32. If either side has no collider behind it, Bullet's own values stay.
        point.m_combinedFriction = (a->friction + b->friction) * 0.5f;
        point.m_combinedRestitution = (a->bounciness + b->bounciness) * 0.5f;
    }
    return true;
}

// By value: std::minmax hands back references to its arguments.
std::pair<const RigidBody*, const RigidBody*> OrderedPair(const RigidBody* a, const RigidBody* b)
{
    // Gives one key for both orders, so a pair stored as (a, b) is also found when Bullet reports
    // it as (b, a).
    return a < b ? std::pair{a, b} : std::pair{b, a};
}

} // namespace

PhysicsWorld::PhysicsWorld()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<FilteringDispatcher>(configuration_.get(), *this)),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      dynamics_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                          configuration_.get()))
{
    dispatcher_->setNearCallback(FilteredNearCallback);
    // This is one global for the whole process, shared by all Bullet worlds, which is why
    // OnContactAdded takes no world and relies on static lookups. Bullet calls it only when one of
    // the two objects carries CF_CUSTOM_MATERIAL_CALLBACK.
    gContactAddedCallback = OnContactAdded;
    dynamics_->setGravity(ToBullet(gravity_));
    // Static colliders (thousands of road tiles) get their boxes updated when they move, not every step.
    dynamics_->setForceUpdateAllAabbs(false);
}

// Joints come down first, while the bodies they hold still exist. Both loops take from the back
// and end because each Remove shortens its list by one.
PhysicsWorld::~PhysicsWorld()
{
    // Components leave in their OnDisable before the engine drops its modules; whatever is left
    // (a world made and dropped by hand) is taken out so Bullet frees nothing it doesn't own.
    for (Joint* joint : joints_) joint->TearDown(*this);
    while (!colliders_.empty()) Remove(*colliders_.back());
    while (!bodies_.empty()) Remove(*bodies_.back());
}

void PhysicsWorld::SetGravity(Vector3 gravity)
{
    gravity_ = gravity;
    dynamics_->setGravity(ToBullet(gravity));
}

// ---- Registration ----

template <class T> void PhysicsWorld::RemoveIndexed(std::vector<T*>& list, T& item)
{
    // Removes in constant time by moving the last item into the hole: taking A from [A, B, C]
    // leaves [C, B] with C's index now 0. Order is therefore not kept. The check makes a stale
    // index a no-op instead of removing someone else's entry.
    size_t index = item.worldIndex_;
    if (index >= list.size() || list[index] != &item) return;
    list[index] = list.back();
    list[index]->worldIndex_ = index;
    list.pop_back();
}

void PhysicsWorld::Add(Collider& collider)
{
    if (collider.registered_) return;
    collider.registered_ = true;
    collider.worldIndex_ = colliders_.size();
    colliders_.push_back(&collider);
    // Nothing enters Bullet here. The next SyncAll finds the collider in mode None, looks up its
    // body, builds the shape and attaches it.
    structureDirty_ = true;
}

void PhysicsWorld::Remove(Collider& collider)
{
    if (!collider.registered_) return;
    // Runs before DetachCollider, which clears the collider's link to its body.
    ForgetCollider(collider);
    DetachCollider(collider);
    // The shape is set aside so that enabling the collider again with the same key and scale can
    // skip MakeShape; SyncCollider decides whether it still fits.
    collider.keptShape_ = std::move(collider.shape_);
    // A version no transform is expected to have, so the next sync counts the collider as moved
    // and reads its scale and body afresh.
    collider.seenVersion_ = std::numeric_limits<uint64_t>::max();
    RemoveIndexed(colliders_, collider);
    collider.registered_ = false;
    structureDirty_ = true;
}

void PhysicsWorld::Add(RigidBody& body)
{
    if (body.registered_) return;
    body.registered_ = true;
    body.worldIndex_ = bodies_.size();
    bodies_.push_back(&body);
    // Unlike a collider, a body is created at once, so its Bullet object and compound are there
    // when the next sync attaches parts.
    body.Create(*this);
    structureDirty_ = true;
}

void PhysicsWorld::Remove(RigidBody& body)
{
    if (!body.registered_) return;
    ForgetBody(body);
    // Constraints refer to the Bullet body, so they have to go before it is freed below. Parts and
    // followers are detached early for the same reason: DetachCollider still uses the body and its
    // compound. Those colliders stay registered, and the next sync finds them a new place.
    for (Joint* joint : joints_) {
        if (joint->builtBody_ == &body || joint->builtConnected_ == &body) joint->TearDown(*this);
    }
    while (!body.parts_.empty()) DetachCollider(*body.parts_.back());
    while (!body.followers_.empty()) DetachCollider(*body.followers_.back());
    dynamics_->removeRigidBody(body.body_.get());
    body.body_.reset();
    body.compound_.reset();
    body.world_ = nullptr;
    RemoveIndexed(bodies_, body);
    body.registered_ = false;
    structureDirty_ = true;
}

void PhysicsWorld::Add(Joint& joint)
{
    if (joint.registered_) return;
    joint.registered_ = true;
    joint.worldIndex_ = joints_.size();
    joints_.push_back(&joint);
    structureDirty_ = true;
}

void PhysicsWorld::Remove(Joint& joint)
{
    if (!joint.registered_) return;
    joint.TearDown(*this);
    RemoveIndexed(joints_, joint);
    joint.registered_ = false;
}

void PhysicsWorld::IgnoreBodyPair(RigidBody& a, RigidBody& b, bool ignore)
{
    auto key = OrderedPair(&a, &b);
    // Counted, because several joints may join the same two bodies. With two joints the count is
    // 2; removing one leaves 1 and the pair stays ignored, and removing the second erases the
    // entry. An unmatched release reaches -1 and is erased too, so no negative count stays behind.
    int& count = ignoredBodyPairs_[key];
    count += ignore ? 1 : -1;
    if (count <= 0) ignoredBodyPairs_.erase(key);
    // Dropping the cached pairs discards contacts made under the old rule and has them filtered
    // anew. Cleaning one side is enough, since the pair between a and b is among a's pairs.
    if (a.Alive() && a.body_->getBroadphaseHandle()) {
        dynamics_->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(a.body_->getBroadphaseHandle(),
                                                                                    dispatcher_.get());
    }
}

// ---- Keeping Bullet in step with the scene ----

void PhysicsWorld::SyncTransforms() { SyncAll(); }

void PhysicsWorld::SyncAll()
{
    // The flag is read and cleared before the work, so a change that sets it during the sync is
    // kept for the next one.
    const bool resolveBodies = structureDirty_;
    structureDirty_ = false;
    for (RigidBody* body : bodies_) {
        body->ApplySettings(*this);
        uint64_t version = body->transform().WorldVersion();
        if (version != body->seenVersion_) {
            // Moved by game code: a dynamic body jumps there, a kinematic one travels there.
            if (body->isKinematic) body->MoveToTransform();
            else body->PlaceAtTransform();
            // Forced box updates are off, so Bullet refreshes only active objects by itself; a
            // sleeping body would keep its old box.
            dynamics_->updateSingleAabb(body->body_.get());
            body->seenVersion_ = version;
        }
    }
    for (size_t i = 0; i < colliders_.size(); ++i) SyncCollider(*colliders_[i], resolveBodies);
    // Masses wait until the colliders are done, because attaching, detaching or shifting a part
    // sets massDirty_. Several changed parts then cost one update per body.
    for (RigidBody* body : bodies_) {
        if (body->massDirty_) body->UpdateMassProperties(*this);
    }
    SyncJoints();
}

void PhysicsWorld::SyncCollider(Collider& collider, bool resolveBodies)
{
    const uint64_t version = collider.transform().WorldVersion();
    const bool moved = version != collider.seenVersion_;
    // The search for a body is repeated only when something was added or removed, the collider
    // moved, or it is not attached; otherwise the cached body stands.
    RigidBody* body = resolveBodies || moved || collider.mode_ == Collider::Mode::None ? collider.FindLiveBody()
                                                                                      : collider.body_;
    const Collider::ShapeKey key = collider.CurrentShapeKey();
    Vector3 scale = collider.builtScale_;
    // The world scale is read only when it can have changed. Signs are dropped, so a mirrored
    // scale of (-2, 1, 1) builds the same shape as (2, 1, 1).
    if (moved || !collider.shape_) {
        Vector3 lossy = collider.transform().LossyScale();
        scale = {std::abs(lossy.x), std::abs(lossy.y), std::abs(lossy.z)};
    }
    const bool reshape = !collider.shape_ || key != collider.builtKey_ || !(scale == collider.builtScale_);
    const auto mode = collider.WantsPart(body) ? Collider::Mode::Part : Collider::Mode::Standalone;
    const bool kinematic = body && body->isKinematic;
    // Lists what is fixed at attach time and cannot be edited in place. The kinematic flag counts
    // only for a standalone collider, whose filter group and mask depend on it; a part has no
    // Bullet object of its own.
    const bool reattach = reshape || body != collider.body_ || mode != collider.mode_ ||
                          collider.isTrigger != collider.builtTrigger_ ||
                          (mode == Collider::Mode::Standalone && kinematic != collider.builtKinematic_);
    collider.seenVersion_ = version;
    if (reattach) {
        // Must come before the shape is replaced: the compound or the collision object holds a
        // plain pointer to it.
        DetachCollider(collider);
        if (reshape) {
            collider.shape_.reset();
            std::unique_ptr<btCollisionShape> kept = std::move(collider.keptShape_);
            // The built key and scale still describe the kept shape here, as they are overwritten
            // only further down.
            const bool keptFits = kept && key == collider.builtKey_ && scale == collider.builtScale_;
            if (keptFits) collider.shape_ = std::move(kept);
            kept.reset(); // a mesh's old shape reads the triangles the next MakeShape replaces
            if (!collider.shape_) collider.shape_ = collider.MakeShape(scale);
            collider.builtKey_ = key;
            collider.builtScale_ = scale;
        }
        AttachCollider(collider, body);
        return;
    }
    if (!moved) return;
    if (collider.mode_ == Collider::Mode::Part) {
        Vector3 position;
        Quaternion rotation;
        collider.PoseInBodyObject(*body, position, rotation);
        // A part's version also changes when its body carries it along. Comparing the pose
        // relative to the body keeps ordinary motion from triggering a mass update each step.
        if (!(position == collider.partPosition_) || !(rotation == collider.partRotation_)) {
            collider.partPosition_ = position;
            collider.partRotation_ = rotation;
            body->massDirty_ = true;
        }
    } else {
        btCollisionObject& object = *collider.object_;
        object.setWorldTransform(collider.WorldPose());
        object.setInterpolationWorldTransform(object.getWorldTransform());
        if (!body) object.forceActivationState(ACTIVE_TAG); // so sleeping bodies notice it moved
        dynamics_->updateSingleAabb(&object);
    }
}

void PhysicsWorld::AttachCollider(Collider& collider, RigidBody* body)
{
    // The values stored here are what SyncCollider compares against next time to decide whether to
    // attach again.
    collider.body_ = body;
    collider.builtTrigger_ = collider.isTrigger;
    collider.builtKinematic_ = body && body->isKinematic;
    if (collider.WantsPart(body)) {
        collider.mode_ = Collider::Mode::Part;
        collider.PoseInBodyObject(*body, collider.partPosition_, collider.partRotation_);
        // The position in parts_ must equal the child's index in the compound, because ColliderOf
        // turns Bullet's child index straight into a part. Change both lists together.
        body->parts_.push_back(&collider);
        // The child goes in at identity; its real pose is held in partPosition_ and partRotation_,
        // and massDirty_ has SyncAll call UpdateMassProperties afterwards.
        body->compound_->addChildShape(btTransform::getIdentity(), collider.shape_.get());
        body->massDirty_ = true;
        // Pairs cache per-child state of the compound; start them afresh.
        dynamics_->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(body->body_->getBroadphaseHandle(),
                                                                                    dispatcher_.get());
        body->WakeUp();
        return;
    }
    collider.mode_ = Collider::Mode::Standalone;
    if (body) body->followers_.push_back(&collider);
    AddStandalone(collider);
}

void PhysicsWorld::AddStandalone(Collider& collider)
{
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(collider.shape_.get());
    object->setWorldTransform(collider.WorldPose());
    object->setInterpolationWorldTransform(object->getWorldTransform());
    object->setUserIndex(ColliderMarker);
    object->setUserPointer(&collider);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    // A collider carried by a body is kinematic to Bullet even if that body is dynamic: it follows
    // the body's object and is not itself pushed by the solver.
    if (collider.body_) flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    if (collider.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // Without this flag Bullet would not call OnContactAdded for a contact between two standalone
    // colliders.
    flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    object->setCollisionFlags(flags);
    int group = btBroadphaseProxy::StaticFilter;
    // Every bit but the static one: StaticFilter is 2 and AllFilter is -1, which gives -3. Two
    // static colliders thus never form a pair, even when one is a trigger.
    int mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
    if (collider.body_) {
        group = collider.body_->isKinematic ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter;
        mask = btBroadphaseProxy::AllFilter;
    }
    dynamics_->addCollisionObject(object.get(), group, mask);
    // A static solid rests until moved, so parked bodies and the road cost nothing; a static
    // trigger stays awake to notice a body asleep inside it, and one carried by a body is looked
    // at every step.
    int state = collider.body_ ? DISABLE_DEACTIVATION : (collider.isTrigger ? ACTIVE_TAG : ISLAND_SLEEPING);
    object->forceActivationState(state);
    // The collider owns the object while Bullet keeps a plain pointer, so DetachCollider takes it
    // out of the world before freeing it.
    collider.object_ = std::move(object);
}

void PhysicsWorld::DetachCollider(Collider& collider)
{
    RigidBody* body = collider.body_;
    if (collider.mode_ == Collider::Mode::Part && body) {
        // The body may be using this part's shape itself; it must not keep it past this.
        if (!body->UsesCompound()) body->ChooseShape(*this, false);
        auto& parts = body->parts_;
        auto found = std::find(parts.begin(), parts.end(), &collider);
        if (found != parts.end()) {
            // Bullet swaps the last child into the hole; the list mirrors it.
            size_t index = static_cast<size_t>(found - parts.begin());
            body->compound_->removeChildShapeByIndex(static_cast<int>(index));
            parts[index] = parts.back();
            parts.pop_back();
        }
        body->massDirty_ = true;
        dynamics_->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(body->body_->getBroadphaseHandle(),
                                                                                    dispatcher_.get());
        body->WakeUp();
    } else if (collider.mode_ == Collider::Mode::Standalone) {
        if (body) std::erase(body->followers_, &collider);
        dynamics_->removeCollisionObject(collider.object_.get());
        collider.object_.reset();
    }
    // Mode None matches neither attached mode, so the next sync always attaches again. The shape
    // is left alone and can be reused. A second detach finds nothing to do.
    collider.mode_ = Collider::Mode::None;
    collider.body_ = nullptr;
}

void PhysicsWorld::ReaddBody(RigidBody& body)
{
    btRigidBody& bullet = *body.body_;
    // The filter group is fixed when a body is added, so a change of isKinematic takes effect only
    // by removing and adding it. A body without a broadphase handle is not in the world yet.
    if (bullet.getBroadphaseHandle()) dynamics_->removeRigidBody(&bullet);
    int group = body.isKinematic ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter;
    dynamics_->addRigidBody(&bullet, group, btBroadphaseProxy::AllFilter);
    // A kinematic body is never allowed to sleep. A dynamic one starts awake with its sleep timer
    // at zero.
    bullet.forceActivationState(body.isKinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    bullet.setDeactivationTime(0);
}

void PhysicsWorld::SyncJoints()
{
    for (Joint* joint : joints_) {
        if (!joint->NeedsRebuild()) continue;
        joint->TearDown(*this);
        joint->Build(*this);
    }
}

// ---- The step ----

void PhysicsWorld::PhysicsStep(float dt)
{
    // A zero or negative step does nothing at all: no sync and no events.
    if (dt <= 0) return;
    SyncAll();
    for (RigidBody* body : bodies_) {
        // Taken before drag and the solver change it, so it holds the speed the body brought into
        // this step.
        body->velocityBeforeStep_ = body->Velocity();
        body->ApplyDrag(dt);
    }
    // One internal step of exactly the fixed delta: the engine owns the clock, Bullet interpolates nothing.
    dynamics_->stepSimulation(dt, 0, dt);
    for (RigidBody* body : bodies_) {
        // Kinematic bodies follow their transforms, not the other way round. Sleeping bodies have
        // not moved, and skipping them leaves their transforms untouched.
        if (!body->isKinematic && body->body_->isActive()) body->WriteBackToTransform();
    }
    // Comes last, so handlers see the new poses and can enable or disable components without
    // changing a list that is being walked here.
    DispatchEvents();
}

// ---- Filtering ----

RigidBody* PhysicsWorld::BodyOf(const btCollisionObject& object)
{
    if (object.getUserIndex() == BodyMarker) return static_cast<RigidBody*>(object.getUserPointer());
    // A standalone collider answers with the body that carries it, or null when it is static. An
    // object with neither marker also gives null.
    if (object.getUserIndex() == ColliderMarker) return static_cast<Collider*>(object.getUserPointer())->body_;
    return nullptr;
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject& object, int childIndex)
{
    if (object.getUserIndex() == ColliderMarker) return static_cast<Collider*>(object.getUserPointer());
    if (object.getUserIndex() != BodyMarker) return nullptr;
    const RigidBody& body = *static_cast<RigidBody*>(object.getUserPointer());
    const auto& parts = body.parts_;
    // Without a compound the body uses a single part's shape directly, so the child index means
    // nothing and is ignored. It is ignored for standalone colliders too, where it may be a mesh's
    // triangle index.
    if (!body.UsesCompound()) return parts.empty() ? nullptr : parts.front();
    if (childIndex < 0 || static_cast<size_t>(childIndex) >= parts.size()) return nullptr;
    return parts[static_cast<size_t>(childIndex)];
}

bool PhysicsWorld::ShouldCollide(const btCollisionObject& a, const btCollisionObject& b) const
{
    RigidBody* bodyA = BodyOf(a);
    RigidBody* bodyB = BodyOf(b);
    // Keeps a body from touching its own followers, such as a trigger it carries.
    if (bodyA && bodyA == bodyB) return false;
    const Collider* colliderA = a.getUserIndex() == ColliderMarker ? static_cast<Collider*>(a.getUserPointer()) : nullptr;
    const Collider* colliderB = b.getUserIndex() == ColliderMarker ? static_cast<Collider*>(b.getUserPointer()) : nullptr;
    const bool trigger = (colliderA && colliderA->isTrigger) || (colliderB && colliderB->isTrigger);
    const bool dynamic = (bodyA && !bodyA->isKinematic) || (bodyB && !bodyB->isKinematic);
    // Static and kinematic things pass through each other; only triggers notice them.
    if (!trigger && !dynamic) return false;
    // BodyOf also resolves followers, so ignoring a pair covers the standalone colliders the two
    // bodies carry, triggers included.
    if (bodyA && bodyB && ignoredBodyPairs_.contains(OrderedPair(bodyA, bodyB))) return false;
    // A body's compound is filtered point by point after the narrow phase, since its parts may
    // sit on different layers.
    if (colliderA && colliderB) return layers_.Collides(colliderA->Owner().layer, colliderB->Owner().layer);
    return true;
}

bool PhysicsWorld::AnyPartsCollide(const btCollisionObject& a, const btCollisionObject& b) const
{
    if (a.getUserIndex() != BodyMarker && b.getUserIndex() != BodyMarker) return true; // ShouldCollide saw the layers
    auto layersOf = [](const btCollisionObject& object) {
        LayerMask layers = 0;
        if (object.getUserIndex() == ColliderMarker) {
            layers = LayerBit(static_cast<Collider*>(object.getUserPointer())->Owner().layer);
        } else if (object.getUserIndex() == BodyMarker) {
            // The layers of all parts are merged: parts on layers 2 and 5 give 4 + 32 = 36. A body
            // with no parts, or an object with neither marker, gives 0 and so collides with
            // nothing here.
            for (const Collider* part : static_cast<RigidBody*>(object.getUserPointer())->parts_) {
                layers |= LayerBit(part->Owner().layer);
            }
        }
        return layers;
    };
    const LayerMask layersA = layersOf(a);
    const LayerMask layersB = layersOf(b);
    for (int layer = 0; layer < LayerCount; ++layer) {
        // One permitted combination lets the whole pair through. If layer 5 may touch the other
        // side and layer 2 may not, the points on layer 2 are left for DropIgnoredLayerPoints.
        if ((layersA & LayerBit(layer)) && (layers_.CollisionMask(layer) & layersB)) return true;
    }
    return false;
}

void PhysicsWorld::DropIgnoredLayerPoints(btBroadphasePair& pair) const
{
    if (!pair.m_algorithm) return;
    btManifoldArray manifolds;
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int m = 0; m < manifolds.size(); ++m) {
        btPersistentManifold& manifold = *manifolds[m];
        // Counts down because removing a point moves the last one into its place; going backwards,
        // that one has already been checked.
        for (int i = manifold.getNumContacts() - 1; i >= 0; --i) {
            const btManifoldPoint& point = manifold.getContactPoint(i);
            const Collider* a = ColliderOf(*manifold.getBody0(), point.m_index0);
            const Collider* b = ColliderOf(*manifold.getBody1(), point.m_index1);
            // A point whose collider cannot be found on either side is dropped as well.
            if (!a || !b || !layers_.Collides(a->Owner().layer, b->Owner().layer)) manifold.removeContactPoint(i);
        }
    }
}
