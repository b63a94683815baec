/*
 * Keeps the agent's start location together with the mesh it was found on, and asks for paths only
 * while that mesh is still the assigned one.
 */
#include "platform/nav/NavMeshAgent.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/Transform.h"

REGISTER_COMPONENT(NavMeshAgent, FIELD(navMesh), FIELD(searchHalfExtents))

bool NavMeshAgent::Warp(Vector3 point)
{
    // Reset first, so that each early return leaves the agent off the mesh.
    placedOn_.Reset();
    NavMesh* mesh = navMesh.Get();
    if (!mesh) return false;
    std::optional<NavMeshLocation> found = mesh->FindNearest(point, searchHalfExtents);
    if (!found) return false;
    location_ = *found;
    placedOn_ = mesh;
    transform().SetPosition(location_.point);
    return true;
}

// Placed on a mesh that is still the agent's and still loaded.
bool NavMeshAgent::IsOnNavMesh() const
{
    NavMesh* mesh = placedOn_.Get();
    // location_ holds a polygon reference of placedOn_, meaningless in another mesh.
    return mesh && mesh == navMesh.Get() && mesh->IsLoaded();
}

bool NavMeshAgent::CalculatePath(Vector3 target, NavMeshPath& path)
{
    if (!IsOnNavMesh()) {
        path.Clear();
        return false;
    }
    return placedOn_->CalculatePath(location_, target, searchHalfExtents, path) != NavMeshPathStatus::Invalid;
}
