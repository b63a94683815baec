#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class MainMenu;
class Options;

// One per main-menu button: the button's role is the one flag set on it in the scene, and the
// click performs that role's action. Where several flags are set, the earliest row acts.
class MainMenu_Buttons : public Component {
public:
    Ref<MainMenu> mainMenu;
    Ref<Options> options;

    bool back = false, rate = false, continue_game = false, new_game = false, new_game_yes = false, start_new_game = false;
    bool quit = false, share_fb = false, share_google = false, share_twitter = false, more_games = false, multiplayer = false;
    bool about = false, settings = false, cloudsave = false, connect_custom_room = false, cloud_save = false, cloud_get = false;
    bool convoy_mode = false, free_roam_mode = false, next_settings = false, next_map = false, truck_prev = false, truck_next = false;
    bool join = false, invite_players = false, join_players = false, join_random = false, invite = false, refresh = false;
    bool back_mp = false, settings_metrics_left = false, settings_metrics_right = false, settings_engine = false, settings_transmission_left = false, settings_transmission_right = false;
    bool settings_steeringmode_left = false, settings_steeringmode_right = false, settings_graphicsmode_left = false, settings_graphicsmode_right = false, settings_resolution_left = false, settings_resolution_right = false;
    bool antialiasing = false, shadows = false, simple_camera = false, speed_limiter = false, about_site = false, about_forum = false;
    bool about_fb = false, about_google = false, about_twitter = false, about_instagram = false, about_youtube = false, lang_eng = false;
    bool lang_ita = false, lang_french = false, lang_ger = false, lang_spa = false, advertisment = false, closeAdd = false;

    void OnClick() override;
};
