#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

class Camera;
class Light;
struct RenderSettings;

// The sky of a drive: the hour of the day and the kinds of clouds and weather it shows. Game code
// only sets these. Every late frame the sky lights the world from them: it turns the sun light
// (the sun by day, a dim bluish moon by night), sets the ambient light, the fog's colour and reach
// and the sky gradient of the render settings, and gives the main camera the sky's colour behind
// the world.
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

    // The sun stands this high at noon; at midnight it is as far below the horizon.
    static constexpr float NoonElevation = 60.0f;

    float hour = 12; // 0 to 24
    int cloudKind = CloudsFew;
    int weatherKind = WeatherClear;
    // The light the sky turns and colours. Its intensity as the scene sets it is the clear noon sun's.
    Ref<Light> sun;

    void SetHour(float newHour);
    void SetWeather(int clouds, int weather);

    // From the ground toward the sun, unit length: rising in the east at 6, high in the south at
    // noon, setting in the west at 18, below the horizon (y < 0) through the night.
    Vector3 SunDirection() const;
    // Degrees above the horizon, negative at night.
    float SunElevation() const;
    bool IsDay() const { return SunElevation() > 0.0f; }
    bool IsNight() const { return !IsDay(); }

    // The sky's colour at the horizon for the hour and weather: what a view sees behind the world
    // (mirrors, the main camera's background, the fog).
    Color SampleSkyColor() const;
    // The colour straight up.
    Color ZenithColor() const;
    // The light the sky itself sheds on everything, sun or none.
    Color AmbientColor() const;

    void OnStart() override;
    void OnLateFrame() override;

private:
    // How far the clear sky's fog reaches for this weather, as a share (haze, rain and fog close in).
    float FogReach() const;
    // How much of the sun or moon gets through the clouds and the weather.
    float LightThroughClouds() const;
    void LightTheSun(Light& light) const;
    void ApplyTo(RenderSettings& settings, const Camera* mainCamera) const;

    float noonIntensity_ = 1.0f;
    float sceneFogStart_ = 0.0f;
    float sceneFogEnd_ = 300.0f;
    float sceneFogDensity_ = 0.01f;
};
