#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <array>

class Drivetrain;

// A simple range gearbox for trucks that carry it: it steps the drivetrain through a fixed set of
// gears by engine speed, at most once per shift time. It ignores the player's gearbox setting.
class TruckTransmission : public Component {
public:
    static constexpr int StartGear = 3;
    // Every other low gear is skipped: a loaded truck starts in third and splits the top range.
    static constexpr std::array<int, 8> Sequence{3, 5, 7, 9, 10, 11, 12, 13};

    Ref<Drivetrain> drivetrain; // set on the template
    float MaxEngineRPM = 1800;
    float MinEngineRPM = 600;
    float last_update = 0; // frame-clock time of the last step

    void OnStart() override;
    void OnFrame() override;

    // The gear one place up or down the sequence; an end or a gear outside it stays.
    static int StepUp(int gear);
    static int StepDown(int gear);
};
