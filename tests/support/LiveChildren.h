#pragma once
// What a tuning step leaves mounted: the children still standing under a parent (a replaced part
// goes at the end of the frame), and whether a wheel model is turned half round.

#include "platform/engine/SceneObject.h"
#include "platform/math/Vector3.h"

#include <string>
#include <vector>

inline std::vector<SceneObject*> Live(const Ref<SceneObject>& parent)
{
    std::vector<SceneObject*> live;
    if (!parent) return live;
    for (const auto& child : parent->Children()) {
        if (!child->IsDestroyPending()) live.push_back(child.get());
    }
    return live;
}

inline std::vector<std::string> LiveNames(const Ref<SceneObject>& parent)
{
    std::vector<std::string> names;
    for (SceneObject* child : Live(parent)) names.push_back(child->name);
    return names;
}

inline bool HalfTurned(const SceneObject& wheel)
{
    const Vector3 right = wheel.transform().LocalRotation() * Vector3::right;
    return right.x < -0.99f;
}
