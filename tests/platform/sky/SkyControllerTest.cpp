/*
 * Checks how SkyController turns an hour and a weather into a sky colour, a sun direction and the
 * light of the scene. SkyControllerTest asks the controller directly and runs no frame.
 * SkyLightingTest adds a sun light and a main camera, runs a frame for each setting and reads what
 * the controller wrote to them and to RenderSettings. Colours are mostly compared with limits or
 * with a clear noon, so they can be tuned a little without breaking the tests.
 */
#include "platform/sky/SkyController.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The weights add up to 1, so white gives 1, while pure blue gives only 0.11.
float Luminance(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
// The gap between the strongest and the weakest channel: grey gives 0, and (0.4, 0.6, 0.9) gives
// 0.5. It is not divided by the brightness, so darkening a colour lowers it too.
float Saturation(Color c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

class SkyControllerTest : public ::testing::Test {
protected:
    Engine engine;
    // The engine is declared above, so it already exists when this creates its object.
    SkyController& sky = SceneObject::Create("Sky").AddComponent<SkyController>();

    // Sets both the hour and the weather, so a call with an hour alone goes back to few clouds and
    // clear weather, whatever the call before it chose.
    Color SkyAt(float hour, int clouds = SkyController::CloudsFew, int weather = SkyController::WeatherClear)
    {
        sky.SetHour(hour);
        sky.SetWeather(clouds, weather);
        return sky.SampleSkyColor();
    }
};

TEST_F(SkyControllerTest, HourWrapsIntoOneDay)
{
    // Whole days are added or taken away: 26 - 24 is 2, -1 + 24 is 23, and 24 itself becomes 0.
    const std::pair<float, float> cases[] = {{12, 12}, {0, 0}, {26, 2}, {24, 0}, {-1, 23}};
    for (auto [given, expected] : cases) {
        sky.SetHour(given);
        EXPECT_FLOAT_EQ(sky.hour, expected) << "hour " << given;
    }
}

TEST_F(SkyControllerTest, TheSkysColourByHourAndWeather)
{
    const Color noon = SkyAt(12);
    EXPECT_GT(noon.b, noon.r + 0.2f) << "a clear noon is blue";
    EXPECT_GT(Luminance(noon), 0.6f) << "and bright";

    for (float hour : {0.0f, 2.5f, 23.0f}) {
        const Color night = SkyAt(hour);
        EXPECT_LT(Luminance(night), 0.08f) << "night at " << hour << " is dark";
        EXPECT_GT(night.b, night.r) << "dark blue at " << hour;
    }

    const Color dusk = SkyAt(17.6f);
    EXPECT_GT(dusk.r, dusk.b) << "a low sun warms the horizon";
    EXPECT_LT(Luminance(dusk), Luminance(noon));

    // The weather ids' kinds: rain is overcast with a storm, fog scattered clouds with fog.
    const Color rain = SkyAt(12, SkyController::CloudsOvercast, SkyController::WeatherStorm);
    EXPECT_LT(Saturation(rain), Saturation(noon) * 0.5f) << "rain is greyer";
    EXPECT_LT(Luminance(rain), Luminance(noon)) << "and darker";
    const Color fog = SkyAt(12, SkyController::CloudsScattered, SkyController::WeatherFog);
    EXPECT_LT(Saturation(fog), Saturation(noon) * 0.5f) << "fog is greyer";
}

TEST_F(SkyControllerTest, TheSunRisesInTheEastStandsHighAtNoonAndIsBelowTheHorizonAtNight)
{
    sky.SetHour(12);
    // The direction points towards the sun: y is up, positive x is east and negative z is south.
    EXPECT_GT(sky.SunDirection().y, 0.8f);
    EXPECT_LT(sky.SunDirection().z, 0) << "the noon sun is in the south";
    EXPECT_TRUE(sky.IsDay());
    sky.SetHour(7);
    EXPECT_GT(sky.SunDirection().x, 0.5f) << "morning in the east";
    EXPECT_GT(sky.SunDirection().y, 0);
    sky.SetHour(17);
    EXPECT_LT(sky.SunDirection().x, -0.5f) << "evening in the west";
    for (float hour : {0.0f, 3.0f, 20.0f, 23.5f}) {
        sky.SetHour(hour);
        EXPECT_LT(sky.SunDirection().y, 0) << "hour " << hour;
        EXPECT_TRUE(sky.IsNight()) << "hour " << hour;
    }
    sky.SetHour(0);
    // Midnight mirrors noon, with the sun as far below the horizon as it stood above it.
    EXPECT_NEAR(sky.SunElevation(), -SkyController::NoonElevation, 1e-3f);
}

// The late frame turns the sun light, sets the look of the world and the main camera's background.
class SkyLightingTest : public SkyControllerTest {
protected:
    void SetUp() override
    {
        SceneObject& sunObject = SceneObject::Create("Sun");
        sun = &sunObject.AddComponent<Light>();
        sun->intensity = 1.1f;
        sun->shadows = ShadowMode::Hard;
        sky.sun = sun;
        SceneObject& cameraObject = SceneObject::Create("Main Camera");
        // The controller is handed the sun but not this camera; the tag is what marks it as the
        // main one.
        cameraObject.tag = "MainCamera";
        camera = &cameraObject.AddComponent<Camera>();
        camera->farClip = 600;
        RenderSettings& settings = RenderSettings::Current();
        settings.fog = true;
        settings.fogStart = 100;
        // Lies beyond the far clip of 600, so the later check that the fog ends by the far clip
        // passes only if the controller pulls it in.
        settings.fogEnd = 1000;
    }

    // One frame at the hour and weather.
    void Show(float hour, int clouds = SkyController::CloudsFew, int weather = SkyController::WeatherClear)
    {
        sky.SetHour(hour);
        sky.SetWeather(clouds, weather);
        engine.RunFrame();
    }

    Light* sun = nullptr;
    Camera* camera = nullptr;
};

TEST_F(SkyLightingTest, TheSunShinesDownFromHighAtNoonAndAWeakBluishMoonAtNight)
{
    Show(12);
    // The light shines along its forward axis, away from the sun, so a high sun gives a y close to
    // -1.
    EXPECT_LT(sun->transform().Forward().y, -0.8f);
    EXPECT_FLOAT_EQ(sun->intensity, 1.1f) << "the scene's intensity is the clear noon sun's";
    // Copied, because the next frame writes new values into the same settings.
    const Color noonAmbient = RenderSettings::Current().ambientColor;

    Show(17.6f);
    EXPECT_LT(sun->transform().Forward().y, 0) << "still above the horizon";
    EXPECT_GT(sun->color.r, sun->color.b + 0.3f) << "low and warm";
    EXPECT_LT(sun->intensity, 1.1f);

    Show(0);
    // The sun itself is below the horizon now. A light that simply followed it would point
    // upwards, so the one light has to be turned to serve as the moon.
    EXPECT_LT(sun->transform().Forward().y, -0.5f) << "the moon shines down, never up from under the ground";
    EXPECT_GT(sun->color.b, sun->color.r);
    EXPECT_LT(sun->intensity, 0.3f);
    const Color nightAmbient = RenderSettings::Current().ambientColor;
    EXPECT_LT(Luminance(nightAmbient), Luminance(noonAmbient) * 0.5f);
    EXPECT_GT(Luminance(nightAmbient), 0.0f) << "never black";

    Show(12, SkyController::CloudsOvercast, SkyController::WeatherStorm);
    EXPECT_LT(sun->intensity, 0.6f) << "clouds hold the sun back";
}

TEST_F(SkyLightingTest, TheCameraFogAndSkyTakeTheSkysColours)
{
    Show(12);
    const RenderSettings& settings = RenderSettings::Current();
    // The background, the fog and the sky's horizon share one colour, so distant things fade into
    // the sky without a visible edge.
    EXPECT_EQ(camera->backgroundColor, sky.SampleSkyColor());
    EXPECT_EQ(settings.fogColor, sky.SampleSkyColor());
    EXPECT_EQ(settings.skyHorizonColor, sky.SampleSkyColor());
    EXPECT_EQ(settings.skyZenithColor, sky.ZenithColor());
    EXPECT_GT(settings.sunDirection.y, 0.8f);
    EXPECT_GT(Luminance(settings.sunGlowColor), 0.5f);
    // The far edge of the world melts into the sky: the fog is full by the far clip.
    EXPECT_LE(settings.fogEnd, camera->farClip);
    EXPECT_TRUE(settings.fog);
    // A copy is needed, since settings refers to the live values and the next frame changes them.
    // It is at most 600 here, so the foggy end must come below 300.
    const float clearEnd = settings.fogEnd;

    Show(12, SkyController::CloudsScattered, SkyController::WeatherFog);
    EXPECT_LT(settings.fogEnd, clearEnd * 0.5f) << "fog closes in";
    Show(0);
    EXPECT_EQ(Luminance(settings.sunGlowColor), 0.0f) << "no sun in the night sky";
}

TEST_F(SkyLightingTest, TheFogStaysOffWhenTheSceneOrTheQualityTurnsItOff)
{
    // Switched off after SetUp turned it on, and then shown in foggy weather, when the controller
    // has the most reason to turn it on again.
    RenderSettings::Current().fog = false;
    Show(12, SkyController::CloudsScattered, SkyController::WeatherFog);
    EXPECT_FALSE(RenderSettings::Current().fog);
}

} // namespace
