#pragma once

#include "platform/engine/Component.h"

// The sky of a drive: the hour of the day and the kinds of clouds and weather it shows. Game code
// only sets these; drawing the sun, the clouds and the light from them is the sky's own work.
class SkyController : public Component {
public:
    // Cloud kinds in the sky's own numbering.
    static constexpr int CloudsNone = 1;
    static constexpr int CloudsFew = 2;
    static constexpr int CloudsScattered = 3;
    static constexpr int CloudsBroken = 4;
    static constexpr int CloudsOvercast = 5;
    // Weather kinds in the sky's own numbering.
    static constexpr int WeatherClear = 1;
    static constexpr int WeatherStorm = 2;
    static constexpr int WeatherDust = 3;
    static constexpr int WeatherFog = 4;

    float hour = 12; // 0 to 24
    int cloudKind = CloudsFew;
    int weatherKind = WeatherClear;

    void SetHour(float newHour);
    void SetWeather(int clouds, int weather);
};
