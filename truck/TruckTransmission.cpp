/*
 * Shifts the drivetrain by engine speed alone, along the places of Sequence rather than by gear
 * number. OnStart selects the first gear, and OnFrame then moves at most one place at a time.
 */
#include "truck/TruckTransmission.h"

#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/vehicle/Drivetrain.h"

#include <algorithm>

REGISTER_COMPONENT(TruckTransmission, FIELD(drivetrain), FIELD(MaxEngineRPM), FIELD(MinEngineRPM), FIELD(last_update))

namespace {

int PlaceOf(int gear)
{
    const auto& sequence = TruckTransmission::Sequence;
    const auto found = std::find(sequence.begin(), sequence.end(), gear);
    return found == sequence.end() ? -1 : static_cast<int>(found - sequence.begin());
}

} // namespace

int TruckTransmission::StepUp(int gear)
{
    const int place = PlaceOf(gear);
    // Gear 9 is at place 3 and steps to 10; 13, at the last place, and 4, which has none (-1),
    // come back unchanged.
    if (place < 0 || place + 1 >= static_cast<int>(Sequence.size())) return gear;
    return Sequence[static_cast<size_t>(place + 1)];
}

int TruckTransmission::StepDown(int gear)
{
    const int place = PlaceOf(gear);
    if (place <= 0) return gear;
    return Sequence[static_cast<size_t>(place - 1)];
}

void TruckTransmission::OnStart()
{
    if (Drivetrain* gearbox = drivetrain.Get()) gearbox->SetGear(StartGear);
}

void TruckTransmission::OnFrame()
{
    Drivetrain* gearbox = drivetrain.Get();
    if (!gearbox || Clock::Time() - last_update <= gearbox->ShiftTime()) return;
    int gear = gearbox->Gear();
    if (gearbox->Rpm() >= MaxEngineRPM) gear = StepUp(gear);
    if (gearbox->Rpm() <= MinEngineRPM) gear = StepDown(gear);
    gearbox->SetGear(gear);
    // Restarted even when the gear stayed the same, so engine speed is looked at once per shift
    // time, not every frame.
    last_update = Clock::Time();
}
