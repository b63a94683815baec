#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class MainGameplay;
class PauseMenu;
class UIJob;

// One on every button of the gameplay scene: the scene sets exactly one role flag, and the
// button's press and release perform that role. The static flags tell the touch cameras that a
// finger is on a driving control.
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
};
