// The saved drive and the truck change.
#include "career/MainGameplay.h"

void MainGameplay::SaveGame()
{
    // Will store the drive: truck, trailer and job, fuel, damage, fatigue, weather and statistics.
}

void MainGameplay::ChangeVehicle()
{
    // Will swap the driven truck for the stored one where it stands.
}

void MainGameplay::SetMaxFuel()
{
    // Will store the driven truck's tank capacity as its stored fuel.
}
