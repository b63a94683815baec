// Raycasts and overlap tests.
#include "platform/physics/PhysicsWorld.h"

#include "platform/engine/SceneObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

// Longer rays lose precision in Bullet's convex casts; the whole map fits well inside this.
constexpr float LongestRay = 100000.0f;

// Shared filter of the ray and overlap queries. A null collider, from a Bullet object that maps to
// none, is refused here, so callers needn't check first.
bool Accepts(const Collider* collider, LayerMask mask, QueryTriggers triggers)
{
    if (!collider) return false;
    if (collider->isTrigger && triggers == QueryTriggers::Ignore) return false;
    return (mask & LayerBit(collider->Owner().layer)) != 0;
}

// -1 says there is no child to pick, as when Bullet gives no shape details.
int ChildIndexOf(const btCollisionWorld::LocalRayResult& result)
{
    // For a body's compound Bullet reports the child as the "triangle" index.
    return result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
}

struct Hit {
    Collider* collider = nullptr;
    float fraction = 1;
    btVector3 normal;
};

// Collects hits in one of two ways: the nearest, by letting Bullet shorten the ray at each
// accepted hit, or the nearest per collider, by keeping the ray at full length.
class FilteredRay : public btCollisionWorld::RayResultCallback {
public:
    FilteredRay(LayerMask mask, QueryTriggers triggers, bool all) : mask_(mask), triggers_(triggers), all_(all) {}

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        Collider* collider = PhysicsWorld::ColliderOf(*result.m_collisionObject, ChildIndexOf(result));
        // Returning the fraction unchanged lets the ray go on through a refused collider; a
        // shorter one would hide what lies behind it.
        if (!Accepts(collider, mask_, triggers_)) return m_closestHitFraction;
        btVector3 normal = normalInWorldSpace
                               ? result.m_hitNormalLocal
                               : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        Hit hit{collider, result.m_hitFraction, normal.normalized()};
        if (all_) {
            // One collider may be hit more than once: fractions 0.4 and then 0.25 leave 0.25.
            auto [found, added] = hits.try_emplace(collider, hit);
            if (!added && hit.fraction < found->second.fraction) found->second = hit;
            m_collisionObject = result.m_collisionObject;
            return m_closestHitFraction; // keep looking past it
        }
        // Bullet passes in hits within m_closestHitFraction, so a later one is at least as near
        // and may simply replace the last.
        closest = hit;
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        return result.m_hitFraction;
    }

    Hit closest;
    std::map<Collider*, Hit> hits;

private:
    LayerMask mask_;
    QueryTriggers triggers_;
    bool all_;
};

class FilteredOverlap : public btCollisionWorld::ContactResultCallback {
public:
    FilteredOverlap(const btCollisionObject& probe, LayerMask mask, QueryTriggers triggers)
        : probe_(probe), mask_(mask), triggers_(triggers)
    {
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int firstIndex,
                             const btCollisionObjectWrapper* second, int, int secondIndex) override
    {
        // Bullet can also report pairs that are merely near; those are not overlaps.
        if (point.getDistance() > 0) return 0;
        const bool firstIsProbe = first->getCollisionObject() == &probe_;
        const btCollisionObject& object = *(firstIsProbe ? second : first)->getCollisionObject();
        Collider* collider = PhysicsWorld::ColliderOf(object, firstIsProbe ? secondIndex : firstIndex);
        // The set keeps a collider with several contact points from being listed twice; order
        // keeps the sequence found, which the set's sorting by address would lose.
        if (Accepts(collider, mask_, triggers_) && found.insert(collider).second) order.push_back(collider);
        return 0;
    }

    std::set<Collider*> found;
    std::vector<Collider*> order;

private:
    const btCollisionObject& probe_;
    LayerMask mask_;
    QueryTriggers triggers_;
};

// Needs the unit direction and the same length the ray was cast with: fraction 0.25 of a ray 40
// long gives distance 10.
RaycastHit MakeHit(const Hit& hit, Vector3 origin, Vector3 direction, float length)
{
    RaycastHit result;
    result.distance = hit.fraction * length;
    result.point = origin + direction * result.distance;
    result.normal = FromBullet(hit.normal);
    result.collider = hit.collider;
    return result;
}

} // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                                                QueryTriggers triggers)
{
    SyncStructureIfNeeded();
    Vector3 unit = direction.Normalized();
    float length = std::min(maxDistance, LongestRay);
    // Written as a negated test so that a NaN distance is refused along with zero and negative
    // ones. An infinite one was cut to LongestRay above.
    if (unit == Vector3::zero || !(length > 0)) return std::nullopt;
    FilteredRay ray(mask, triggers, false);
    dynamics_->rayTest(ToBullet(origin), ToBullet(origin + unit * length), ray);
    if (!ray.closest.collider) return std::nullopt;
    return MakeHit(ray.closest, origin, unit, length);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                                                 QueryTriggers triggers)
{
    SyncStructureIfNeeded();
    std::vector<RaycastHit> results;
    Vector3 unit = direction.Normalized();
    float length = std::min(maxDistance, LongestRay);
    if (unit == Vector3::zero || !(length > 0)) return results;
    FilteredRay ray(mask, triggers, true);
    dynamics_->rayTest(ToBullet(origin), ToBullet(origin + unit * length), ray);
    for (const auto& [collider, hit] : ray.hits) results.push_back(MakeHit(hit, origin, unit, length));
    // The map is ordered by collider address, so the hits need sorting to come out nearest first.
    std::sort(results.begin(), results.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return results;
}

namespace {

// Tests a temporary object that is not added to the world. It borrows the shape, which must live
// until the call returns, as the callers' locals do.
std::vector<Collider*> Overlap(btCollisionWorld& world, btCollisionShape& shape, const btTransform& pose, LayerMask mask,
                               QueryTriggers triggers)
{
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    FilteredOverlap overlap(probe, mask, triggers);
    world.contactTest(&probe, overlap);
    return overlap.order;
}

} // namespace

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 centre, float radius, LayerMask mask, QueryTriggers triggers)
{
    SyncStructureIfNeeded();
    // A zero or negative radius becomes a tiny sphere, in effect a point test.
    btSphereShape sphere(std::max(radius, 1e-4f));
    return Overlap(*dynamics_, sphere, ToBullet(centre, Quaternion::Identity()), mask, triggers);
}

std::vector<Collider*> PhysicsWorld::OverlapBox(Vector3 centre, Vector3 halfExtents, Quaternion rotation, LayerMask mask,
                                                QueryTriggers triggers)
{
    SyncStructureIfNeeded();
    Vector3 half{std::max(std::abs(halfExtents.x), 1e-4f), std::max(std::abs(halfExtents.y), 1e-4f),
                 std::max(std::abs(halfExtents.z), 1e-4f)};
    btBoxShape box(ToBullet(half));
    // Bullet's box keeps its margin inside the half extents, so a thin box needs a smaller one:
    // half extents of 1, 0.02 and 1 give 0.01 in place of 0.04.
    box.setMargin(std::min({0.04f, half.x * 0.5f, half.y * 0.5f, half.z * 0.5f}));
    return Overlap(*dynamics_, box, ToBullet(centre, rotation), mask, triggers);
}
