#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class SceneObject;
namespace ui {
class Label;
class Slider;
}

// The main menu's settings screen: shows the stored settings when it starts and changes one per
// operation. The arrow operations take `right`: 1 for the right arrow, anything else for the left one.
class Options : public Component {
public:
    Ref<SceneObject> steering_tilt;
    Ref<SceneObject> steering_buttons;
    Ref<SceneObject> steering_wheel;
    Ref<ui::Label> metrics;
    Ref<ui::Label> transmission;
    Ref<ui::Label> graphics;
    Ref<ui::Label> resolution;
    Ref<ui::Slider> sensitivity_slider;
    Ref<ui::Slider> volume_slider;
    Ref<SceneObject> btn_antialiasing_on;
    Ref<SceneObject> btn_antialiasing_off;
    Ref<SceneObject> btn_simplecamera_on;
    Ref<SceneObject> btn_simplecamera_off;
    Ref<SceneObject> btn_shadows_on;
    Ref<SceneObject> btn_shadows_off;
    Ref<SceneObject> speedlimiter_on;
    Ref<SceneObject> speedlimiter_off;

    // A stored device side above this is taken for a broken store, never a screen.
    static constexpr int LargestScreenSide = 16384;

    void OnStart() override;

    void ChangeSteering(int right);
    void ChangeMetrics(int right);
    void ChangeGear(int right);
    void ChangeGraphics(int right);
    void ChangeResolution(int right);
    void ChangeSpeedLimiter();
    void ChangeCameraMode();
    void ChangeShadows();
    void ChangeAntialiasing();
    void ChangeVolume();
    // Scales the stored start-up screen size by the stored gameplay resolution.
    void SetResolution();

private:
    void ShowSteering(int mode);
    void ShowStartLabels();
    void ShowSwitches();
};
