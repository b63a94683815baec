#pragma once

#include <string>
#include <string_view>

// How the drive's HUD reads: the dashboard's texts, the colour bands of the state icons and the
// steering-wheel picture of each truck.
class HudFormat {
public:
    // "7:05", "13:45": the sky's hour of the day, minutes cut (not rounded), in single precision.
    static std::string ClockText(float hour);
    // Thousands grouped in the current culture, nothing for zero, then " €".
    static std::string MoneyText(int money);
    // "R", "N", then the forward gears from "1" (drivetrain indices 0, 1, 2...).
    static std::string GearText(int gear);
    // "mm:ss" of the job's time left.
    static std::string TimerText(float secondsLeft);

    // Six hexadecimal digits of the icon colour: driver fatigue by percentage left, and truck
    // or trailer damage by damage points.
    static std::string_view FatigueColour(int percentLeft);
    static std::string_view DamageColour(int damage);

    // "SteeringWheels/<brand>" of a truck id.
    static std::string_view SteeringWheelResource(int truckId);
};
