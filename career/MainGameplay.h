#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class AI_Traffic;
class AudioSource;
class CBRadio;
class CameraController;
class City;
class GameplayData;
class FlyPanel;
class GamepadButtons;
class Gameplay_GPGS;
class Job;
class JobsData;
class Map;
class Minimap;
class Multiplayer_Gameplay;
class MusicPlayer;
class ParticleEmitter;
class PauseMenu;
class SceneObject;
class ShowroomVehicle;
class SoundController;
class SkyController;
class Texture;
class TouchSteeringWheel;
class Trailer;
class UIJob;
class Vehicle;
class VehicleController;
namespace ui {
class Label;
class Picture;
class ProgressBar;
class Sprite;
class TextInput;
class TextList;
class Widget;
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
    Ref<GamepadButtons> gamepadButtons;  // the pad's focus on the HUD's buttons
    Ref<Gameplay_GPGS> multiplayer_gpgs;
    Ref<Multiplayer_Gameplay> multiplayer_gameplay;
    Ref<ui::TextList> chat_textarea; // the chat list of online play
    Ref<ui::TextInput> chat_input;   // the chat line being typed
    Ref<SkyController> sky_script;
    Ref<SceneObject> sky_transform;         // "Sky", scaled to the main camera's reach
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
    Ref<SoundController> soundController; // the truck's engine sounds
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
    // The dashboard, its needles (turned about z) and the coloured state icons.
    Ref<ui::Label> val_money, val_hour, val_speed, val_gear;
    Ref<SceneObject> rpm_needle, fuel_needle;
    Ref<ui::Widget> sprite_fatigue, sprite_damage_truck, sprite_damage_trailer;
    Ref<ui::Widget> yawning;                // the yawn indicator, faded in and out
    Ref<AudioSource> yawn_sound;
    // The driving controls of the side panels.
    Ref<SceneObject> btn_start_stop;
    Ref<SceneObject> headlights_off, headlights_low, headlights_high;
    Ref<SceneObject> gear_drive_on, gear_drive_off, gear_reverse_on, gear_reverse_off;
    Ref<SceneObject> automatic_gearbox, manual_gearbox;
    Ref<SceneObject> btn_steer_left, btn_steer_right;
    // The indicator arrows and the hazard button, coloured by the truck's signals.
    Ref<ui::Widget> blink_left, blink_right, hazards;
    Color color_green = Color::green;  // an indicator lit
    Color color_red = Color::red;      // the hazards on
    Color color_white = Color::white;  // off
    Ref<TouchSteeringWheel> steering_wheel;
    // The job timer's bar (the panel `timer` and its text `timer_label` are the start-up's) and the
    // explosive cargo's health bar inside `damage_panel`.
    Ref<ui::ProgressBar> timerBar, damageBar;
    // Loading and sleeping covers, the spinning loading wheel.
    Ref<ui::Widget> loading_label;
    Ref<SceneObject> sleeping_label;
    Ref<SceneObject> spinningwheel;
    Ref<SceneObject> pause_map_truck;       // the truck on the pause menu's map
    Ref<SceneObject> sun_light;             // holds the sun's lens flare
    // The rain that follows the truck.
    Ref<SceneObject> fx_rain;
    Ref<ParticleEmitter> rain_system;
    Ref<AudioSource> rain_sound;
    // The late step has begun: it starts with the frame after the one the start-up ended in.
    bool hud_running = false;

    // --- HUD controls
    Ref<CBRadio> cb_radio;
    Ref<MusicPlayer> musicplayer;
    bool photomode = false;              // photo mode is on
    Ref<ui::Picture> screenshot_texture; // the photo panel's preview of the capture
    Ref<SceneObject> btn_take_screenshot;

    // --- camera modes
    Ref<ui::Label> val_curr_camera; // the camera button's "mode/modes"

    // --- job board
    // The board's 21 rows by row index; the slot arrays below name the rows of each kind of job.
    static constexpr int JobBoardRows = 21;
    std::vector<Ref<UIJob>> ui_jobs;
    std::array<int, 2> easyJobs{0, 4};     // rows from the first up to the second, excluded
    std::array<int, 2> mediumJobs{7, 11};
    std::array<int, 2> hardJobs{14, 18};
    std::array<int, 3> timedJobs{4, 11, 18}; // row of slot 0, 1, 2
    std::array<int, 3> explosiveJobs{5, 12, 19};
    std::array<int, 3> specialJobs{6, 13, 20};
    int current_company_id = 0;            // the company of the warehouse the truck stands at
    Ref<ui::Sprite> specialJob1Background, specialJob2Background, specialJob3Background;
    Ref<SceneObject> specialJob1Take, specialJob2Take, specialJob3Take;
    Ref<JobsData> jobs;                    // row descriptions for PopulateJobsUI
    Ref<SceneObject> ui_job;               // the row template and the rows' container, for PopulateJobsUI
    Ref<SceneObject> container_jobs;

    // --- job life cycle
    Ref<Job> failed_job;                    // the last failed job, kept for a retry
    bool retry_job = false;                 // a failed job may be retried; cancels keep its timer and health
    Ref<SceneObject> point_load;            // the pick-up marker template, placed at the waiting trailer
    Ref<SceneObject> current_point_load;
    Ref<SceneObject> point_unload;          // the destination marker template, with the unload zone
    Ref<SceneObject> current_point_unload;
    Ref<ui::Label> val_destination, val_job, val_reward; // the dashboard's job lines
    Ref<ui::Label> jobdone_distance, jobdone_reward, jobdone_basexp, jobdone_nodamage, jobdone_parking;
    Ref<ui::Label> jobdone_totalxp, jobdone_totalxp_all, jobdone_current_level, jobdone_next_level;
    Ref<ui::ProgressBar> jobdone_level_slider; // progress within the current level
    Ref<AudioSource> jobdone_sound;
    Ref<ui::Label> val_currentmonth_income, val_currentmonth_expenses, val_currentmonth_profit;
    Ref<ui::Label> val_prevmonth_income, val_prevmonth_expenses, val_prevmonth_profit, val_summary;

    // --- saving and truck change
    int driven_truck_id = 0;         // the id the driven truck was spawned with
    // What the stored statistics already hold of this drive, so a save adds only what came since.
    float counted_distance_km = 0;   // of the driven truck's odometer
    int counted_retries = 0;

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
    // Applies the stored quality tier ("devicerange") once per drive (MainGameplay_Quality.cpp).
    void DeviceRange();
    // The main camera's far clip, its per-layer cull distances and the sky's scale, in metres.
    void CameraCullDistances(float d_main, float d_buildings, float d_traffic, float d_vegetation,
                             float d_streetobjects, float d_decals, float d_roads);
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
    // Controls, every frame from the scene's first (MainGameplay_Controls.cpp).
    void OnFrame() override;
    // HUD and timers after every frame's other work, once the drive runs (MainGameplay_Hud.cpp).
    void OnLateFrame() override;

    // Step-wise tasks; the caller starts them (StartTask) and activates what it fades in.
    Task FadeIn(Ref<ui::Widget> widget, float durationInSeconds);
    Task FadeOuter(Ref<ui::Widget> widget, float durationInSeconds);
    Task VolumeFader(bool on, float durationInSeconds);
    Task SpinnWheel();

    // The indicator state an indicator request leads to (-1 left, 0 off, 1 right), or none when
    // the request changes nothing.
    static std::optional<int> IndicatorAfter(int dir, bool leftOn, bool rightOn);
    // The "GearForward" (1) and "GearReverse" (-1) buttons: a gear up or down with the manual
    // gearbox, the drive/reverse switch with the automatic one.
    void ShiftByButton(int direction);

    // Job board (MainGameplay_JobBoard.cpp): stage 0 is the prompt at a company's warehouse,
    // stage 1 the board itself.
    void PointWarehouse(int stage, int companyId);

    // --- job board operations
    // The prompt of the warehouse point nearest to the truck.
    void Warehouse();
    // The driven truck (the stored truck id) has several axles: special jobs need one.
    bool isMultipleAxes() const;
    // Of the active objects tagged `tag`, the nearest to `position` (the first found on a tie); none
    // when nothing bears the tag.
    SceneObject* ClosestGO(Vector3 position, const std::string& tag) const;
    // Builds the board's rows from the row template, one per row description. The scene holds
    // the rows already, so the game does not call it.
    void PopulateJobsUI();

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
    static constexpr int CancelFine = 3000;      // euros
    static constexpr int XPPerLevel = 3000;

    // The experience of one delivery, part by part.
    struct DeliveryXP {
        int base = 0;
        int noDamage = 0;
        int parking = 0;
        int Total() const { return base + noDamage + parking; }
    };
    static DeliveryXP ExperienceFor(float distance, bool noDamage, bool autoPark);
    // One level up when the total experience has passed the current level's share; never more.
    static void LevelUpOnce();

    // Saving the drive and changing trucks (MainGameplay_Save.cpp).
    void SaveGame();
    // Quitting the game is the moment a phone game goes to the background: a running
    // single-player drive is saved as the pause menu's save does.
    void OnApplicationQuit() override;
    void ChangeVehicle();
    void SetMaxFuel();

    // --- saving operations
    // The job's trailer when it is coupled to the driven truck; none while it waits or is absent.
    Trailer* CoupledTrailer() const;
    // The stored fuel (unless never stored) and damage of a truck onto the driven one.
    void RestoreTruckState(int truckId);
    // The trailer of a cargo at the truck's hitch, turned to the yaw; the truck's from then on.
    SceneObject* SpawnTrailerAtHitch(int cargo, float yaw);

    // Pause and photo mode (MainGameplay_Pause.cpp).
    void Pause(bool on);
    void PhotoMode(bool on);
    void TakeScreenshot();
    void SaveScreenshotToDisk();
    Task UploadPNG();

    // --- pause and photo mode
    Ref<FlyPanel> Panel_Pause;
    Ref<ui::Sprite> screenshot_border;    // the thumbnail's frame
    std::shared_ptr<Texture> screenshot;  // the last capture, screen-sized; none before the first
    Color temp_ambient_color{0, 0, 0, 0}; // the live view's ambient light, kept while the garage shows
    bool was_yawning = false;             // the yawn indicator was shown when the pause began
    // Captures the screen at the end of the frame into `screenshot` and shows it as the thumbnail.
    Task CaptureScreen();
    // A resized copy: each target pixel takes the source's bilinear sample at (column / width,
    // row / height), in the source's format, with mipmaps.
    static std::shared_ptr<Texture> ScaleTexture(const Texture& source, int32_t targetWidth, int32_t targetHeight);

    // Service points, fines, fatigue and weather (MainGameplay_Services.cpp).
    void PointFuel();
    void PointService();
    void PointSleep();
    void Refill();
    void Repair();
    void Sleep();
    void ChangeWeather();
    // Press targets of the UI: clear, scattered clouds, rain.
    void WeatherClear();
    void WeatherScattered();
    void WeatherRain();
    void Radar();        // the speeding fine
    void PointPolice();  // the police check stop

    // --- service points and weather
    static constexpr float FuelPricePerLitre = 1.7f; // euros per litre missing, cut to whole euros
    static constexpr int RepairPricePerPoint = 25;   // euros per damage point
    static constexpr int WeatherIds = 6;             // 0 to 5; 0, 3, 4 and 5 are clear
    Ref<SkyController> weather_script;               // the sky's cloud and weather kinds
    Ref<ui::Label> val_refill_cost, fuel_needed, val_repair_cost;
    Ref<AudioSource> fuel_refill_audio, repair_audio;
    int refill_cost = 0;  // euros, the last fuel station's offer
    int repair_cost = 0;  // euros, the last service point's offer
    // Litres the tank lacks, never below 0.
    float MissingFuel() const;

    // Map switching (MainGameplay_Switch.cpp).
    std::string switchmap_mapid;    // the map behind the edge; stored once the truck stands on it
    int switchmap_spawnid = 0;      // its entry point
    int total_maps_switch = 0;      // switches in this gameplay scene
    bool switchmap_running = false; // the switch task is under way
    void BeginSwitchMap(const std::string& mapId, int enterSpawnId);
    Task SwitchMap();
    void UnloadOldScenes();
    // The warehouses and jobs of a given map, before the store names it.
    void LoadCityThings(const std::string& mapId);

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
    void MoveMinimapMarker();
    void LinkTruck();
    // Points the debug name's label at the driven truck's number plate.
    void LinkNumberPlate();
    void SpawnGarageCopy(int truckId);
    void StartTraffic(const std::string& mapId);
    // Pays a service's price from the stored money, or shows the get-money panel when it falls short.
    bool PayForService(int price);
    // The sky's cloud and weather kinds for a weather id (anything but 1 and 2 is clear).
    void ApplySkyWeather(int id);

    bool restoringSavedJob_ = false; // InitJobTimer takes the saved remaining time
    Ref<SceneObject> garageCopy_;
    std::unique_ptr<SceneObject> roomJob_; // the room's job record

public:
    // --- truck state (crash fines)
    Ref<AudioSource> coins_sound; // played with every fine
};
