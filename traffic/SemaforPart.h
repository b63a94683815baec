#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <vector>

class VehicleLight;

// One head of a traffic light, on the object of its stop line's collider. AI cars in the stop
// line go while it is on (green or yellow); the junction's cycle switches it.
class SemaforPart : public Component {
public:
    static constexpr const char* OnTag = "semaforOn";
    static constexpr const char* OffTag = "semaforOff";

    std::vector<Ref<VehicleLight>> greens;
    std::vector<Ref<VehicleLight>> yellows;
    std::vector<Ref<VehicleLight>> reds;
    bool isOn = false;

    void SetGreen();
    void SetYellow();
    void SetRed();

private:
    void Show(bool green, bool yellow, bool red);
};
