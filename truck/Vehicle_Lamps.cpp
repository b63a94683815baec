// The truck's lamps, indicators, horn and wipers: the drive and the HUD call these; the lamps
// themselves come with their own work.
#include "truck/Vehicle.h"

void Vehicle::TurnSignals(int /*dir*/)
{
    // Will blink the left (-1) or right (1) indicators, or switch them off (0).
}

void Vehicle::Hazards()
{
    // Will toggle the hazard flashers.
}

void Vehicle::Headlights(int /*phase*/)
{
    // Will light the headlights of the phase: 0 off, 1 low beam, 2 high beam.
}

int Vehicle::HeadlightSwitch()
{
    // Will step to the next headlight phase; until the lamps exist they stay off.
    return 0;
}

void Vehicle::StopLights(bool /*on*/)
{
    // Will light or darken the brake lamps.
}

void Vehicle::RearLights(bool /*on*/)
{
    // Will light or darken the reversing lamps and the beeper.
}

void Vehicle::Horn(bool /*on*/)
{
    // Will sound the horn while on.
}

void Vehicle::WiperSwitch()
{
    // Will step the wipers on or off.
}

void Vehicle::SwitchMirrors(bool on)
{
    // Will switch the mirror cameras and the mirror surfaces, as far as the quality setting
    // allows mirrors.
    mirrorsRequested = on;
}
