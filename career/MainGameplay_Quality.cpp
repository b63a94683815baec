#include "career/MainGameplay.h"

#include "career/Level.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "truck/CameraController.h"

#include <array>

namespace {

// Render layers of the kinds of world object the tiers draw to their own distances.
constexpr int FixedReachLayerA = 4;
constexpr int TrafficLayer = 11;
constexpr int BuildingsLayer = 14;
constexpr int StreetObjectsLayer = 15;
constexpr int VegetationLayer = 16;
constexpr int RoadsLayer = 17;
constexpr int FixedReachLayerB = 24; // remote trucks' tuning parts
constexpr int DecalsLayer = 27;
constexpr float FixedReach = 200.0f;

// The sky object stays this far inside the far clip, so it is never clipped away.
constexpr float SkyInsideFarClip = 80.0f;

// One row of the tier table, distances in metres.
struct QualityTier {
    float main, buildings, traffic, vegetation, streetObjects, decals, roads;
    bool fogOff;
    bool shadowsOff;
    bool settingsChooseShadowsAndSamples; // "shadowshigh" and "antialiasing" apply after the level
};

constexpr int LowestTier = -1;
constexpr std::array<QualityTier, 5> Tiers{{
    {300, 80, 80, 50, 100, 100, 150, true, true, false},
    {300, 120, 100, 80, 100, 100, 150, true, true, false},
    {500, 150, 120, 100, 100, 100, 180, false, true, false},
    {800, 220, 150, 125, 100, 100, 220, false, false, true},
    {1000, 250, 180, 150, 150, 100, 300, true, false, true},
}};

constexpr int HighEndSamples = 2;

const char* OnOff(bool on) { return on ? "on" : "off"; }

} // namespace

void MainGameplay::DeviceRange()
{
    const int tier = Level::GetDeviceRange();
    const int index = tier - LowestTier;
    if (index < 0 || index >= static_cast<int>(Tiers.size())) {
        Log::Warning("quality tier ", tier, " is outside -1 to 3: nothing applied");
        return;
    }
    const QualityTier& row = Tiers[static_cast<size_t>(index)];

    CameraCullDistances(row.main, row.buildings, row.traffic, row.vegetation, row.streetObjects, row.decals, row.roads);
    RenderSettings& settings = RenderSettings::Current();
    if (row.fogOff) settings.fog = false;
    Light* sun = sun_light ? sun_light->GetComponent<Light>() : nullptr;
    if (sun && row.shadowsOff) sun->shadows = ShadowMode::None;

    // The level resets the samples to its own, so the settings' choices come after it.
    QualitySettings::SetLevel(index, true);
    if (row.settingsChooseShadowsAndSamples) {
        if (sun && Level::GetShadowsHigh() == 1) sun->shadows = ShadowMode::Hard;
        QualitySettings::SetAntialiasingSamples(Level::GetAntialiasing() == 1 ? HighEndSamples : 0);
    }

    Log::Info("quality tier ", tier, ": far clip ", row.main, " m, quality level ", QualitySettings::Level(), ", fog ",
              OnOff(settings.fog), ", sun shadows ", OnOff(sun && sun->shadows == ShadowMode::Hard), ", antialiasing ",
              QualitySettings::AntialiasingSamples(), " samples");
}

void MainGameplay::CameraCullDistances(float d_main, float d_buildings, float d_traffic, float d_vegetation,
                                       float d_streetobjects, float d_decals, float d_roads)
{
    Camera* camera = main_camera ? main_camera->Owner().GetComponent<Camera>() : nullptr;
    if (camera) {
        camera->farClip = d_main;
        std::array<float, LayerCount> distances{}; // 0: drawn to the far clip
        distances[FixedReachLayerA] = FixedReach;
        distances[FixedReachLayerB] = FixedReach;
        distances[TrafficLayer] = d_traffic;
        distances[BuildingsLayer] = d_buildings;
        distances[StreetObjectsLayer] = d_streetobjects;
        distances[VegetationLayer] = d_vegetation;
        distances[RoadsLayer] = d_roads;
        distances[DecalsLayer] = d_decals;
        camera->layerCullDistances = distances;
    }
    if (sky_transform) sky_transform->transform().SetLocalScale(Vector3::one * (d_main - SkyInsideFarClip));
}
