#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/spline/SplinePath.h"

// Moves its own object along a path at a constant speed on the frame clock (a time scale of 0
// holds it), from the path's first point to its last, where it stops exactly. The path is read
// afresh every frame, so a point moved during a walk is followed.
class SplineMover final : public Component {
public:
    Ref<SplinePath> path;
    float speed = 1;  // metres per second
    bool orientToPath = false;

    // Starts from the path's first point; a path without two points, or none, leaves it standing.
    void Play();
    void Stop() { moving_ = false; }
    bool IsMoving() const { return moving_; }
    float DistanceTravelled() const { return distance_; }

    void OnFrame() override;

private:
    bool HasCurve() const;
    void PlaceAt(float distance);

    bool moving_ = false;
    float distance_ = 0;
};
