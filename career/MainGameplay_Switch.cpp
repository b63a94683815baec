// Switching from one map scene to the next at a map edge: the screen fades to the loading
// picture, the old map goes, the new one comes, and the truck (with a coupled trailer) comes out
// at the new map's entry point with part of its speed.
#include "career/MainGameplay.h"

#include "career/Level.h"
#include "career/MainLoader.h"
#include "career/Map.h"
#include "career/MapNames.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/resources/ContentRoots.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scenes.h"
#include "platform/store/SettingsTransaction.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Widget.h"
#include "traffic/AI_Traffic.h"
#include "truck/TouchSteeringWheel.h"
#include "truck/Trailer.h"
#include "truck/Vehicle.h"
#include "truck/VehicleController.h"

#include <string>

namespace {

using Main = MainGameplay;

constexpr float CoverFadeInSeconds = 1;
constexpr float LabelFadeInSeconds = 0.2f;
constexpr float FadeOutSeconds = 0.5f;
constexpr float VolumeOutSeconds = 1;
constexpr float VolumeInSeconds = 0.5f;
constexpr int AdvertEverySwitches = 3;
constexpr int OnlinePlay = 1;
constexpr float OnlineArrivalSpeed = 50; // the reported speed online, in the player's unit
constexpr int SteeringWheelMode = 2;
constexpr float CityArrivalShare = 0.5f; // of the speed kept onto a city or off-road place
constexpr int DetailLayerOnSwitchTier = 2;

void SetActiveIfAny(SceneObject* object, bool active)
{
    if (object) object->SetActive(active);
}

ui::Widget* Cover(const Main& main) { return main.transition ? main.transition->GetComponent<ui::Widget>() : nullptr; }

std::string SceneOf(const std::string& mapId) { return "Maps/" + MapNames::GetMapName(mapId); }

// A map of the table whose scene the content holds.
bool HasScene(const std::string& mapId)
{
    const std::string path = MapNames::GetMapName(mapId);
    if (path.empty()) return false;
    const std::string scene = "Maps/" + path;
    return ContentRoots::IsSafeRelativePath(scene) && ContentRoots::Find("scenes/" + scene + ".json").has_value();
}

// The object tagged "Map" of one loaded scene: a map whose unload has not finished yet must not
// be taken for the new one.
SceneObject* MapObjectOf(const std::string& sceneName)
{
    Scene* scene = Scenes::Find(sceneName);
    if (!scene) return nullptr;
    SceneObject* found = nullptr;
    for (SceneObject* root : scene->RootObjects()) {
        root->VisitTree([&](SceneObject& object) {
            if (!found && object.tag == "Map") found = &object;
        });
    }
    return found;
}

void BindMap(Main& main, const std::string& sceneName)
{
    main.tempMap = MapObjectOf(sceneName);
    main.map = main.tempMap ? main.tempMap->GetComponent<Map>() : nullptr;
    if (!main.map) Log::Error("scene '", sceneName, "' has no object tagged \"Map\" with a Map; the truck stays where it is");
}

// The entry point the switch asked for; the map's start point when the map has no such entry.
SceneObject* ArrivalPoint(const Main& main)
{
    const Map& map = *main.map;
    const int entry = main.switchmap_spawnid;
    if (entry >= 0 && entry < static_cast<int>(map.enter_spawn_points.size()) && map.enter_spawn_points[entry])
        return map.enter_spawn_points[entry].Get();
    Log::Warning("map ", main.switchmap_mapid, " has no entry ", entry, "; the truck comes out at its start point");
    return map.init_spawn.Get();
}

void Still(RigidBody* body)
{
    if (!body) return;
    body->SetVelocity({});
    body->SetAngularVelocity({});
}

void Place(SceneObject& object, RigidBody* body, Vector3 position, Quaternion rotation)
{
    if (body) body->Teleport(position, rotation);
    else object.transform().SetPositionAndRotation(position, rotation);
}

// The truck at the arrival point, a coupled trailer at its hitch, both rolling on in the truck's
// new heading. A trailer still waiting at its company stays there with its job.
void PlaceRig(Main& main, const SceneObject& arrival)
{
    if (!main.tempVehicle) return;
    SceneObject& truck = *main.tempVehicle;
    RigidBody* truckBody = truck.GetComponent<RigidBody>();
    float kept = truckBody ? truckBody->Velocity().Magnitude() : 0.0f;
    if (MapNames::IsNumericMap(main.switchmap_mapid)) kept *= CityArrivalShare;

    const Vector3 euler = arrival.transform().EulerAngles();
    const Quaternion rotation = Quaternion::FromEuler(euler);
    Still(truckBody);
    Place(truck, truckBody, arrival.transform().Position(), rotation);

    Trailer* trailer = main.CoupledTrailer();
    RigidBody* trailerBody = trailer ? trailer->rigidbody.Get() : nullptr;
    if (trailer) {
        const Vector3 hitch = main.vehicle->trailer_attach ? main.vehicle->trailer_attach->transform().Position()
                                                            : truck.transform().Position();
        Still(trailerBody);
        Place(trailer->Owner(), trailerBody, hitch, rotation);
    }

    if (Level::multiplayer == OnlinePlay) {
        if (main.vController) main.vController->vehicleSpeed = OnlineArrivalSpeed;
        return;
    }
    const Vector3 velocity = truck.transform().Forward() * kept;
    if (truckBody) truckBody->SetVelocity(velocity);
    if (trailerBody) trailerBody->SetVelocity(velocity);
}

void ReplaceTraffic(Main& main)
{
    if (!main.traffic_scripts.empty() && main.traffic_scripts.front()) main.traffic_scripts.front()->KillAllCars();
    for (const Ref<AI_Traffic>& spawner : main.traffic_scripts) {
        if (spawner) Destroy(spawner.Get());
    }
    main.traffic_scripts.clear();
}

// The map id reaches the store only together with a pose on that map: in single player in one
// group with the drive's save, so that a kill halfway leaves the old map with the old pose.
void StoreArrival(Main& main)
{
    if (Level::multiplayer != 0) {
        Level::SetMap(main.switchmap_mapid);
        return;
    }
    SettingsTransaction arrival(StoredSettings::Current());
    Level::SetMap(main.switchmap_mapid);
    main.SaveGame();
    if (!arrival.Commit()) Log::Error("the switch to map ", main.switchmap_mapid, " was not stored; the saved drive stays as it was");
}

// The wheel stops with the switch and goes with the loading text's fade.
Task HideAfter(Ref<SceneObject> object, float seconds)
{
    co_await Seconds{seconds};
    if (object) object->SetActive(false);
}

void FadeBack(Main& main)
{
    // The single-player pause keeps the world still until it ends.
    Clock::SetScale(Main::paused && Level::multiplayer == 0 ? 0.0f : 1.0f);
    if (ui::Widget* cover = Cover(main)) main.StartTask(main.FadeOuter(cover, FadeOutSeconds));
    if (main.loading_label) main.StartTask(main.FadeOuter(main.loading_label, FadeOutSeconds));
    main.spinn_wheel = false;
    main.StartTask(HideAfter(main.spinningwheel, FadeOutSeconds));
    main.StartTask(main.VolumeFader(true, VolumeInSeconds));
    if (Level::GetDrivingMode() == SteeringWheelMode && main.steering_wheel) main.steering_wheel->visible = true;
    main.switchmap_running = false;
}

} // namespace

void MainGameplay::BeginSwitchMap(const std::string& mapId, int enterSpawnId)
{
    // Every collider of the rig may touch the zone; one switch at a time.
    if (switching_map || switchmap_running) return;
    if (!HasScene(mapId)) {
        Log::Warning("switch zone to map '", mapId, "' ignored: no such map scene");
        return;
    }
    if (vehicle) vehicle->CruiseControl(false);
    // Hidden, not switched off: a switched-off wheel would keep a held finger's flag for good.
    if (steering_wheel) steering_wheel->visible = false;
    switchmap_mapid = mapId;
    switchmap_spawnid = enterSpawnId;

    SetActiveIfAny(transition.Get(), true);
    if (loading_label) {
        loading_label->Owner().SetActive(true);
        StartTask(FadeIn(loading_label, LabelFadeInSeconds));
    }
    if (ui::Widget* cover = Cover(*this)) StartTask(FadeIn(cover, CoverFadeInSeconds));
    // The wheel is shown with the loading text, turning until the switch ends.
    SetActiveIfAny(spinningwheel.Get(), true);
    spinn_wheel = true;
    StartTask(SpinnWheel());
    switchmap_last_update = Clock::Time();
    switching_map = true;
    StartTask(VolumeFader(false, VolumeOutSeconds));
    ++total_maps_switch;
}

Task MainGameplay::SwitchMap()
{
    switchmap_running = true;
    if (total_maps_switch != 0 && total_maps_switch % AdvertEverySwitches == 0) {
        interstitial_last_update = Clock::Time();
        Level::showads = 1;
    }
    // Online play goes on around the player; alone, the world waits for the map.
    Clock::SetScale(Level::multiplayer == OnlinePlay ? 1.0f : 0.0f);
    if (!HasScene(switchmap_mapid)) {
        Log::Warning("no map scene for map '", switchmap_mapid, "'; the truck drives on where it is");
        FadeBack(*this);
        co_return;
    }
    const std::string oldScene = SceneOf(Level::GetMap());
    UnloadOldScenes();
    // The new map's placeholders find their templates as soon as its scenes are there.
    MainLoader* loader = MainLoader::Find();
    const std::string listedBefore = loader ? loader->ListedMap() : std::string();
    if (loader) loader->LoadLists(switchmap_mapid);

    const std::string scene = SceneOf(switchmap_mapid);
    const auto load = Scenes::LoadAsync(scene, LoadSceneMode::Additive);
    co_await load;
    if (load->Failed()) {
        // A broken map file: the old map comes back and the truck stays on it.
        Log::Error("map ", switchmap_mapid, " could not be loaded; back to ", oldScene);
        if (loader) loader->LoadLists(listedBefore);
        co_await Scenes::LoadAsync(oldScene, LoadSceneMode::Additive);
        BindMap(*this, oldScene);
        // The routes came back as new objects: the spawners follow them.
        ReplaceTraffic(*this);
        StartTraffic(Level::GetMap());
        FadeBack(*this);
        co_return;
    }
    if (Level::GetDeviceRange() >= DetailLayerOnSwitchTier) co_await Scenes::LoadAsync(scene + "_A", LoadSceneMode::Additive);

    BindMap(*this, scene);
    if (map) {
        if (const SceneObject* arrival = ArrivalPoint(*this)) PlaceRig(*this, *arrival);
    }
    ReplaceTraffic(*this);
    LoadCityThings(switchmap_mapid);
    StartTraffic(switchmap_mapid);
    StoreArrival(*this);
    FadeBack(*this);
    Log::Info("switched to map ", switchmap_mapid, " at entry ", switchmap_spawnid);
}

void MainGameplay::UnloadOldScenes()
{
    const Scene* kept = Engine::Current().KeptSceneIfAny();
    for (Scene* scene : Scenes::Loaded()) {
        if (scene == kept || scene->Name() == "Gameplay" || scene->Name() == "Showroom") continue;
        Scenes::Unload(scene->Name());
    }
    Resources::ReleaseUnused();
}
