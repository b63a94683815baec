#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class MainMenu;
class SceneObject;

// The main menu's camera: orbits its target under a one-finger drag while the main panel is open,
// nearer while it looks at the truck's side, farther round the back.
class TouchOrbit : public Component {
public:
    Ref<SceneObject> target;
    float distance = 5;
    float xSpeed = 120;
    float ySpeed = 120;
    float yMinLimit = -20;
    float yMaxLimit = 80;
    float x = 0;
    float y = 0;
    float dist = 0;
    float smooth_late_update = 0;
    bool smooth = false;
    Ref<MainMenu> mainMenu;

    void OnStart() override;
    void OnFrame() override;
    void OnLateFrame() override;

    // Wraps the angle once into -360..360, then clamps it to the limits.
    static float ClampAngle(float angle, float min, float max);
    // How far the camera wants to be at the yaw x (unwrapped degrees).
    static float WantedDistance(float x);

private:
    bool MainPanelOpen() const;
};
