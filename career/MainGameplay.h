#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class AI_Traffic;
class AudioSource;
class CameraController;
class City;
class GameplayData;
class FlyPanel;
class Gameplay_GPGS;
class Job;
class Map;
class Minimap;
class PauseMenu;
class SceneObject;
class ShowroomVehicle;
class SkyController;
class Vehicle;
class VehicleController;
namespace ui {
class Label;
}

// The one controller of the scene "Gameplay". Here: bringing a drive up (the step-wise start-up,
// the map and its warehouses, the truck for the current mode, the garage copy, sky, traffic) up to
// the moment the drive runs (`go`). Everything the drive does afterwards hangs off the same object.
class MainGameplay : public Component {
public:
    // Set in the scene.
    Ref<GameplayData> gameplayData;
    std::vector<Ref<City>> cities;          // indexed by city id: one per numeric map, 0..25
    Ref<SceneObject> point_warehouse;       // the warehouse marker template
    Ref<SceneObject> SpawnGarage;           // where the garage copy stands
    Ref<SceneObject> GarageCam;
    Ref<CameraController> main_camera;
    Ref<Minimap> minimap;
    Ref<PauseMenu> pause_menu;
    Ref<Gameplay_GPGS> multiplayer_gpgs;
    Ref<SkyController> sky_script;
    Ref<SceneObject> skidmarks;             // skid-mark template of the vehicle physics, or none
    Ref<SceneObject> transition;            // the full-screen fade hiding the start
    Ref<ui::Label> debugNameText;
    Ref<ui::Label> speed_unit_label;
    Ref<ui::Label> timer_label;             // the job timer's text
    Ref<SceneObject> timer;                 // the job timer's panel
    Ref<SceneObject> damage_panel;          // the explosive cargo's health bar
    Ref<AudioSource> camera_shutter;
    Ref<AudioSource> pause_theme_song;
    Ref<SceneObject> btn_cb_radio;
    Ref<SceneObject> btn_change_truck;
    Ref<SceneObject> btn_upgrade_truck;
    Ref<SceneObject> btn_cancel_job;
    Ref<SceneObject> touch_steering_wheel;

    // The drive's notification and dialog panels.
    Ref<FlyPanel> Panel_Dashboard, Panel_Left, Panel_Right;
    Ref<FlyPanel> Panel_DrivingMode, Panel_ControllerMapping, Panel_Tutorial_0, Panel_Tutorial_1;
    Ref<FlyPanel> Panel_Fuel_0, Panel_Fuel_1, Panel_Fuel_Wait, Panel_Service_0, Panel_Service_1, Panel_Service_Wait;
    Ref<FlyPanel> Panel_Sleep_0, Panel_Sleep_1, Panel_Police_0, Panel_Radar, Panel_CrashPopup, Panel_OutOfFuel;
    Ref<FlyPanel> Panel_Warehouse_0, Panel_Warehouse_1, Panel_NeedAxis, Panel_AutoPark, Panel_JobDone;
    Ref<FlyPanel> Panel_TimedJobFail, Panel_ExplosiveJobFail, Panel_MonthlyReport;
    Ref<FlyPanel> Panel_GetMoney, Panel_WatchRewarded, Panel_Multiplayer, Panel_PhotoMode;

    // Set while the drive comes up.
    Ref<Map> map;
    Ref<SceneObject> tempMap;
    Ref<SceneObject> spawnPos;
    Ref<SceneObject> tempVehicle;
    Ref<Vehicle> vehicle;
    Ref<VehicleController> vController;
    Ref<Job> current_job;
    Ref<SceneObject> spawned_trailer;
    std::vector<Ref<SceneObject>> points_warehouse;
    Ref<ShowroomVehicle> showroom_vehicle;
    Ref<SceneObject> GarageLight;
    std::vector<Ref<AI_Traffic>> traffic_scripts;

    bool go = false; // the drive runs; the late step, HUD buttons and room sends wait for it
    std::chrono::system_clock::time_point start_game_time;
    float initial_last_update = 0;
    bool fade_to_transparent = false;
    bool engine_on = false;
    int init_fatigue = 2000;
    int fatigue_seconds = 2000;
    int fatigue_percent = 100;
    bool hide_transition_init = true;
    Color green = Color::green;
    Color white = Color::white;
    Color red = Color::red;
    Color orange = Color::white; // the job-timer label's own colour, taken by Init2

    // The running job's timer and the explosive cargo's health.
    bool isTimerRunning = false;
    float timeLeft = 0;
    bool explosive_cargo = false;
    float cargo_damage = 100;

    static inline bool paused = false;
    static inline bool controller_connected = false;
    static inline bool jobspanel_on = false;

    // The drive's running state: set by the HUD, the truck, the service points and the map switch,
    // aged and cleared by the late step. Stamps are frame-clock seconds.
    bool pressed_blink = false;
    bool pressed_ehz = false;
    bool manual_transmission = false;
    bool gear_reverse = false;
    bool ignited_engine = false;
    float engine_last_update = 0;
    int current_point_id = 0; // 0 none, 1 fuel, 2 service, 3 sleep, 4 warehouse
    float last_update_fatigue = 0;
    float last_update_damage = 0;
    bool radar_msg_on = false;
    float last_update_radar = 0;
    bool crashpanel_on = false;
    float last_update_crashpanel = 0;
    bool police_checking = false;
    float last_update_police = 0;
    bool refilling = false;
    bool repairing = false;
    bool sleeping = false;
    bool sky_updated = false;
    float last_update_timer = 0;
    int weather = 0;
    bool isRaining = false;
    float last_update_random_weather = 0;
    float last_update_rearcams_color = 0;
    float last_update_levelup = 0;
    bool switching_map = false;
    float switchmap_last_update = 0;
    bool doneOnce = false;
    float interstitial_last_update = 0;
    bool spinn_wheel = false;
    int retries = 0;                 // job retries of this drive
    double total_played_seconds = 0;

    // --- drive loop and HUD: scene links

    // --- HUD controls

    // --- job board

    // --- job life cycle

    // --- saving and truck change

    MainGameplay();
    ~MainGameplay() override;

    void OnCreate() override;
    void OnStart() override;

    Task Init();
    void Init2();
    // (Re)builds the warehouse markers and the jobs of the current map.
    void LoadCityThings();

    void InitJobTimer();
    void InitCargoDamage();
    bool IsTimedCargo() const;
    bool IsExplosiveCargo() const;
    // Straight-line distance from the truck in game kilometres.
    float GetDistanceToPoint(const SceneObject& point) const;
    // Applies the stored weather to the sky at drive start.
    void Weather();
    void DeviceRange();
    void DoAchievements();

    // Drive loop, controls and HUD (MainGameplay_Drive.cpp).
    void TurnSignals(int dir);
    void HeadlightsPhase(int phase);
    void StartStopEngine(bool start);
    void AutoGearSwitch(int direction);
    void HideMainPanels(bool on);
    void SetGUISteering();
    void HidePoints();
    void DrivingModeSet();
    void LoadSteeringWheelTexture();
    static Color HexToColor(const std::string& hex);

    // --- drive loop operations

    // Job board (MainGameplay_JobBoard.cpp): stage 0 is the prompt at a company's warehouse,
    // stage 1 the board itself.
    void PointWarehouse(int stage, int companyId);

    // --- job board operations

    // Job life cycle (MainGameplay_JobLife.cpp).
    void TakeJob(Job& job);
    void UpdateDashbaord();
    void JobComplete(bool autoPark);
    void ManualPark();
    void AutoPark();
    void JobFailed();
    void CancelJob(bool remove_money);
    void RetryJob();
    void MonthlyReport();
    void ResetMonthlyReport();

    // --- job life cycle operations

    // Saving the drive and changing trucks (MainGameplay_Save.cpp).
    void SaveGame();
    void ChangeVehicle();
    void SetMaxFuel();

    // --- saving operations

    // Pause and photo mode (MainGameplay_Pause.cpp).
    void Pause(bool on);
    void PhotoMode(bool on);
    void TakeScreenshot();
    void SaveScreenshotToDisk();
    Task UploadPNG();

    // Service points, fines, fatigue and weather (MainGameplay_Services.cpp).
    void PointFuel();
    void PointService();
    void PointSleep();
    void Refill();
    void Repair();
    void Sleep();
    void ChangeWeather();
    void Radar();        // the speeding fine
    void PointPolice();  // the police check stop

    // Map switching (MainGameplay_Switch.cpp).
    void BeginSwitchMap(const std::string& mapId, int enterSpawnId);

    // The minimap's route (MainGameplay_Minimap.cpp).
    void RecalculateMinimap(bool on);

    // "TRUCK07", "TRUCK12": the debug label's text for a truck id.
    static std::string DebugTruckName(int truckId);
    // 120 to 250 m on a numeric map, 200 to 400 m elsewhere.
    static std::pair<float, float> TrafficDistances(const std::string& mapId);

private:
    // The spawning steps of the start-up, one per case.
    void SpawnTruck(int truckId);
    SceneObject* PlaceTruck(int truckId, Vector3 position, Quaternion rotation);
    void BuildRoomJob();
    void RestoreSavedDrive(int truckId);
    void RestoreSavedJob();
    SceneObject* SpawnTrailerAtHitch(int cargo, float yaw);
    void MoveMinimapMarker();
    void LinkTruck();
    void SpawnGarageCopy(int truckId);
    void StartTraffic();

    bool restoringSavedJob_ = false; // InitJobTimer takes the saved remaining time
    Ref<SceneObject> garageCopy_;
    std::unique_ptr<SceneObject> roomJob_; // the room's job record
};
