#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/math/MathUtil.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/RaycastHit.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

class Collider;
class PhysicsWorld;

// The physics world of the current engine.
//
// Queries see the world as the last step left it, plus colliders and bodies enabled or disabled
// since; after moving objects by hand, SyncTransforms() lets a query see the move before the next
// step. Every query reports trigger colliders unless passed QueryTriggers::Ignore, and only
// colliders on layers in the mask.
class Physics {
public:
    static PhysicsWorld& World();

    static Vector3 Gravity();
    static void SetGravity(Vector3 gravity);

    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    // Reads content's physics settings: {"gravity": [x, y, z], "ignoreLayerCollisions": [[a, b], ...]}.
    // On an error nothing changes and the error is logged with source in front.
    static bool LoadSettings(const nlohmann::json& settings, const std::string& source);

    static void SyncTransforms();

    static std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance = Math::Infinity,
                                             LayerMask mask = AllLayers, QueryTriggers triggers = QueryTriggers::Collide);
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Math::Infinity,
                                              LayerMask mask = AllLayers,
                                              QueryTriggers triggers = QueryTriggers::Collide);
    static std::vector<Collider*> OverlapSphere(Vector3 centre, float radius, LayerMask mask = AllLayers,
                                                QueryTriggers triggers = QueryTriggers::Collide);
    static std::vector<Collider*> OverlapBox(Vector3 centre, Vector3 halfExtents,
                                             Quaternion rotation = Quaternion::Identity(), LayerMask mask = AllLayers,
                                             QueryTriggers triggers = QueryTriggers::Collide);
};
