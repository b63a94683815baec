// Fuel, service and sleep points, and the weather.
#include "career/MainGameplay.h"

void MainGameplay::PointFuel()
{
    // Will offer a refuel at the fuel station the truck stopped at.
}

void MainGameplay::PointService()
{
    // Will offer a repair at the service garage the truck stopped at.
}

void MainGameplay::PointSleep()
{
    // Will offer a night's sleep at the motel the truck stopped at.
}

void MainGameplay::Refill()
{
    // Will fill the tank for its price and start the refuel wait.
}

void MainGameplay::Repair()
{
    // Will repair the truck for its price and start the repair wait.
}

void MainGameplay::Sleep()
{
    // Will rest the driver and start the sleep wait.
}

void MainGameplay::ChangeWeather()
{
    // Will apply `weather` (0 to 5) to the sky and the rain.
}

void MainGameplay::Radar()
{
    // Will fine the truck for speeding and show the speed-camera message.
}

void MainGameplay::PointPolice()
{
    // Will stop the truck for the police check.
}
