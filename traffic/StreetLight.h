#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <vector>

class MainGameplay;
class SceneObject;

// A street lamp's halos: lit through the night of a drive, switched every 10 s rather than every
// frame; always lit behind the main menu.
class StreetLight : public Component {
public:
    static constexpr float SwitchSeconds = 10;
    static constexpr float MorningHour = 7;
    static constexpr float EveningHour = 19;

    Ref<MainGameplay> main;
    std::vector<Ref<SceneObject>> halos;
    float last_update = 0;

    void OnStart() override;
    void OnLateFrame() override;

    static bool IsNightHour(float hour) { return (hour > 0 && hour < MorningHour) || hour > EveningHour; }

private:
    void Light(bool on);
};
