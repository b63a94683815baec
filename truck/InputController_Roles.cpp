// The roles of the gameplay scene's buttons: the one table of what each acts on, and what it does.
#include "truck/InputController.h"

#include "career/FlyPanel.h"
#include "career/Level.h"
#include "career/MainGameplay.h"
#include "career/Minimap.h"
#include "career/UIJob.h"
#include "menus/AchievementsWrapper.h"
#include "menus/MusicPlayer.h"
#include "menus/PauseMenu.h"
#include "menus/PluginsWrapper.h"
#include "menus/ServicesConfig.h"
#include "platform/browser/Browser.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/scene/Scenes.h"
#include "platform/ui/Picture.h"
#include "truck/CBRadio.h"
#include "truck/CameraController.h"
#include "truck/Vehicle.h"
#include "truck/VehicleController.h"

namespace {

// Spells a bool as it would appear in source, so a report to `callObserver` reads
// "truck.Horn(true)"; `std::to_string(true)` would give "1" instead.
std::string Text(bool value) { return value ? "true" : "false"; }

} // namespace

// Each row binds a flag in the header to the handler that performs it, with the notifications it
// acts on and whether it holds the pause view. Row order counts, because `CurrentRole()` takes the
// first set flag in table order. A new role needs its flag and handler declared in the header as
// well as a row here.
std::span<const InputController::Role> InputController::Roles()
{
    using C = InputController;
    // These short names keep each row on one line. They are constexpr because the table's
    // initialiser must be a constant expression.
    constexpr ActsOn Press = ActsOn::Press;
    constexpr ActsOn Release = ActsOn::Release;
    constexpr ActsOn Both = ActsOn::PressAndRelease;
    // Static storage is what makes the returned span valid: it only points at these rows, so an
    // ordinary local array would be gone by the time a caller read it. Roles that need a number,
    // such as a panel or a mode, name a template instance, because `perform` is a plain member
    // pointer that takes only the bool.
    static constexpr Role table[] = {
        // Driving HUD, popups and panels of the drive.
        {"accelerate", &C::accelerate, Both, false, &C::Accelerate},
        {"brake", &C::brake, Both, false, &C::Brake},
        {"steer_left", &C::steer_left, Both, false, &C::SteerLeft},
        {"steer_right", &C::steer_right, Both, false, &C::SteerRight},
        {"start_engine", &C::start_engine, Release, false, &C::StartEngine},
        {"camera", &C::camera, Press, false, &C::NextCamera},
        {"pause", &C::pause, Press, false, &C::PauseDrive},
        {"gear_drive", &C::gear_drive, Both, false, &C::GearDrive},
        {"gear_reverse", &C::gear_reverse, Both, false, &C::GearReverse},
        {"blink_left", &C::blink_left, Both, false, &C::BlinkLeft},
        {"blink_right", &C::blink_right, Both, false, &C::BlinkRight},
        {"lights_switch", &C::lights_switch, Press, false, &C::LightsSwitch},
        {"gear_up", &C::gear_up, Both, false, &C::GearUp},
        {"gear_down", &C::gear_down, Both, false, &C::GearDown},
        {"wipers", &C::wipers, Press, false, &C::Wipers},
        {"horn", &C::horn, Both, false, &C::Horn},
        {"hazards", &C::hazards, Release, false, &C::Hazards},
        {"cruisecontrol", &C::cruisecontrol, Release, false, &C::CruiseControl},
        {"autopark", &C::autopark, Release, false, &C::AutoPark},
        {"minimap_zoom", &C::minimap_zoom, Release, false, &C::MinimapZoom},
        {"rescue_pause", &C::rescue_pause, Release, false, &C::PauseOnPanel<7>},
        {"multiplayer_cb", &C::multiplayer_cb, Release, false, &C::MultiplayerCb},
        {"multiplayer_chat", &C::multiplayer_chat, Release, false, nullptr},
        {"multiplayer_stats", &C::multiplayer_stats, Release, false, nullptr},
        {"close_info_panel", &C::close_info_panel, Release, false, &C::CloseInfoPanel},
        {"close_monthly_report_panel", &C::close_monthly_report_panel, Both, false, &C::CloseMonthlyReport},
        {"refill", &C::refill, Release, false, &C::Refill},
        {"sleep", &C::sleep, Release, false, &C::Sleep},
        {"repair", &C::repair, Release, false, &C::Repair},
        {"show_jobs", &C::show_jobs, Release, false, &C::ShowJobs},
        {"take_job", &C::take_job, Release, false, &C::TakeJob},
        {"retry_job", &C::retry_job, Release, false, &C::RetryJob},
        {"get_money_0", &C::get_money_0, Release, false, &C::PauseOnPanel<4>},
        // The first-run driving-mode prompt.
        {"options_tilt", &C::options_tilt, Release, false, &C::AnswerDrivingPrompt<0>},
        {"options_buttons", &C::options_buttons, Release, false, &C::AnswerDrivingPrompt<1>},
        {"options_wheels", &C::options_wheels, Release, false, &C::AnswerDrivingPrompt<2>},
        // Pause and garage menu.
        {"resume", &C::resume, Release, true, &C::Resume},
        {"achievements", &C::achievements, Release, false, &C::Achievements},
        {"leaderboards", &C::leaderboards, Release, true, &C::Leaderboards},
        {"map", &C::map, Release, true, &C::OpenMap},
        {"change_truck", &C::change_truck, Release, true, &C::OpenPanel<2>},
        {"upgrade_truck", &C::upgrade_truck, Release, true, &C::OpenPanel<3>},
        {"get_money", &C::get_money, Release, true, &C::OpenPanel<4>},
        {"main_menu", &C::main_menu, Release, false, &C::LeaveForMainMenu},
        {"login_fb", &C::login_fb, Release, true, &C::LoginFb},
        {"like_fb", &C::like_fb, Release, true, &C::LikeFb},
        {"share_fb", &C::share_fb, Release, true, &C::ShareFb},
        {"share_google", &C::share_google, Release, true, &C::ShareGoogle},
        {"back_pause", &C::back_pause, Release, true, &C::BackPause},
        {"paint_upgrade_truck", &C::paint_upgrade_truck, Release, true, &C::PaintUpgrade},
        {"apply_truck_upgrades", &C::apply_truck_upgrades, Release, true, &C::ApplyUpgrades},
        {"photomode", &C::photomode, Release, true, &C::TogglePhotoMode},
        {"rescue", &C::rescue, Release, true, &C::OpenPanel<7>},
        {"rescue_ok", &C::rescue_ok, Release, false, &C::RescueOk},
        {"musicplayer", &C::musicplayer, Release, true, &C::OpenPanel<8>},
        {"save_game", &C::save_game, Release, true, &C::SaveGame},
        {"cancel_job", &C::cancel_job, Release, true, &C::OpenPanel<9>},
        {"cancel_job_ok", &C::cancel_job_ok, Release, true, &C::CancelJobOk},
        {"enter_site", &C::enter_site, Release, true, &C::EnterSite},
        {"gifts", &C::gifts, Release, false, &C::OpenPanel<11>},
        {"change_drivingmode", &C::change_drivingmode, Release, false, &C::OpenPanel<12>},
        {"drivingmode_tilt", &C::drivingmode_tilt, Release, false, &C::ChooseDrivingMode<0>},
        {"drivingmode_buttons", &C::drivingmode_buttons, Release, false, &C::ChooseDrivingMode<1>},
        {"drivingmode_wheels", &C::drivingmode_wheels, Release, false, &C::ChooseDrivingMode<2>},
        {"need_double_axis", &C::need_double_axis, Release, false, &C::NeedDoubleAxis},
        {"timer_ran_out", &C::timer_ran_out, Release, false, &C::TimerRanOut},
        {"cargo_exploded", &C::cargo_exploded, Release, false, &C::CargoExploded},
        {"submit_scores", &C::submit_scores, Release, false, &C::SubmitScores},
        {"view_scores", &C::view_scores, Release, false, &C::ViewScores},
        {"changetruck_purchase", &C::changetruck_purchase, Release, false, &C::PurchaseTruck},
        {"changetruck_select", &C::changetruck_select, Release, false, &C::SelectTruck},
        {"changetruck_next", &C::changetruck_next, Release, false, &C::NextTruck},
        {"changetruck_prev", &C::changetruck_prev, Release, false, &C::PreviousTruck},
        {"music_scan", &C::music_scan, Release, false, &C::MusicScan},
        {"music_play", &C::music_play, Release, false, &C::MusicPlay},
        {"music_stop", &C::music_stop, Release, false, &C::MusicStop},
        {"music_next", &C::music_next, Release, false, &C::MusicNext},
        {"music_prev", &C::music_prev, Release, false, &C::MusicPrev},
        // Photo mode.
        {"take_screenshot", &C::take_screenshot, Release, false, &C::CaptureScreen},
        {"share_screen_fb", &C::share_screen_fb, Release, false, &C::ShareScreenshot},
        {"share_screen_google", &C::share_screen_google, Release, false, nullptr},
        {"close_current_screen", &C::close_current_screen, Release, false, &C::CloseScreenshot},
        {"save_current_screen", &C::save_current_screen, Release, false, &C::SaveScreenshot},
        {"upload_pic", &C::upload_pic, Release, false, &C::UploadPicture},
        // Social links, game services and rewards.
        {"view_profile", &C::view_profile, Release, false, &C::ViewProfile},
        {"like_fb_reward", &C::like_fb_reward, Press, false, &C::LikeFbReward},
        {"subscribe_youtube", &C::subscribe_youtube, Press, false, &C::SubscribeYoutube},
        {"instagram", &C::instagram, Press, false, &C::InstagramReward},
        {"watch_rewarded", &C::watch_rewarded, Press, false, &C::WatchRewarded},
        // CB radio.
        {"cb_radio_single_player", &C::cb_radio_single_player, Release, false, &C::RadioToggle},
        {"cb_ask_weather", &C::cb_ask_weather, Release, false, &C::RadioAskWeather},
        {"cb_reply_weather", &C::cb_reply_weather, Release, false, &C::RadioReplyWeather},
        {"cb_ask_traffic", &C::cb_ask_traffic, Release, false, &C::RadioAskTraffic},
        {"cb_reply_traffic", &C::cb_reply_traffic, Release, false, &C::RadioReplyTraffic},
        {"cb_generic", &C::cb_generic, Release, false, &C::RadioGeneric},
        {"cb_weather_clear", &C::cb_weather_clear, Release, false, &C::RadioWeatherClear},
        {"cb_weather_foggy", &C::cb_weather_foggy, Release, false, &C::RadioWeatherFoggy},
        {"cb_weather_rainy", &C::cb_weather_rainy, Release, false, &C::RadioWeatherRainy},
        {"cb_traffic_light", &C::cb_traffic_light, Release, false, &C::RadioTrafficLight},
        {"cb_traffic_heavy", &C::cb_traffic_heavy, Release, false, &C::RadioTrafficHeavy},
    };
    // The span takes its length from the array, so adding or removing a row needs no count to be
    // updated.
    return table;
}

// --- Driving HUD

void InputController::Accelerate(bool isDown)
{
    MainGameplay* gameplay = Gameplay();
    // The pedal does nothing while `go` is false, and the null test must come first because `go`
    // is read through the same pointer.
    if (!gameplay || !gameplay->go) return;
    VehicleController* controller = Controller();
    Vehicle* truck = Truck();
    if (!controller || !truck) return;
    // Lifting the finger only clears the throttle and the shared flag. The engine keeps running,
    // and cruise control stays as the press left it.
    if (!isDown) {
        controller->gas = 0;
        gasPressed = false;
        return;
    }
    // A press has three outcomes. With the engine on, it gives full gas. With the engine off and
    // more than 3 fuel left, it starts the engine, and this handler sets no gas for that press.
    // With the engine off and exactly 3 or less, it does neither.
    if (gameplay->engine_on) {
        controller->gas = 1;
    } else if (truck->current_fuel_left > 3) {
        Calling("gameplay.StartStopEngine(true)");
        gameplay->StartStopEngine(true);
    }
    // Reached in all three cases above, so touching the pedal cancels cruise control even when the
    // engine is off. `gasPressed` likewise records the finger on the pedal, not whether gas was
    // applied.
    Calling("truck.CruiseControl(false)");
    truck->CruiseControl(false);
    gasPressed = true;
}

// Unlike `Accelerate`, the brake checks neither `go` nor the engine, so it works whenever the
// controller and the truck are found.
void InputController::Brake(bool isDown)
{
    VehicleController* controller = Controller();
    Vehicle* truck = Truck();
    if (!controller || !truck) return;
    // The button is all or nothing: 1 while held, 0 once released. Press and release share this
    // path, so the pedal value, the stop lights and `brakePressed` change together.
    controller->brakeValue = isDown ? 1.0f : 0.0f;
    // Only the press cancels cruise control; releasing the brake does not bring it back.
    if (isDown) {
        Calling("truck.CruiseControl(false)");
        truck->CruiseControl(false);
    }
    Calling("truck.StopLights(" + Text(isDown) + ")");
    truck->StopLights(isDown);
    brakePressed = isDown;
}

void InputController::SteerLeft(bool isDown)
{
    // `goLeft` belongs to this arrow, while `leftPressed` is shared by all instances. Both are set
    // before the controller lookup, so they follow the finger even when no controller is found.
    goLeft = leftPressed = isDown;
    // A press leaves the pointer null on purpose: it only records that the arrow is held and
    // applies no steering here. The release looks up the controller and centres `steerButton`.
    VehicleController* controller = isDown ? nullptr : Controller();
    if (controller) controller->steerButton = 0;
}

void InputController::SteerRight(bool isDown)
{
    // Mirrors `SteerLeft`: the flags follow the finger on both notifications, and only the release
    // touches the controller, to centre it.
    goRight = rightPressed = isDown;
    VehicleController* controller = isDown ? nullptr : Controller();
    if (controller) controller->steerButton = 0;
}

// The gear changes on the press. The release is in the table only so that `gearPressed`, shared by
// the four gear buttons, is cleared again.
void InputController::GearDrive(bool isDown)
{
    gearPressed = isDown;
    // Choosing null for a release folds "finger lifted" and "no gameplay found" into one early
    // return. It also skips the lookup on release, so a missing object is not logged twice for one
    // tap.
    MainGameplay* gameplay = isDown ? Gameplay() : nullptr;
    if (!gameplay) return;
    Calling("gameplay.AutoGearSwitch(1)");
    gameplay->AutoGearSwitch(1);
}

void InputController::GearReverse(bool isDown)
{
    gearPressed = isDown;
    MainGameplay* gameplay = isDown ? Gameplay() : nullptr;
    if (!gameplay) return;
    // The argument selects the direction: -1 here for reverse, 1 in `GearDrive`.
    Calling("gameplay.AutoGearSwitch(-1)");
    gameplay->AutoGearSwitch(-1);
}

// The manual pair goes to the vehicle controller, while drive and reverse go through the gameplay
// object. Each press moves one call up or down, and holding the button does not repeat it.
void InputController::GearUp(bool isDown)
{
    gearPressed = isDown;
    VehicleController* controller = isDown ? Controller() : nullptr;
    if (!controller) return;
    Calling("controller.ManualUp()");
    controller->ManualUp();
}

void InputController::GearDown(bool isDown)
{
    gearPressed = isDown;
    VehicleController* controller = isDown ? Controller() : nullptr;
    if (!controller) return;
    Calling("controller.ManualDown()");
    controller->ManualDown();
}

// Works like the gear buttons: the signal is switched on the press, and the release only clears
// `blinkerPressed`. The side is passed as a sign, -1 for left and 1 for right.
void InputController::BlinkLeft(bool isDown)
{
    blinkerPressed = isDown;
    MainGameplay* gameplay = isDown ? Gameplay() : nullptr;
    if (!gameplay) return;
    Calling("gameplay.TurnSignals(-1)");
    gameplay->TurnSignals(-1);
}

void InputController::BlinkRight(bool isDown)
{
    blinkerPressed = isDown;
    MainGameplay* gameplay = isDown ? Gameplay() : nullptr;
    if (!gameplay) return;
    Calling("gameplay.TurnSignals(1)");
    gameplay->TurnSignals(1);
}

// The parameter is unnamed here and in the handlers below whose table rows act on a single
// notification: they run once per tap, so there is nothing to tell apart. It stays in the
// signature to fit `Role::perform`.
void InputController::Hazards(bool /*isDown*/)
{
    if (Vehicle* truck = Truck()) {
        Calling("truck.Hazards()");
        truck->Hazards();
    }
}

void InputController::LightsSwitch(bool /*isDown*/)
{
    MainGameplay* gameplay = Gameplay();
    // The truck is looked up only while the engine runs, so the button does nothing with the
    // engine off. A non-null truck also proves that `gameplay` is non-null, which the last call
    // relies on.
    Vehicle* truck = gameplay && gameplay->engine_on ? Truck() : nullptr;
    if (!truck) return;
    Calling("truck.HeadlightSwitch()");
    // The truck decides the new phase and the gameplay object is then told of it, so the two calls
    // cannot be swapped. If the switch returns 2, the second report reads
    // "gameplay.HeadlightsPhase(2)".
    const int phase = truck->HeadlightSwitch();
    Calling("gameplay.HeadlightsPhase(" + std::to_string(phase) + ")");
    gameplay->HeadlightsPhase(phase);
}

void InputController::Wipers(bool /*isDown*/)
{
    if (Vehicle* truck = Truck()) {
        Calling("truck.WiperSwitch()");
        truck->WiperSwitch();
    }
}

// One tap makes two calls, `Horn(true)` on the press and `Horn(false)` on the release. The table
// row must therefore keep both notifications, or the truck would never be told that the button was
// let go.
void InputController::Horn(bool isDown)
{
    if (Vehicle* truck = Truck()) {
        Calling("truck.Horn(" + Text(isDown) + ")");
        truck->Horn(isDown);
    }
}

void InputController::CruiseControl(bool /*isDown*/)
{
    if (Vehicle* truck = Truck()) {
        // The toggle keeps no state of its own: it asks for the opposite of what the truck holds
        // at the tap. The report is made before the call, while the field still has the old value,
        // so both show the same request.
        Calling("truck.CruiseControl(" + Text(!truck->cruiseControl) + ")");
        truck->CruiseControl(!truck->cruiseControl);
    }
}

// One button both starts and stops, by asking for the opposite of `engine_on`. The fuel test that
// `Accelerate` makes before starting the engine is not made here.
void InputController::StartEngine(bool /*isDown*/)
{
    if (MainGameplay* gameplay = Gameplay()) {
        Calling("gameplay.StartStopEngine(" + Text(!gameplay->engine_on) + ")");
        gameplay->StartStopEngine(!gameplay->engine_on);
    }
}

void InputController::NextCamera(bool /*isDown*/)
{
    MainGameplay* gameplay = Gameplay();
    if (!gameplay) return;
    // Returning the call is allowed because both functions return void; it logs the missing object
    // and leaves in one statement. The same form is used wherever a handler needs a part that
    // `Gameplay()` does not check itself.
    if (!gameplay->main_camera) return MissingTarget("the gameplay camera");
    Calling("camera.NextCamera()");
    gameplay->main_camera->NextCamera();
}

void InputController::MinimapZoom(bool /*isDown*/)
{
    MainGameplay* gameplay = Gameplay();
    if (!gameplay) return;
    // The minimap is a separate reference on the gameplay object, so finding the gameplay object
    // does not prove that the minimap is there.
    if (!gameplay->minimap) return MissingTarget("the minimap");
    Calling("minimap.ChangeZoom()");
    gameplay->minimap->ChangeZoom();
}

void InputController::AutoPark(bool /*isDown*/)
{
    if (MainGameplay* gameplay = Gameplay()) {
        Calling("gameplay.AutoPark()");
        gameplay->AutoPark();
    }
}

// Acts on the press, and `Resume` is the counterpart that passes false. No panel is chosen here;
// buttons that must pause and land on a given panel use `PauseOnPanel`.
void InputController::PauseDrive(bool /*isDown*/)
{
    if (MainGameplay* gameplay = Gameplay()) {
        Calling("gameplay.Pause(true)");
        gameplay->Pause(true);
    }
}

void InputController::MultiplayerCb(bool /*isDown*/)
{
    MainGameplay* gameplay = Gameplay();
    if (!gameplay) return;
    FlyPanel* panel = gameplay->Panel_Multiplayer.Get();
    if (!panel) return MissingTarget("Panel_Multiplayer");
    // The panel's own `active` field decides the direction, so the toggle stays right when
    // something else has opened or closed the panel in between.
    if (panel->active) panel->Hide(false);
    else panel->Show(false);
}

// --- Popups and panels of the drive

void InputController::ShowJobs(bool /*isDown*/)
{
    MainGameplay* gameplay = Gameplay();
    if (!gameplay) return;
    menuPressed = true; // closing the popups clears it again
    Calling("gameplay.HidePoints()");
    // The popups are closed before the warehouse is pointed at, the same order `Refill`, `Repair`
    // and `Sleep` keep: clear the popups first, then do the work.
    gameplay->HidePoints();
    Calling("gameplay.PointWarehouse(1, -1)");
    gameplay->PointWarehouse(1, -1);
}

void InputController::TakeJob(bool /*isDown*/)
{
    // The row comes from this button's own `ui_job`, not from the gameplay object, so every take
    // button must have it assigned. An unassigned one is logged and the tap does nothing.
    if (!ui_job) return MissingTarget("ui_job");
    Calling("row.TakeJob()");
    ui_job->TakeJob();
}

void InputController::NeedDoubleAxis(bool /*isDown*/)
{
    MainGameplay* gameplay = Gameplay();
    if (!gameplay) return;
    // Both panels are checked before either is touched, so a missing one cannot leave the swap
    // half done, with the board hidden and no message, or both on screen.
    if (!gameplay->Panel_NeedAxis || !gameplay->Panel_Warehouse_1) return MissingTarget("the job board's panels");
    // Tapping again while the message is already up does not show it a second time. Hiding the
    // board needs no such test and is simply repeated.
    if (!gameplay->Panel_NeedAxis->active) gameplay->Panel_NeedAxis->Show(true);
    gameplay->Panel_Warehouse_1->Hide(false);
}

void InputController::RetryJob(bool /*isDown*/)
{
    if (MainGameplay* gameplay = Gameplay()) {
        Calling("gameplay.RetryJob()");
        gameplay->RetryJob();
    }
}

// Shares its shape with `Repair` and `Sleep`: the popup that offered the service is closed first,
// then the gameplay object carries the service out. Any conditions on the service itself are not
// tested here.
void InputController::Refill(bool /*isDown*/)
{
    if (MainGameplay* gameplay = Gameplay()) {
        Calling("gameplay.HidePoints()");
        gameplay->HidePoints();
        Calling("gameplay.Refill()");
        gameplay->Refill();
    }
}

void InputController::Repair(bool /*isDown*/)
{
    if (MainGameplay* gameplay = Gameplay()) {
        Calling("gameplay.HidePoints()");
        gameplay->HidePoints();
        Calling("gameplay.Repair()");
        gameplay->Repair();
    }
}

void InputController::Sleep(bool /*isDown*/)
{
    if (MainGameplay* gameplay = Gameplay()) {
        Calling("gameplay.HidePoints()");
        gameplay->HidePoints();
        Calling("gameplay.Sleep()");
        gameplay->Sleep();
    }
}

void InputController::CloseInfoPanel(bool /*isDown*/)
{
    if (MainGameplay* gameplay = Gameplay()) {
        Calling("gameplay.HidePoints()");
        gameplay->HidePoints();
        Calling("gameplay.HideMainPanels(true)");
        gameplay->HideMainPanels(true);
        // The report is asked for last: if it came before `HideMainPanels`, a panel it opened
        // could be closed again at once.
        Calling("gameplay.MonthlyReport()");
        gameplay->MonthlyReport();
    }
}

// One tap works in two stages. The press calls `ResetMonthlyReport()`, and the release calls
// `HidePoints()` and then `HideMainPanels(true)`, so this row needs both notifications.
void InputController::CloseMonthlyReport(bool isDown)
{
    MainGameplay* gameplay = Gameplay();
    if (!gameplay) return;
    if (isDown) {
        // Already on the touch: the report is reset before the panel closes.
        Calling("gameplay.ResetMonthlyReport()");
        gameplay->ResetMonthlyReport();
        return;
    }
    Calling("gameplay.HidePoints()");
    gameplay->HidePoints();
    Calling("gameplay.HideMainPanels(true)");
    gameplay->HideMainPanels(true);
}

// Only dismisses the message about the failed timed job; no job state is changed here.
// `CargoExploded` does the same for the explosive cargo's panel.
void InputController::TimerRanOut(bool /*isDown*/)
{
    MainGameplay* gameplay = Gameplay();
    if (!gameplay) return;
    if (!gameplay->Panel_TimedJobFail) return MissingTarget("Panel_TimedJobFail");
    gameplay->Panel_TimedJobFail->Hide(true);
}

void InputController::CargoExploded(bool /*isDown*/)
{
    MainGameplay* gameplay = Gameplay();
    if (!gameplay) return;
    if (!gameplay->Panel_ExplosiveJobFail) return MissingTarget("Panel_ExplosiveJobFail");
    gameplay->Panel_ExplosiveJobFail->Hide(true);
}

// The panel number is a template argument because the table stores plain member pointers with no
// room for extra data. The table uses 7 for `rescue_pause` and 4 for `get_money_0`. The definition
// has to stay in this source file, where those instances are named.
template <int Panel> void InputController::PauseOnPanel(bool /*isDown*/)
{
    MainGameplay* gameplay = Gameplay();
    PauseMenu* menu = Menu();
    // Both objects are required before anything happens, so the drive is never paused by this
    // button without a menu to show the panel on.
    if (!gameplay || !menu) return;
    Calling("gameplay.Pause(true)");
    // Pausing comes first so that the panel chosen here is the last one set and stays the one on
    // show.
    gameplay->Pause(true);
    Calling("menu.SetPanel(" + std::to_string(Panel) + ")");
    menu->SetPanel(Panel);
}

// The table maps tilt to 0, buttons to 1 and wheels to 2. This version answers the prompt shown
// during the drive, so it notifies the gameplay object; `ChooseDrivingMode` stores the same values
// but notifies the menu.
template <int Mode> void InputController::AnswerDrivingPrompt(bool /*isDown*/)
{
    MainGameplay* gameplay = Gameplay();
    if (!gameplay) return;
    // The mode is stored before `DrivingModeSet()` is called, because that call takes no argument
    // and so is not told the choice directly. `gameplay` is checked earlier, so no mode is stored
    // when there is nobody to notify.
    Level::SetDrivingMode(Mode);
    Calling("gameplay.DrivingModeSet()");
    gameplay->DrivingModeSet();
}

// --- Pause and garage menu

void InputController::Resume(bool /*isDown*/)
{
    if (MainGameplay* gameplay = Gameplay()) {
        Calling("gameplay.Pause(false)");
        gameplay->Pause(false);
    }
}

// The map is more than an `OpenPanel<1>`: the minimap is recalculated with true before the panel
// is set, and `BackPause` passes false when the player goes back.
void InputController::OpenMap(bool /*isDown*/)
{
    MainGameplay* gameplay = Gameplay();
    PauseMenu* menu = Menu();
    if (!gameplay || !menu) return;
    Calling("gameplay.RecalculateMinimap(true)");
    gameplay->RecalculateMinimap(true);
    Calling("menu.SetPanel(1)");
    menu->SetPanel(1);
}

// For buttons that already sit in the menu: it switches the panel without pausing, which is the
// difference from `PauseOnPanel`. So `get_money` and `get_money_0` both end on panel 4, but only
// the second pauses the drive first.
template <int Panel> void InputController::OpenPanel(bool /*isDown*/)
{
    if (PauseMenu* menu = Menu()) {
        Calling("menu.SetPanel(" + std::to_string(Panel) + ")");
        menu->SetPanel(Panel);
    }
}

// Has its own handler instead of `OpenPanel<5>` because the statistics must be refreshed along
// with the panel.
void InputController::Leaderboards(bool /*isDown*/)
{
    if (PauseMenu* menu = Menu()) {
        Calling("menu.SetPanel(5)");
        menu->SetPanel(5);
        Calling("menu.UpdateStats()");
        menu->UpdateStats();
    }
}

void InputController::RescueOk(bool /*isDown*/)
{
    if (PauseMenu* menu = Menu()) {
        Calling("menu.Rescue()");
        menu->Rescue();
    }
}

void InputController::CancelJobOk(bool /*isDown*/)
{
    MainGameplay* gameplay = Gameplay();
    PauseMenu* menu = Menu();
    // Without a menu the job is left alone, so a job is not cancelled while the player stays on
    // the confirmation. With both present, the job is cancelled first and the menu then returns to
    // panel 0.
    if (!gameplay || !menu) return;
    Calling("gameplay.CancelJob(true)");
    gameplay->CancelJob(true);
    Calling("menu.SetPanel(0)");
    menu->SetPanel(0);
}

template <int Mode> void InputController::ChooseDrivingMode(bool /*isDown*/)
{
    PauseMenu* menu = Menu();
    // The check comes before the mode is stored, so a missing menu leaves the old driving mode in
    // place.
    if (!menu) return;
    Level::SetDrivingMode(Mode);
    Calling("menu.DrivingModeSet()");
    menu->DrivingModeSet();
}

void InputController::BackPause(bool /*isDown*/)
{
    MainGameplay* gameplay = Gameplay();
    PauseMenu* menu = Menu();
    if (!gameplay || !menu) return;
    // Takes back the true passed by `OpenMap`. The button does not know which panel it is leaving,
    // so the call is made on each step back, not just from the map.
    Calling("gameplay.RecalculateMinimap(false)");
    gameplay->RecalculateMinimap(false);
    Calling("menu.Back()");
    menu->Back();
}

void InputController::PaintUpgrade(bool /*isDown*/)
{
    if (PauseMenu* menu = Menu()) {
        Calling("menu.TuningList(9)");
        menu->TuningList(9);
    }
}

void InputController::ApplyUpgrades(bool /*isDown*/)
{
    if (PauseMenu* menu = Menu()) {
        Calling("menu.ApplyUpgrades()");
        menu->ApplyUpgrades();
    }
}

void InputController::PurchaseTruck(bool /*isDown*/)
{
    if (PauseMenu* menu = Menu()) {
        Calling("menu.PurchaseTruck()");
        menu->PurchaseTruck();
    }
}

void InputController::SelectTruck(bool /*isDown*/)
{
    if (PauseMenu* menu = Menu()) {
        Calling("menu.SelectTruck()");
        menu->SelectTruck();
    }
}

// Next and previous share `ChangeTruck`, with true meaning forwards and false backwards. Browsing
// is separate from `SelectTruck` and `PurchaseTruck`, which have buttons of their own.
void InputController::NextTruck(bool /*isDown*/)
{
    if (PauseMenu* menu = Menu()) {
        Calling("menu.ChangeTruck(true)");
        menu->ChangeTruck(true);
    }
}

void InputController::PreviousTruck(bool /*isDown*/)
{
    if (PauseMenu* menu = Menu()) {
        Calling("menu.ChangeTruck(false)");
        menu->ChangeTruck(false);
    }
}

void InputController::SaveGame(bool /*isDown*/)
{
    if (MainGameplay* gameplay = Gameplay()) {
        Calling("gameplay.SaveGame()");
        gameplay->SaveGame();
    }
}

// The order matters: the game is saved while this scene's gameplay object is still at hand, then
// the music is stopped, and only then is the next scene loaded. Without a gameplay object nothing
// is saved and the player stays in the scene.
void InputController::LeaveForMainMenu(bool /*isDown*/)
{
    MainGameplay* gameplay = Gameplay();
    if (!gameplay) return;
    Calling("gameplay.SaveGame()");
    gameplay->SaveGame();
    // The player is optional here: `Music()` logs when it is missing, but leaving goes on
    // regardless.
    if (MusicPlayer* music = Music()) {
        Calling("music.Stop()");
        music->Stop();
    }
    // Set before the load because `loadGame` is static and outlives the scene, so the scene being
    // loaded can already read the new value.
    Level::loadGame = 0;
    Scenes::Load("LoadGameplay", LoadSceneMode::Single);
}

void InputController::MusicScan(bool /*isDown*/)
{
    if (MusicPlayer* music = Music()) {
        Calling("music.ScanSongs()");
        music->ScanSongs();
    }
}

void InputController::MusicPlay(bool /*isDown*/)
{
    if (MusicPlayer* music = Music()) {
        Calling("music.Play()");
        music->Play();
    }
}

void InputController::MusicStop(bool /*isDown*/)
{
    if (MusicPlayer* music = Music()) {
        Calling("music.Stop()");
        music->Stop();
    }
}

void InputController::MusicNext(bool /*isDown*/)
{
    if (MusicPlayer* music = Music()) {
        Calling("music.Next()");
        music->Next();
    }
}

void InputController::MusicPrev(bool /*isDown*/)
{
    if (MusicPlayer* music = Music()) {
        Calling("music.Prev()");
        music->Prev();
    }
}

void InputController::TogglePhotoMode(bool /*isDown*/)
{
    if (MainGameplay* gameplay = Gameplay()) {
        // One button enters and leaves photo mode by asking for the opposite of the current
        // `photomode`.
        Calling("gameplay.PhotoMode(" + Text(!gameplay->photomode) + ")");
        gameplay->PhotoMode(!gameplay->photomode);
    }
}

// --- Photo mode

void InputController::CaptureScreen(bool /*isDown*/)
{
    if (MainGameplay* gameplay = Gameplay()) {
        Calling("gameplay.TakeScreenshot()");
        gameplay->TakeScreenshot();
    }
}

void InputController::SaveScreenshot(bool /*isDown*/)
{
    if (MainGameplay* gameplay = Gameplay()) {
        Calling("gameplay.SaveScreenshotToDisk()");
        gameplay->SaveScreenshotToDisk();
    }
}

void InputController::CloseScreenshot(bool /*isDown*/)
{
    MainGameplay* gameplay = Gameplay();
    if (!gameplay) return;
    // The picture and the capture button swap places, so both must exist before either is changed.
    // Otherwise the player could lose the picture without getting the button back.
    if (!gameplay->screenshot_texture || !gameplay->btn_take_screenshot) return MissingTarget("the photo panel");
    // Switches off the whole object that carries the picture, not just the picture component.
    gameplay->screenshot_texture->Owner().SetActive(false);
    gameplay->btn_take_screenshot->SetActive(true);
}

void InputController::UploadPicture(bool /*isDown*/)
{
    if (MainGameplay* gameplay = Gameplay()) {
        Calling("gameplay.UploadPNG()");
        // On the controller: closing the photo panel must not cut the upload off.
        gameplay->StartTask(gameplay->UploadPNG());
    }
}

// The plugin wrappers are called as static functions, so this handler and the share and login ones
// below need no gameplay object or menu and have no missing target to log.
void InputController::ShareScreenshot(bool /*isDown*/)
{
    Calling("plugins.ScreenshotFB()");
    PluginsWrapper::ScreenshotFB();
}

// --- Social links, game services and rewards

void InputController::LoginFb(bool /*isDown*/)
{
    Calling("plugins.LoginFB()");
    PluginsWrapper::LoginFB();
}

void InputController::ShareFb(bool /*isDown*/)
{
    Calling("plugins.ShareFB()");
    PluginsWrapper::ShareFB();
}

void InputController::ShareGoogle(bool /*isDown*/)
{
    Calling("plugins.ShareGoogle()");
    PluginsWrapper::ShareGoogle();
}

void InputController::LikeFb(bool /*isDown*/)
{
    // The page address comes from the services configuration. When there is none, the tap opens
    // nothing. `EnterSite` does the same with the website.
    if (const ServicesConfig* config = ServicesConfig::Get()) Browser::Current().Open(config->social_page);
}

void InputController::EnterSite(bool /*isDown*/)
{
    if (const ServicesConfig* config = ServicesConfig::Get()) Browser::Current().Open(config->website);
}

void InputController::ViewProfile(bool /*isDown*/)
{
    const ServicesConfig* config = ServicesConfig::Get();
    if (!config) return;
    // Works on a copy, since a slash may be appended and the shared configuration must stay as it
    // is.
    std::string page = config->website;
    // Accepts a configured website with or without its final slash. For id 42, both "site" and
    // "site/" give "site/mypage.php?id=42", never a double slash or a missing one.
    if (!page.ends_with('/')) page += '/';
    // The stored id comes from the social network: encoded, it stays one query value.
    Browser::Current().Open(page + "mypage.php?id=" + Browser::PercentEncode(Level::GetFBUserID()));
}

void InputController::Achievements(bool /*isDown*/) { AchievementsWrapper::ShowAchievements(); }

void InputController::ViewScores(bool /*isDown*/) { AchievementsWrapper::ShowScores(); }

void InputController::SubmitScores(bool /*isDown*/) { AchievementsWrapper::SubmitScores(); }

namespace {

constexpr int GiftMoney = 5000;

// Reads the balance, adds the gift and stores the sum, so 1200 becomes 6200. The four reward
// handlers below share it, which keeps their gifts equal.
void PayGift() { Level::SetMoney(Level::GetMoney() + GiftMoney); }

} // namespace

// The row acts on the press, so the page opens and the gift is paid as soon as the button is
// touched. `SubscribeYoutube` and `InstagramReward` follow the same steps with their own page and
// flag.
void InputController::LikeFbReward(bool /*isDown*/)
{
    if (const ServicesConfig* config = ServicesConfig::Get()) Browser::Current().Open(config->social_page);
    PayGift();
    Level::SetFbLiked(1);
    // The refresh comes last so that the menu reads the new balance and the new flag. A missing
    // menu is logged, and the money and flag already stored remain.
    if (PauseMenu* menu = Menu()) {
        Calling("menu.RefreshStats()");
        menu->RefreshStats();
    }
}

void InputController::SubscribeYoutube(bool /*isDown*/)
{
    if (const ServicesConfig* config = ServicesConfig::Get()) Browser::Current().Open(config->video_channel);
    PayGift();
    Level::SetYoutubeSubscribed(1);
    if (PauseMenu* menu = Menu()) {
        Calling("menu.RefreshStats()");
        menu->RefreshStats();
    }
}

void InputController::InstagramReward(bool /*isDown*/)
{
    if (const ServicesConfig* config = ServicesConfig::Get()) Browser::Current().Open(config->photo_page);
    PayGift();
    Level::SetInstagram(1);
    if (PauseMenu* menu = Menu()) {
        Calling("menu.RefreshStats()");
        menu->RefreshStats();
    }
}

void InputController::WatchRewarded(bool /*isDown*/)
{
    // The gift is paid for a video watched to its end, not for the tap.
    Ref<PauseMenu> menu = Menu();
    // Raised before the video is requested, so the flag is already set whenever the plugin
    // finishes.
    PluginsWrapper::rewarded_coins_add = true;
    Calling("plugins.ShowRewardedVideo()");
    // Captures only the menu and not `this`, so the reward does not depend on the button still
    // existing when the callback runs.
    PluginsWrapper::ShowRewardedVideo([menu] {
        PayGift();
        Level::SetRewardVideo(1);
        // Tested after the money and the flag are stored: a menu that has gone away costs only the
        // refresh, not the gift.
        if (!menu) return;
        menu->RefreshRewardVideo();
        menu->RefreshStats();
    });
}

// --- CB radio

void InputController::RadioToggle(bool /*isDown*/)
{
    CBRadio* radio = Radio();
    if (!radio) return;
    // Any open radio panel counts, not just the main one. With a reply panel open, a tap therefore
    // closes everything, and it takes a second tap to bring up the main widget.
    if (radio->AnyPanelOn()) radio->CloseAllWidgets();
    else radio->ShowMainWidget();
}

void InputController::RadioAskWeather(bool /*isDown*/)
{
    if (CBRadio* radio = Radio()) {
        Calling("radio.AskWeather()");
        radio->AskWeather();
    }
}

void InputController::RadioAskTraffic(bool /*isDown*/)
{
    if (CBRadio* radio = Radio()) {
        Calling("radio.AskTraffic()");
        radio->AskTraffic();
    }
}

// Sends no answer yet: it opens the choice of replies, and the clear, foggy and rainy buttons
// below send the chosen one. `RadioReplyTraffic` does the same for light and heavy traffic.
void InputController::RadioReplyWeather(bool /*isDown*/)
{
    if (CBRadio* radio = Radio()) radio->ShowWeatherReply();
}

void InputController::RadioReplyTraffic(bool /*isDown*/)
{
    if (CBRadio* radio = Radio()) radio->ShowTrafficReply();
}

void InputController::RadioGeneric(bool /*isDown*/)
{
    if (CBRadio* radio = Radio()) {
        Calling("radio.Generic()");
        radio->Generic();
    }
}

// Each reply has its own handler because the radio offers a separate call for each answer. A
// further answer would need a flag, a handler and a table row.
void InputController::RadioWeatherClear(bool /*isDown*/)
{
    if (CBRadio* radio = Radio()) {
        Calling("radio.ReplyWeatherClear()");
        radio->ReplyWeatherClear();
    }
}

void InputController::RadioWeatherFoggy(bool /*isDown*/)
{
    if (CBRadio* radio = Radio()) {
        Calling("radio.ReplyWeatherFoggy()");
        radio->ReplyWeatherFoggy();
    }
}

void InputController::RadioWeatherRainy(bool /*isDown*/)
{
    if (CBRadio* radio = Radio()) {
        Calling("radio.ReplyWeatherRainy()");
        radio->ReplyWeatherRainy();
    }
}

void InputController::RadioTrafficLight(bool /*isDown*/)
{
    if (CBRadio* radio = Radio()) {
        Calling("radio.ReplyTrafficLight()");
        radio->ReplyTrafficLight();
    }
}

void InputController::RadioTrafficHeavy(bool /*isDown*/)
{
    if (CBRadio* radio = Radio()) {
        Calling("radio.ReplyTrafficHeavy()");
        radio->ReplyTrafficHeavy();
    }
}
