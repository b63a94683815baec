/*
 * Starts a drive. OnCreate publishes the gameplay switches and starts Init, a task that loads the
 * map scenes, finds the map, spawns the truck and its garage copy, and sets up sky, weather and
 * traffic. Init then calls Init2, which settles input, panels and buttons and raises go at its
 * end. The order matters: the map's objects can be looked up only once its scene has loaded, and
 * the garage copy moves into a scene requested shortly before. OnStart stands outside this chain
 * and does not wait for it.
 */
#include "career/MainGameplay.h"

#include "career/City.h"
#include "career/FlyPanel.h"
#include "career/GameplayData.h"
#include "career/GameplayDataManager.h"
#include "career/Job.h"
#include "career/JobsData.h"
#include "career/Level.h"
#include "career/Map.h"
#include "career/MapNames.h"
#include "career/Minimap.h"
#include "career/UIJob.h"
#include "menus/MusicPlayer.h"
#include "menus/PauseMenu.h"
#include "menus/ShowroomVehicle.h"
#include "multiplayer/Gameplay_GPGS.h"
#include "multiplayer/Multiplayer_Gameplay.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/scene/Scenes.h"
#include "platform/sky/SkyController.h"
#include "platform/ui/Label.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/ui/Picture.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextList.h"
#include "truck/TouchSteeringWheel.h"
#include "traffic/AI_Traffic.h"
#include "truck/CBRadio.h"
#include "truck/CameraController.h"
#include "truck/GamepadButtons.h"
#include "truck/InputController.h"
#include "truck/Vehicle.h"
#include "truck/VehicleController.h"

// The start-up code below tests the references it uses from this list before calling through them,
// so a scene that leaves one unset still starts. Keep that habit when adding a field.
REGISTER_COMPONENT(MainGameplay,
                   // drive loop and HUD
                   FIELD(val_money), FIELD(val_hour), FIELD(val_speed), FIELD(val_gear), FIELD(rpm_needle),
                   FIELD(fuel_needle), FIELD(sprite_fatigue), FIELD(sprite_damage_truck), FIELD(sprite_damage_trailer),
                   FIELD(yawning), FIELD(yawn_sound), FIELD(btn_start_stop), FIELD(headlights_off),
                   FIELD(headlights_low), FIELD(headlights_high), FIELD(gear_drive_on), FIELD(gear_drive_off),
                   FIELD(gear_reverse_on), FIELD(gear_reverse_off), FIELD(automatic_gearbox), FIELD(manual_gearbox),
                   FIELD(btn_steer_left), FIELD(btn_steer_right), FIELD(blink_left), FIELD(blink_right),
                   FIELD(hazards), FIELD(color_green), FIELD(color_red), FIELD(color_white), FIELD(steering_wheel), FIELD(timerBar),
                   FIELD(damageBar), FIELD(loading_label), FIELD(sleeping_label), FIELD(spinningwheel),
                   FIELD(pause_map_truck), FIELD(sun_light), FIELD(fx_rain), FIELD(rain_system), FIELD(rain_sound),

                   // HUD controls
                   FIELD(cb_radio), FIELD(musicplayer), FIELD(photomode), FIELD(screenshot_texture),
                   FIELD(btn_take_screenshot),

                   // camera modes
                   FIELD(val_curr_camera),

                   // job board
                   FIELD(ui_jobs), FIELD(easyJobs), FIELD(mediumJobs), FIELD(hardJobs), FIELD(timedJobs),
                   FIELD(explosiveJobs), FIELD(specialJobs), FIELD(current_company_id), FIELD(specialJob1Background),
                   FIELD(specialJob2Background), FIELD(specialJob3Background), FIELD(specialJob1Take),
                   FIELD(specialJob2Take), FIELD(specialJob3Take), FIELD(jobs), FIELD(ui_job), FIELD(container_jobs),

                   // job life cycle
                   FIELD(failed_job), FIELD(retry_job), FIELD(point_load), FIELD(current_point_load), FIELD(point_unload),
                   FIELD(current_point_unload), FIELD(val_destination), FIELD(val_job), FIELD(val_reward),
                   FIELD(jobdone_distance), FIELD(jobdone_reward), FIELD(jobdone_basexp), FIELD(jobdone_nodamage),
                   FIELD(jobdone_parking), FIELD(jobdone_totalxp), FIELD(jobdone_totalxp_all), FIELD(jobdone_current_level),
                   FIELD(jobdone_next_level), FIELD(jobdone_level_slider), FIELD(jobdone_sound),
                   FIELD(val_currentmonth_income), FIELD(val_currentmonth_expenses), FIELD(val_currentmonth_profit),
                   FIELD(val_prevmonth_income), FIELD(val_prevmonth_expenses), FIELD(val_prevmonth_profit),
                   FIELD(val_summary),

                   // service points and weather
                   FIELD(weather_script), FIELD(val_refill_cost), FIELD(fuel_needed), FIELD(val_repair_cost),
                   FIELD(fuel_refill_audio), FIELD(repair_audio), FIELD(refill_cost), FIELD(repair_cost),

                   // saving and truck change

                   // pause and photo mode
                   FIELD(Panel_Pause), FIELD(screenshot_border),

                   // start-up
                   FIELD(coins_sound),
                   FIELD(gameplayData), FIELD(cities), FIELD(point_warehouse), FIELD(SpawnGarage),
                   FIELD(GarageCam), FIELD(main_camera), FIELD(minimap), FIELD(pause_menu), FIELD(gamepadButtons), FIELD(multiplayer_gpgs),
                   FIELD(multiplayer_gameplay), FIELD(chat_textarea), FIELD(chat_input),
                   FIELD(sky_script), FIELD(sky_transform), FIELD(skidmarks), FIELD(transition), FIELD(debugNameText),
                   FIELD(speed_unit_label), FIELD(timer_label), FIELD(timer), FIELD(damage_panel),
                   FIELD(camera_shutter), FIELD(pause_theme_song), FIELD(btn_cb_radio), FIELD(btn_change_truck),
                   FIELD(btn_upgrade_truck), FIELD(btn_cancel_job),
                   FIELD(Panel_Dashboard), FIELD(Panel_Left), FIELD(Panel_Right), FIELD(Panel_DrivingMode),
                   FIELD(Panel_ControllerMapping), FIELD(Panel_Tutorial_0), FIELD(Panel_Tutorial_1), FIELD(Panel_Fuel_0),
                   FIELD(Panel_Fuel_1), FIELD(Panel_Fuel_Wait), FIELD(Panel_Service_0), FIELD(Panel_Service_1),
                   FIELD(Panel_Service_Wait), FIELD(Panel_Sleep_0), FIELD(Panel_Sleep_1), FIELD(Panel_Police_0),
                   FIELD(Panel_Radar), FIELD(Panel_CrashPopup), FIELD(Panel_OutOfFuel), FIELD(Panel_Warehouse_0),
                   FIELD(Panel_Warehouse_1), FIELD(Panel_NeedAxis), FIELD(Panel_AutoPark), FIELD(Panel_JobDone),
                   FIELD(Panel_TimedJobFail), FIELD(Panel_ExplosiveJobFail), FIELD(Panel_MonthlyReport),
                   FIELD(Panel_GetMoney), FIELD(Panel_WatchRewarded), FIELD(Panel_Multiplayer), FIELD(Panel_PhotoMode))

namespace {

// Lets callers switch optional scene objects without a test of their own; an unset reference is
// skipped.
void SetActiveIfAny(const Ref<SceneObject>& object, bool active)
{
    if (object) object->SetActive(active);
}

} // namespace

MainGameplay::MainGameplay() = default;
MainGameplay::~MainGameplay() = default;

void MainGameplay::OnCreate()
{
    // Published before Init is started, so that whatever the start-up calls already finds the
    // switches in place.
    GameplayDataManager::gameplayData = gameplayData;
    StartTask(Init());
}

void MainGameplay::OnStart()
{
    DoAchievements();
    // The object is remembered before it is switched off, so it can be switched on again without
    // another search by name.
    GarageLight = SceneObject::Find("Garage_Light");
    SetActiveIfAny(GarageLight, false);
}

Task MainGameplay::Init()
{
    paused = false;
    // Set before the first wait, so the silence already covers the loading of the maps.
    AudioListener::SetVolume(0);

    const std::string mapId = Level::GetMap(); // "mpmap" in any online mode
    const std::string mapName = MapNames::GetMapName(mapId);
    if (mapName.empty()) {
        // An integer id outside the table names no scene: nothing to load, and no city to index.
        Log::Warning("map id '", mapId, "' is not a map of the game; the drive starts without a map");
    } else {
        // Awaited because the search for the "Map" tag below needs the scene's objects. Additive
        // loading keeps this controller's own scene alive; Single would replace it.
        co_await Scenes::LoadAsync("Maps/" + mapName, LoadSceneMode::Additive);
        // The detail layer only from tier 1; the start-up waits for it behind the transition.
        if (Level::GetDeviceRange() >= 1) co_await Scenes::LoadAsync("Maps/" + mapName + "_A", LoadSceneMode::Additive);
    }

    // With no map scene, or no object carrying the tag, tempMap, map and spawnPos all end up null,
    // and the steps that follow have to cope with that. Init itself waits for nothing more from
    // here on.
    tempMap = SceneObject::FindWithTag("Map");
    map = tempMap ? tempMap->GetComponent<Map>() : nullptr;
    LoadCityThings();
    spawnPos = map ? map->init_spawn : nullptr;

    // Read once, so the driven truck, the garage copy and the debug text agree on the same id.
    const int truckId = Level::GetVehicle();
    SpawnTruck(truckId);
    LinkTruck();
    SpawnGarageCopy(truckId);

    // Restores the saved hour; a store without one gives 12.0, so a new game starts at noon.
    if (sky_script) sky_script->SetHour(Level::GetGameTime());
    Weather();
    StartTraffic(mapId);

    // Exempt from the listener's pause, so the shutter can still sound while the rest of the audio
    // is paused. Init2 does the same for the pause music.
    if (camera_shutter) camera_shutter->ignoreListenerPause = true;
    // The request has to come before Init2, whose move of the garage copy relies on this load
    // being under way. Awaiting it would hold up the start of the drive for a scene the drive does
    // not need yet.
    Scenes::LoadAsync("Showroom", LoadSceneMode::Additive); // not awaited
    SetActiveIfAny(transition, true);
    DeviceRange();
    if (debugNameText) debugNameText->text = DebugTruckName(truckId);
    Init2();
}

// Runs as the last step of Init, when the truck and the garage copy have been through their
// spawning. It is an ordinary function, not a task, so it cannot wait for anything itself.
void MainGameplay::Init2()
{
    // The "Showroom" load started this frame; the move is held until that scene is there.
    if (garageCopy_) Scenes::MoveObjectToScene(*garageCopy_, "Showroom");
    // The skid marks go to the truck's vehicle-physics body once the truck drives on it.
    Clock::SetScale(1);
    // Only a stored 1 means miles; the default 0 and any other value show kilometres.
    if (speed_unit_label) speed_unit_label->text = Level::GetSpeed() == 1 ? "MPH" : "KM/H";
    // Wall-clock time, which runs on whatever the game clock's scale is; initial_last_update below
    // is taken from the game clock instead.
    start_game_time = std::chrono::system_clock::now();

    // Checked once per start. The result must be settled before the steering choice further down,
    // which reads controller_connected.
    if (Input::JoystickNames().empty()) {
        controller_connected = false;
    } else {
        controller_connected = true;
        // With a controller the main panels give way to the mapping panel, and the driving-mode
        // question below is skipped.
        HideMainPanels(true);
        if (Panel_ControllerMapping) Panel_ControllerMapping->Show(false);
        if (gamepadButtons) gamepadButtons->SetActiveBtn(0);
    }

    // Single player loses the radio button, and room play loses the radio and both truck buttons.
    // Mode 1, online play, matches neither branch, so these three buttons stay as the scene has
    // them.
    if (Level::multiplayer == 0) {
        SetActiveIfAny(btn_cb_radio, false);
    } else if (Level::multiplayer == 2) {
        SetActiveIfAny(btn_change_truck, false);
        SetActiveIfAny(btn_upgrade_truck, false);
        SetActiveIfAny(btn_cb_radio, false);
    }
    SetActiveIfAny(btn_cancel_job, false);
    // Hidden only: the wheel keeps taking touches, as it does in every driving mode.
    if (steering_wheel) steering_wheel->visible = false;

    // A nonzero "drivingpopup" or a connected controller applies the steering straight away.
    // Otherwise, as on a first drive by touch where the key still has its default 0, the player is
    // shown the choice and SetGUISteering is not called here.
    if (Level::GetSetDrivingPopup() != 0 || controller_connected) {
        SetGUISteering();
    } else {
        HideMainPanels(false);
        if (Panel_DrivingMode) Panel_DrivingMode->Show(false);
    }

    // Read before go is raised, so orange holds the colour the label starts with and not one given
    // to it during the drive.
    if (timer_label) orange = timer_label->color;
    if (pause_theme_song) pause_theme_song->ignoreListenerPause = true;
    AutoGearSwitch(1);
    InputController::RestartPressed();

    // Taken at the end of the start-up, so the time spent loading maps does not count in a span
    // measured from here.
    initial_last_update = Clock::Time();
    fade_to_transparent = true;
    // Raised after the set-up steps above, so code that tests go can take them as done. A new
    // start-up step belongs before this line.
    go = true;
    Log::Info("drive started on map ", Level::GetMap());
}

// Pads ids below ten to two digits: 7 gives "TRUCK07" and 12 gives "TRUCK12".
std::string MainGameplay::DebugTruckName(int truckId)
{
    return (truckId < 10 ? "TRUCK0" : "TRUCK") + std::to_string(truckId);
}

// Chooses by the form of the map id, not by the map's size: a numeric id gives 120 and 250, any
// other id 200 and 400. In both pairs the first distance is the smaller one.
std::pair<float, float> MainGameplay::TrafficDistances(const std::string& mapId)
{
    // Both arms of the conditional must deduce the same pair type, so keep the f suffix on all
    // four numbers; mixing in a double pair would not compile.
    return MapNames::IsNumericMap(mapId) ? std::pair{120.0f, 250.0f} : std::pair{200.0f, 400.0f};
}
