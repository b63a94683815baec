/*
 * Turns raw drive values into the short texts, colours and picture names the HUD shows. The
 * functions keep no state and do not depend on one another; the two colour functions share one
 * palette and differ in the direction of their thresholds. The string_view results point at
 * constants, so a caller may keep them.
 */
#include "career/HudFormat.h"

#include "platform/ui/NumberFormat.h"

#include <array>

namespace {

// Green to red, best first; the bands below pick one by index.
constexpr std::array<std::string_view, 6> BandColours = {"65D032", "C7D032", "D0BE32", "D08A32", "D07632", "D03232"};

} // namespace

std::string HudFormat::ClockText(float hour)
{
    // The cast cuts towards zero: 7.0625 gives 7 hours, then 0.0625 * 60 = 3.75 gives 3 minutes,
    // shown as "7:03".
    const int hours = static_cast<int>(hour);
    const int minutes = static_cast<int>((hour - static_cast<float>(hours)) * 60.0f);
    return std::to_string(hours) + (minutes < 10 ? ":0" : ":") + std::to_string(minutes);
}

std::string HudFormat::MoneyText(int money) { return ui::NumberFormat::Grouped(money) + " €"; }

std::string HudFormat::GearText(int gear)
{
    if (gear == 0) return "R";
    if (gear == 1) return "N";
    return std::to_string(gear - 1);
}

std::string HudFormat::TimerText(float secondsLeft) { return ui::NumberFormat::MinutesSeconds(secondsLeft); }

std::string_view HudFormat::FatigueColour(int percentLeft)
{
    // The bounds run downwards and the first hit wins: 69 fails 90 and 70, passes 50 and takes
    // index 2.
    if (percentLeft >= 90) return BandColours[0];
    if (percentLeft >= 70) return BandColours[1];
    if (percentLeft >= 50) return BandColours[2];
    if (percentLeft >= 25) return BandColours[3];
    if (percentLeft >= 10) return BandColours[4];
    return BandColours[5];
}

std::string_view HudFormat::DamageColour(int damage)
{
    // Upper bounds are exclusive, so 25 is already index 2. The steps do not mirror the fatigue
    // bands.
    if (damage < 10) return BandColours[0];
    if (damage < 25) return BandColours[1];
    if (damage < 50) return BandColours[2];
    if (damage < 70) return BandColours[3];
    if (damage < 90) return BandColours[4];
    return BandColours[5];
}

std::string_view HudFormat::SteeringWheelResource(int truckId)
{
    // Only upper ends are tested, so the lines must stay in ascending order. Some brands own a
    // second range: 7 and 28 both give iveco.
    if (truckId < 6) return "SteeringWheels/daf";
    if (truckId <= 8) return "SteeringWheels/iveco";
    if (truckId <= 11) return "SteeringWheels/man";
    if (truckId <= 14) return "SteeringWheels/mercedes";
    if (truckId <= 20) return "SteeringWheels/renault";
    if (truckId <= 23) return "SteeringWheels/scania";
    if (truckId <= 26) return "SteeringWheels/volvo";
    if (truckId <= 30) return "SteeringWheels/iveco";
    if (truckId <= 34) return "SteeringWheels/mercedes";
    return "SteeringWheels/scania";
}
