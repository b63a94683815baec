#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class Company;
class Police;
class SceneObject;

// The spinning world marker of a warehouse, service point or police check: hidden while the truck
// uses the point and shown again a few seconds after the truck has left it.
class Point : public Component {
public:
    static constexpr float ReshowSeconds = 3;
    static constexpr float SpinDegreesPerFrame = 1;

    Ref<SceneObject> to_hide;  // the visible part
    Ref<SceneObject> rotable;  // the part that spins (a transform holds no handle of its own)
    float last_update = 0;     // when the truck left the point, frame clock
    bool unhide = false;       // a re-show is pending
    Ref<Police> police;        // the officer of a police check; none for other points
    Ref<Company> company;      // the company of a warehouse point

    void Hide();
    // Starts the wait for the re-show. A police check stays hidden: the truck has been stopped there.
    void Unhide();

    void OnLateFrame() override;

private:
    void Spin();
    void ReshowWhenDue();
};
