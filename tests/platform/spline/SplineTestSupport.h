/*
 * Builds spline paths for the tests as a parent object whose children, in creation order, are the
 * curve's points.
 */
#pragma once

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/spline/SplinePath.h"

#include <initializer_list>
#include <string>

// A path object with one child point per position, in order.
inline SplinePath& MakePath(std::initializer_list<Vector3> points, bool linear = false)
{
    SceneObject& object = SceneObject::Create("path");
    SplinePath& path = object.AddComponent<SplinePath>();
    path.linear = linear;
    int index = 0;
    for (Vector3 point : points) {
        SceneObject& child = SceneObject::Create("point" + std::to_string(index++));
        child.transform().SetParent(&object.transform());
        child.transform().SetPosition(point);
    }
    return path;
}

// The index counts the present children: once point 0 is detached, index 0 is the former point 1.
inline Transform& PointOf(SplinePath& path, int index) { return *path.transform().GetChild(index); }
