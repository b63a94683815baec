#pragma once

#include "platform/math/Vector3.h"

#include <vector>

enum class NavMeshPathStatus {
    Complete, // the corners reach the target
    Partial,  // the corners stop at the nearest point that can be reached, or where the buffers ran out
    Invalid,  // no path: no mesh, or the agent is not on it
};

// A computed path: the corners of the string-pulled route in the world frame, the start first
// and, when complete, the target (as it lies on the mesh) last.
struct NavMeshPath {
    NavMeshPathStatus status = NavMeshPathStatus::Invalid;
    std::vector<Vector3> corners;

    void Clear()
    {
        status = NavMeshPathStatus::Invalid;
        corners.clear();
    }
};
