#include "platform/sky/SkyController.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"

#include <algorithm>
#include <array>
#include <cmath>

REGISTER_COMPONENT(SkyController, FIELD(hour), FIELD(cloudKind), FIELD(weatherKind), FIELD(sun))

namespace {

// The clear sky at a sun elevation (degrees), from deep night through dusk to full day.
struct SkyKey {
    float elevation;
    Color horizon;
    Color zenith;
};
constexpr std::array<SkyKey, 5> ClearSky{{
    {-18.0f, {0.03f, 0.045f, 0.11f}, {0.008f, 0.014f, 0.05f}},
    {-6.0f, {0.2f, 0.17f, 0.3f}, {0.05f, 0.07f, 0.19f}},
    {0.0f, {0.88f, 0.5f, 0.3f}, {0.22f, 0.3f, 0.52f}},
    {10.0f, {0.86f, 0.74f, 0.62f}, {0.25f, 0.42f, 0.72f}},
    {25.0f, {0.62f, 0.76f, 0.92f}, {0.2f, 0.42f, 0.8f}},
}};

constexpr Color DuskSun{1.0f, 0.52f, 0.26f};
constexpr Color NoonSun{1.0f, 0.96f, 0.88f};
constexpr Color Moonlight{0.55f, 0.65f, 1.0f};
constexpr float MoonIntensity = 0.22f;
// The sun and the moon fade in over their first degrees above the horizon, so the light's
// jump from one to the other at the horizon is never seen.
constexpr float RiseDegrees = 10.0f;
// Starlight and the city's glow: the night is dark, never black.
constexpr Color NightAmbientFloor{0.06f, 0.07f, 0.12f};
constexpr float AmbientShare = 0.7f;
constexpr Color DustTint{0.78f, 0.64f, 0.46f};

float SmoothStep(float from, float to, float value)
{
    const float t = Math::Clamp01((value - from) / (to - from));
    return t * t * (3 - 2 * t);
}

float Luminance(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

Color Grey(float level) { return {level, level, level, 1.0f}; }

SkyKey ClearSkyAt(float elevation)
{
    if (elevation <= ClearSky.front().elevation) return ClearSky.front();
    for (size_t k = 1; k < ClearSky.size(); ++k) {
        const SkyKey& high = ClearSky[k];
        if (elevation > high.elevation) continue;
        const SkyKey& low = ClearSky[k - 1];
        const float t = SmoothStep(low.elevation, high.elevation, elevation);
        return {elevation, Color::Lerp(low.horizon, high.horizon, t), Color::Lerp(low.zenith, high.zenith, t)};
    }
    return ClearSky.back();
}

// How grey the clouds make the sky, 0 (clear blue) to 1 (one grey).
float Greyness(int clouds, int weather)
{
    float grey = 0.0f;
    switch (clouds) {
    case SkyController::CloudsScattered: grey = 0.15f; break;
    case SkyController::CloudsBroken: grey = 0.45f; break;
    case SkyController::CloudsOvercast: grey = 0.8f; break;
    default: break;
    }
    if (weather == SkyController::WeatherStorm || weather == SkyController::WeatherFog) grey = std::max(grey, 0.75f);
    return grey;
}

// The clear colour turned by the clouds and the weather.
Color Weathered(Color clear, int clouds, int weather)
{
    Color c = Color::Lerp(clear, Grey(Luminance(clear) * 0.9f), Greyness(clouds, weather));
    if (weather == SkyController::WeatherStorm) c = c * 0.6f;
    if (weather == SkyController::WeatherFog) c = Color::Lerp(c, Grey(Luminance(clear)), 0.5f);
    if (weather == SkyController::WeatherDust) c = Color::Lerp(c, DustTint * Luminance(clear) * 1.3f, 0.6f);
    return c.WithAlpha(1.0f);
}

} // namespace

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

float SkyController::SunElevation() const
{
    return NoonElevation * std::sin((hour - 6.0f) / 12.0f * Math::Pi);
}

Vector3 SkyController::SunDirection() const
{
    // The compass bearing runs from east (90) at 6 through south (180) to west (270) at 18.
    const float bearing = (90.0f + (hour - 6.0f) * 15.0f) * Math::Deg2Rad;
    const float elevation = SunElevation() * Math::Deg2Rad;
    return {std::cos(elevation) * std::sin(bearing), std::sin(elevation), std::cos(elevation) * std::cos(bearing)};
}

Color SkyController::SampleSkyColor() const { return Weathered(ClearSkyAt(SunElevation()).horizon, cloudKind, weatherKind); }

Color SkyController::ZenithColor() const { return Weathered(ClearSkyAt(SunElevation()).zenith, cloudKind, weatherKind); }

Color SkyController::AmbientColor() const
{
    const Color sky = (SampleSkyColor() + ZenithColor()) * 0.5f;
    // Light scattered from the whole sky is paler than the sky straight up.
    const Color scattered = Color::Lerp(sky, Grey(Luminance(sky)), 0.5f) * AmbientShare;
    return Color{std::max(scattered.r, NightAmbientFloor.r), std::max(scattered.g, NightAmbientFloor.g),
                 std::max(scattered.b, NightAmbientFloor.b), 1.0f};
}

float SkyController::FogReach() const
{
    switch (weatherKind) {
    case WeatherFog: return 0.25f;
    case WeatherDust: return 0.4f;
    case WeatherStorm: return 0.5f;
    default: return cloudKind == CloudsOvercast ? 0.8f : 1.0f;
    }
}

float SkyController::LightThroughClouds() const
{
    float share = 1.0f;
    switch (cloudKind) {
    case CloudsScattered: share = 0.9f; break;
    case CloudsBroken: share = 0.7f; break;
    case CloudsOvercast: share = 0.45f; break;
    default: break;
    }
    switch (weatherKind) {
    case WeatherStorm: share *= 0.8f; break;
    case WeatherFog: share *= 0.7f; break;
    case WeatherDust: share *= 0.8f; break;
    default: break;
    }
    return share;
}

void SkyController::OnStart()
{
    if (sun) noonIntensity_ = sun->intensity;
    // The scene's fog is the clear day's; the weather draws it in from there.
    const RenderSettings& settings = RenderSettings::Current();
    sceneFogStart_ = settings.fogStart;
    sceneFogEnd_ = settings.fogEnd;
    sceneFogDensity_ = settings.fogDensity;
}

void SkyController::OnLateFrame()
{
    if (sun) LightTheSun(*sun);
    Camera* camera = Camera::Main();
    ApplyTo(RenderSettings::Current(), camera);
    if (camera) camera->backgroundColor = SampleSkyColor();
}

void SkyController::LightTheSun(Light& light) const
{
    const float elevation = SunElevation();
    const Vector3 towardSun = SunDirection();
    const bool day = elevation > 0.0f;
    // The moon stands opposite the sun.
    const Vector3 towardLight = day ? towardSun : -towardSun;
    const float up = SmoothStep(0.0f, RiseDegrees, std::fabs(elevation));
    if (day) {
        light.color = Color::Lerp(DuskSun, NoonSun, SmoothStep(0.0f, 35.0f, elevation));
        light.intensity = noonIntensity_ * up * LightThroughClouds();
    } else {
        light.color = Moonlight;
        light.intensity = MoonIntensity * up * LightThroughClouds();
    }
    light.transform().SetRotation(Quaternion::LookRotation(-towardLight));
}

void SkyController::ApplyTo(RenderSettings& settings, const Camera* mainCamera) const
{
    const Color horizon = SampleSkyColor();
    settings.skyHorizonColor = horizon;
    settings.skyZenithColor = ZenithColor();
    settings.ambientColor = AmbientColor();
    settings.sunDirection = SunDirection();
    // The sun's glow fades with it at the horizon and behind the clouds.
    const float elevation = SunElevation();
    const float glow = SmoothStep(-3.0f, 2.0f, elevation) * (1.0f - 0.8f * Greyness(cloudKind, weatherKind));
    settings.sunGlowColor = (Color::Lerp(DuskSun, NoonSun, SmoothStep(0.0f, 35.0f, elevation)) * glow).WithAlpha(1.0f);

    // Whether there is fog at all is the scene's and the quality's choice; the sky colours it and,
    // so that the far edge of the world melts into the sky, completes it by the far clip.
    settings.fogColor = horizon;
    const float farEnd = mainCamera ? std::min(sceneFogEnd_, mainCamera->farClip) : sceneFogEnd_;
    settings.fogEnd = farEnd * FogReach();
    settings.fogStart = std::min(sceneFogStart_, farEnd * 0.5f) * FogReach();
    settings.fogDensity = sceneFogDensity_ / FogReach();
}
