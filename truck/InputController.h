#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>

class CBRadio;
class MainGameplay;
class MusicPlayer;
class PauseMenu;
class UIJob;
class Vehicle;
class VehicleController;

// One on every button of the gameplay scene: the scene sets exactly one role flag, and the
// button's press and release perform that role. The roles are one table (`Roles()`) of which
// notifications each acts on and what it does. The static flags tell the touch cameras that a
// finger is on a driving control; every instance also steers with the keys A and D, or, on a
// steering arrow, with the arrow held.
class InputController : public Component {
public:
    Ref<MainGameplay> main;
    Ref<PauseMenu> pause_menu;

    // Driving HUD, popups and panels of the drive.
    bool accelerate = false, brake = false, steer_left = false, steer_right = false;
    bool start_engine = false, camera = false, pause = false, gear_drive = false;
    bool gear_reverse = false, blink_left = false, blink_right = false, lights_switch = false;
    bool gear_up = false, gear_down = false, wipers = false, horn = false;
    bool hazards = false, cruisecontrol = false, autopark = false, minimap_zoom = false;
    bool rescue_pause = false, multiplayer_cb = false, multiplayer_chat = false, multiplayer_stats = false;
    bool close_info_panel = false, close_monthly_report_panel = false, refill = false, sleep = false;
    bool repair = false, show_jobs = false, take_job = false, retry_job = false;
    bool get_money_0 = false;

    bool goLeft = false;  // this steering arrow is held
    bool goRight = false;

    // Pause and garage menu, photo mode, social links, rewards and the CB radio.
    bool options_tilt = false, options_buttons = false, options_wheels = false, resume = false;
    bool achievements = false, leaderboards = false, map = false, change_truck = false;
    bool upgrade_truck = false, get_money = false, main_menu = false, login_fb = false;
    bool like_fb = false, share_fb = false, share_google = false, back_pause = false;
    bool paint_upgrade_truck = false, apply_truck_upgrades = false, photomode = false, rescue = false;
    bool rescue_ok = false, musicplayer = false, save_game = false, cancel_job = false;
    bool cancel_job_ok = false, enter_site = false, gifts = false, change_drivingmode = false;
    bool drivingmode_tilt = false, drivingmode_buttons = false, drivingmode_wheels = false, need_double_axis = false;
    bool timer_ran_out = false, cargo_exploded = false, submit_scores = false, view_scores = false;
    bool changetruck_purchase = false, changetruck_select = false, changetruck_next = false, changetruck_prev = false;
    bool music_scan = false, music_play = false, music_stop = false, music_next = false;
    bool music_prev = false, take_screenshot = false, share_screen_fb = false, share_screen_google = false;
    bool close_current_screen = false, save_current_screen = false, upload_pic = false, view_profile = false;
    bool like_fb_reward = false, subscribe_youtube = false, instagram = false, watch_rewarded = false;
    bool cb_radio_single_player = false, cb_ask_weather = false, cb_reply_weather = false, cb_ask_traffic = false;
    bool cb_reply_traffic = false, cb_generic = false, cb_weather_clear = false, cb_weather_foggy = false;
    bool cb_weather_rainy = false, cb_traffic_light = false, cb_traffic_heavy = false;

    Ref<UIJob> ui_job; // a take button's job-board row

    static inline bool menuPressed = false;
    static inline bool gasPressed = false;
    static inline bool brakePressed = false;
    static inline bool leftPressed = false;
    static inline bool rightPressed = false;
    static inline bool sWheelPressed = false;
    static inline bool gearPressed = false;
    static inline bool blinkerPressed = false;
    static inline bool pause_center_view = false;

    static void RestartPressed();
    static bool CheckSomethingPressed();

    enum class ActsOn { Press, Release, PressAndRelease };
    struct Role {
        std::string_view name;
        bool InputController::*flag;
        ActsOn actsOn;
        // A pause-menu role: `pause_center_view` holds the garage camera from press to release.
        bool holdsPauseView;
        void (InputController::*perform)(bool isDown); // none: other components act on the button
    };
    // Every role in declaration order.
    static std::span<const Role> Roles();
    // The role this button carries (the first set in table order); none when no role is set.
    const Role* CurrentRole() const;

    // Most roles call operations of parts of the drive that a unit test does not build, so tests
    // watch the calls here: each operation on another object is reported, as "truck.Horn(true)",
    // "gameplay.StartStopEngine(false)" or "menu.SetPanel(7)", just before it is made.
    static inline std::function<void(const std::string&)> callObserver;

    void OnPress(bool isDown) override;
    void OnFrame() override;

private:
    // The objects roles act on; each logs a content error and gives none when it is missing.
    MainGameplay* Gameplay() const;
    Vehicle* Truck() const;
    VehicleController* Controller() const;
    PauseMenu* Menu() const;
    CBRadio* Radio() const;
    MusicPlayer* Music() const;
    void MissingTarget(std::string_view what) const;
    static void Calling(const std::string& call);

    void SteerArrowsStep();
    void SteerKeysStep();

    // Driving HUD.
    void Accelerate(bool isDown);
    void Brake(bool isDown);
    void SteerLeft(bool isDown);
    void SteerRight(bool isDown);
    void GearDrive(bool isDown);
    void GearReverse(bool isDown);
    void GearUp(bool isDown);
    void GearDown(bool isDown);
    void BlinkLeft(bool isDown);
    void BlinkRight(bool isDown);
    void Hazards(bool isDown);
    void LightsSwitch(bool isDown);
    void Wipers(bool isDown);
    void Horn(bool isDown);
    void CruiseControl(bool isDown);
    void StartEngine(bool isDown);
    void NextCamera(bool isDown);
    void MinimapZoom(bool isDown);
    void AutoPark(bool isDown);
    void PauseDrive(bool isDown);
    void MultiplayerCb(bool isDown);
    // Popups and panels of the drive.
    void ShowJobs(bool isDown);
    void TakeJob(bool isDown);
    void NeedDoubleAxis(bool isDown);
    void RetryJob(bool isDown);
    void Refill(bool isDown);
    void Repair(bool isDown);
    void Sleep(bool isDown);
    void CloseInfoPanel(bool isDown);
    void CloseMonthlyReport(bool isDown);
    void TimerRanOut(bool isDown);
    void CargoExploded(bool isDown);
    template <int Panel> void PauseOnPanel(bool isDown);
    template <int Mode> void AnswerDrivingPrompt(bool isDown);
    // Pause and garage menu.
    void Resume(bool isDown);
    void OpenMap(bool isDown);
    template <int Panel> void OpenPanel(bool isDown);
    void Leaderboards(bool isDown);
    void RescueOk(bool isDown);
    void CancelJobOk(bool isDown);
    template <int Mode> void ChooseDrivingMode(bool isDown);
    void BackPause(bool isDown);
    void PaintUpgrade(bool isDown);
    void ApplyUpgrades(bool isDown);
    void PurchaseTruck(bool isDown);
    void SelectTruck(bool isDown);
    void NextTruck(bool isDown);
    void PreviousTruck(bool isDown);
    void SaveGame(bool isDown);
    void LeaveForMainMenu(bool isDown);
    void MusicScan(bool isDown);
    void MusicPlay(bool isDown);
    void MusicStop(bool isDown);
    void MusicNext(bool isDown);
    void MusicPrev(bool isDown);
    void TogglePhotoMode(bool isDown);
    // Photo mode.
    void CaptureScreen(bool isDown);
    void SaveScreenshot(bool isDown);
    void CloseScreenshot(bool isDown);
    void UploadPicture(bool isDown);
    void ShareScreenshot(bool isDown);
    // Social links, game services and rewards.
    void LoginFb(bool isDown);
    void ShareFb(bool isDown);
    void ShareGoogle(bool isDown);
    void LikeFb(bool isDown);
    void EnterSite(bool isDown);
    void ViewProfile(bool isDown);
    void Achievements(bool isDown);
    void ViewScores(bool isDown);
    void SubmitScores(bool isDown);
    void LikeFbReward(bool isDown);
    void SubscribeYoutube(bool isDown);
    void InstagramReward(bool isDown);
    void WatchRewarded(bool isDown);
    // CB radio.
    void RadioToggle(bool isDown);
    void RadioAskWeather(bool isDown);
    void RadioAskTraffic(bool isDown);
    void RadioReplyWeather(bool isDown);
    void RadioReplyTraffic(bool isDown);
    void RadioGeneric(bool isDown);
    void RadioWeatherClear(bool isDown);
    void RadioWeatherFoggy(bool isDown);
    void RadioWeatherRainy(bool isDown);
    void RadioTrafficLight(bool isDown);
    void RadioTrafficHeavy(bool isDown);
};
