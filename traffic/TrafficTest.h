#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <vector>

class SceneObject;

// Traffic without a drive, for a scene that tries routes out: one spawner per route container,
// its ring round a fixed centre instead of a truck.
class TrafficTest : public Component {
public:
    static constexpr float MinimumDistance = 50; // m
    static constexpr float MaximumDistance = 200;

    std::vector<Ref<SceneObject>> waypoints; // the route containers
    Ref<SceneObject> mid_point;              // the ring's centre

    void OnStart() override;
};
