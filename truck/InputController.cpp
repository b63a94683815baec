/*
 * Gives one on-screen button its behaviour. The flags set on the component pick a role from the
 * role table, and OnPress runs that role's action on press, on release or on both. Steering is
 * handled apart from this, once a frame, by writing a direction straight to the truck's
 * controller. The getters hand out the linked game objects; when a link is missing they log which
 * button needed it and return null, so their callers have to check.
 */
#include "truck/InputController.h"

#include "career/MainGameplay.h"
#include "career/UIJob.h"
#include "menus/MusicPlayer.h"
#include "menus/PauseMenu.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "truck/CBRadio.h"
#include "truck/Vehicle.h"
#include "truck/VehicleController.h"

REGISTER_COMPONENT(InputController, FIELD(main), FIELD(pause_menu), FIELD(accelerate), FIELD(brake), FIELD(steer_left), FIELD(steer_right),
                   FIELD(start_engine), FIELD(camera), FIELD(pause), FIELD(gear_drive), FIELD(gear_reverse),
                   FIELD(blink_left), FIELD(blink_right), FIELD(lights_switch), FIELD(gear_up),
                   FIELD(gear_down), FIELD(wipers), FIELD(horn), FIELD(hazards), FIELD(cruisecontrol),
                   FIELD(autopark), FIELD(minimap_zoom), FIELD(rescue_pause), FIELD(multiplayer_cb),
                   FIELD(multiplayer_chat), FIELD(multiplayer_stats), FIELD(close_info_panel),
                   FIELD(close_monthly_report_panel), FIELD(refill), FIELD(sleep), FIELD(repair),
                   FIELD(show_jobs), FIELD(take_job), FIELD(retry_job), FIELD(get_money_0), FIELD(goLeft),
                   FIELD(goRight), FIELD(options_tilt), FIELD(options_buttons), FIELD(options_wheels),
                   FIELD(resume), FIELD(achievements), FIELD(leaderboards), FIELD(map), FIELD(change_truck),
                   FIELD(upgrade_truck), FIELD(get_money), FIELD(main_menu), FIELD(login_fb), FIELD(like_fb),
                   FIELD(share_fb), FIELD(share_google), FIELD(back_pause), FIELD(paint_upgrade_truck),
                   FIELD(apply_truck_upgrades), FIELD(photomode), FIELD(rescue), FIELD(rescue_ok),
                   FIELD(musicplayer), FIELD(save_game), FIELD(cancel_job), FIELD(cancel_job_ok),
                   FIELD(enter_site), FIELD(gifts), FIELD(change_drivingmode), FIELD(drivingmode_tilt),
                   FIELD(drivingmode_buttons), FIELD(drivingmode_wheels), FIELD(need_double_axis),
                   FIELD(timer_ran_out), FIELD(cargo_exploded), FIELD(submit_scores), FIELD(view_scores),
                   FIELD(changetruck_purchase), FIELD(changetruck_select), FIELD(changetruck_next),
                   FIELD(changetruck_prev), FIELD(music_scan), FIELD(music_play), FIELD(music_stop),
                   FIELD(music_next), FIELD(music_prev), FIELD(take_screenshot), FIELD(share_screen_fb),
                   FIELD(share_screen_google), FIELD(close_current_screen), FIELD(save_current_screen),
                   FIELD(upload_pic), FIELD(view_profile), FIELD(like_fb_reward), FIELD(subscribe_youtube),
                   FIELD(instagram), FIELD(watch_rewarded), FIELD(cb_radio_single_player),
                   FIELD(cb_ask_weather), FIELD(cb_reply_weather), FIELD(cb_ask_traffic),
                   FIELD(cb_reply_traffic), FIELD(cb_generic), FIELD(cb_weather_clear), FIELD(cb_weather_foggy),
                   FIELD(cb_weather_rainy), FIELD(cb_traffic_light), FIELD(cb_traffic_heavy), FIELD(ui_job))

void InputController::RestartPressed()
{
    // Also ends a pause-view hold, which CheckSomethingPressed does not count as a press.
    menuPressed = gasPressed = brakePressed = leftPressed = rightPressed = false;
    sWheelPressed = gearPressed = blinkerPressed = pause_center_view = false;
}

bool InputController::CheckSomethingPressed()
{
    return menuPressed || gasPressed || brakePressed || leftPressed || rightPressed || sWheelPressed || gearPressed ||
           blinkerPressed;
}

const InputController::Role* InputController::CurrentRole() const
{
    // The first role whose flag is set wins, so the table's order decides when a button has
    // several flags.
    for (const Role& role : Roles()) {
        if (this->*role.flag) return &role;
    }
    return nullptr;
}

void InputController::OnPress(bool isDown)
{
    const Role* role = CurrentRole();
    if (!role) return;
    // Set before the action and cleared after it, so the action sees the hold on press and on
    // release alike. While it is set, the garage camera ignores drags.
    if (role->holdsPauseView && isDown) pause_center_view = true;
    // For a Press role the comparison is true only when isDown is true. For a release role it is
    // false == isDown, which holds only when the button comes up.
    const bool acts = role->actsOn == ActsOn::PressAndRelease || (role->actsOn == ActsOn::Press) == isDown;
    if (acts && role->perform) (this->*role->perform)(isDown);
    if (role->holdsPauseView && !isDown) pause_center_view = false;
}

void InputController::OnFrame()
{
    // A button flagged as a steering arrow reads its own held state; all other buttons read the A
    // and D keys.
    if (steer_left || steer_right) SteerArrowsStep();
    else SteerKeysStep();
}

void InputController::SteerArrowsStep()
{
    // With neither direction set the truck's value is left alone, so an idle arrow does not
    // overwrite other steering input. Returning here first also keeps a missing truck from being
    // logged while the arrow is idle.
    if (!goLeft && !goRight) return;
    VehicleController* truck = Controller();
    if (!truck) return;
    if (goLeft) truck->steerButton = -1;
    // Written second, so right wins when both are set.
    if (goRight) truck->steerButton = 1;
}

void InputController::SteerKeysStep()
{
    const bool a = Input::GetKey(Key::A), d = Input::GetKey(Key::D);
    const bool released = Input::GetKeyUp(Key::A) || Input::GetKeyUp(Key::D);
    // The frame of a release has to get past this test even with no key down, or the steering
    // would not be set back to 0.
    if (!a && !d && !released) return;
    // Outside a drive the buttons have no truck to steer.
    VehicleController* truck = main && main->vController ? main->vController.Get() : nullptr;
    // No error is logged here, whereas Controller() would report the missing truck in each frame
    // that a key is held.
    if (!truck) return;
    if (a) truck->steerButton = -1;
    if (d) truck->steerButton = 1;
    // Written last, so a release overrides a key that is still down: letting go of D while holding
    // A gives 0 in this frame and -1 in the next.
    if (released) truck->steerButton = 0;
}

MainGameplay* InputController::Gameplay() const
{
    if (!main) MissingTarget("main");
    return main.Get();
}

Vehicle* InputController::Truck() const
{
    MainGameplay* gameplay = Gameplay();
    // Reported only when the gameplay link exists; without it Gameplay() has already logged
    // "main", and one failure gives one message.
    if (gameplay && !gameplay->vehicle) MissingTarget("the truck");
    return gameplay ? gameplay->vehicle.Get() : nullptr;
}

VehicleController* InputController::Controller() const
{
    MainGameplay* gameplay = Gameplay();
    // SteerArrowsStep comes through here every frame, so a missing controller is logged again for
    // as long as an arrow is held.
    if (gameplay && !gameplay->vController) MissingTarget("the truck's controller");
    return gameplay ? gameplay->vController.Get() : nullptr;
}

PauseMenu* InputController::Menu() const
{
    // The menu is linked on the button itself, so it can be reached without a gameplay link.
    if (!pause_menu) MissingTarget("pause_menu");
    return pause_menu.Get();
}

CBRadio* InputController::Radio() const
{
    MainGameplay* gameplay = Gameplay();
    // A null here is for the caller to handle: the log entry does not stop the action.
    if (gameplay && !gameplay->cb_radio) MissingTarget("the CB radio");
    return gameplay ? gameplay->cb_radio.Get() : nullptr;
}

MusicPlayer* InputController::Music() const
{
    MainGameplay* gameplay = Gameplay();
    if (gameplay && !gameplay->musicplayer) MissingTarget("the music player");
    return gameplay ? gameplay->musicplayer.Get() : nullptr;
}

void InputController::MissingTarget(std::string_view what) const
{
    // The role is looked up again to name it in the message; a button with no flag set is logged
    // as "no role".
    const Role* role = CurrentRole();
    Log::Error("button '", Owner().name, "' (", role ? role->name : "no role", "): ", what, " is not set");
}

void InputController::Calling(const std::string& call)
{
    // Without an observer the call text is dropped.
    if (callObserver) callObserver(call);
}
