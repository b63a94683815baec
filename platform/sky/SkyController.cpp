#include "platform/sky/SkyController.h"

#include "platform/engine/ComponentType.h"

#include <cmath>

REGISTER_COMPONENT(SkyController, FIELD(hour), FIELD(cloudKind), FIELD(weatherKind))

void SkyController::SetHour(float newHour)
{
    // The stored clock may have run past midnight; the sky only knows one day.
    hour = std::fmod(newHour, 24.0f);
    if (hour < 0) hour += 24.0f;
}

void SkyController::SetWeather(int clouds, int weather)
{
    cloudKind = clouds;
    weatherKind = weather;
}
