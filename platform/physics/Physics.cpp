/*
 * A static front for the current engine's physics world, to which it passes settings, layer rules
 * and queries; it keeps no state of its own. LoadSettings does more than pass on: it checks all
 * the settings it reads before applying them.
 */
#include "platform/physics/Physics.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/PhysicsWorld.h"

#include <nlohmann/json.hpp>

// Looked up on every call, so nothing here can hold on to the world of an earlier engine.
PhysicsWorld& Physics::World() { return Engine::Current().Module<PhysicsWorld>(); }

Vector3 Physics::Gravity() { return World().Gravity(); }
void Physics::SetGravity(Vector3 gravity) { World().SetGravity(gravity); }

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { World().Layers().SetIgnore(a, b, ignore); }
// The matrix records which layers collide, so the answer is turned round.
bool Physics::GetIgnoreLayerCollision(int a, int b) { return !World().Layers().Collides(a, b); }

bool Physics::LoadSettings(const nlohmann::json& settings, const std::string& source)
{
    std::string error;
    if (!settings.is_object()) error = "expected an object";
    // Starts from the present gravity, so settings without a gravity key leave it as it is.
    Vector3 gravity = World().Gravity();
    if (error.empty()) {
        if (auto found = settings.find("gravity"); found != settings.end()) {
            bool valid = found->is_array() && found->size() == 3;
            // The size is checked first, so no missing item is read: [0, -9.81] is refused before
            // the loop runs, and a text among the three items stops it.
            for (size_t i = 0; valid && i < 3; ++i) valid = (*found)[i].is_number();
            if (valid) gravity = {(*found)[0].get<float>(), (*found)[1].get<float>(), (*found)[2].get<float>()};
            else error = "gravity: expected [x, y, z]";
        }
    }
    // Read works on a copy: without an ignoreLayerCollisions key the present rules stay, and with
    // one they are replaced.
    LayerMatrix layers = World().Layers();
    // The result can be dropped because a failed Read always fills in error, which is tested next.
    if (error.empty()) layers.Read(settings, error);
    if (!error.empty()) {
        Log::Error(source, ": ", error);
        return false;
    }
    // Reached only when everything passed, so good gravity beside a bad layer pair changes
    // neither.
    World().SetGravity(gravity);
    World().Layers() = layers;
    return true;
}

void Physics::SyncTransforms() { World().SyncTransforms(); }

std::optional<RaycastHit> Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                                           QueryTriggers triggers)
{
    return World().Raycast(origin, direction, maxDistance, mask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                                            QueryTriggers triggers)
{
    return World().RaycastAll(origin, direction, maxDistance, mask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 centre, float radius, LayerMask mask, QueryTriggers triggers)
{
    return World().OverlapSphere(centre, radius, mask, triggers);
}

std::vector<Collider*> Physics::OverlapBox(Vector3 centre, Vector3 halfExtents, Quaternion rotation, LayerMask mask,
                                           QueryTriggers triggers)
{
    return World().OverlapBox(centre, halfExtents, rotation, mask, triggers);
}
