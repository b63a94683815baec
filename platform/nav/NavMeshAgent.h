#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshPath.h"

// An agent on a navigation mesh that is only placed and asked for paths, never walked. Its
// position is its object's: a warp moves the object onto the mesh, so the agent's height is
// its transform's. Paths start from where it was last warped to.
class NavMeshAgent : public Component {
public:
    // The mesh it is placed on: {"asset": "World/RoadNavMesh"} in content.
    Ref<NavMesh> navMesh;
    // Half sizes of the box searched for the nearest polygon, around a warp's point and a
    // path's target (a box 60 m across and 10 m high).
    Vector3 searchHalfExtents{30.0f, 5.0f, 30.0f};

    // Puts the agent on the nearest polygon within the search box and moves its object there;
    // false, leaving it off the mesh, when none lies within the box or no mesh is loaded.
    bool Warp(Vector3 point);
    bool IsOnNavMesh() const;

    // The path from the agent toward the target (NavRouter::CalculatePath has the rules); invalid
    // while the agent is off the mesh or no mesh is loaded. True unless invalid.
    bool CalculatePath(Vector3 target, NavMeshPath& path);

private:
    Ref<NavMesh> placedOn_;
    NavMeshLocation location_;
};
