#include "menus/MainMenu_Buttons.h"

#include "menus/MainMenu.h"
#include "menus/Options.h"
#include "platform/engine/ComponentType.h"

void MainMenu_Buttons::OnClick() {}

REGISTER_COMPONENT(MainMenu_Buttons, FIELD(mainMenu), FIELD(options),
                   FIELD(back), FIELD(rate), FIELD(continue_game), FIELD(new_game), FIELD(new_game_yes),
                   FIELD(start_new_game), FIELD(quit), FIELD(share_fb), FIELD(share_google), FIELD(share_twitter),
                   FIELD(more_games), FIELD(multiplayer), FIELD(about), FIELD(settings), FIELD(cloudsave),
                   FIELD(connect_custom_room), FIELD(cloud_save), FIELD(cloud_get), FIELD(convoy_mode), FIELD(free_roam_mode),
                   FIELD(next_settings), FIELD(next_map), FIELD(truck_prev), FIELD(truck_next), FIELD(join),
                   FIELD(invite_players), FIELD(join_players), FIELD(join_random), FIELD(invite), FIELD(refresh),
                   FIELD(back_mp), FIELD(settings_metrics_left), FIELD(settings_metrics_right), FIELD(settings_engine), FIELD(settings_transmission_left),
                   FIELD(settings_transmission_right), FIELD(settings_steeringmode_left), FIELD(settings_steeringmode_right), FIELD(settings_graphicsmode_left), FIELD(settings_graphicsmode_right),
                   FIELD(settings_resolution_left), FIELD(settings_resolution_right), FIELD(antialiasing), FIELD(shadows), FIELD(simple_camera),
                   FIELD(speed_limiter), FIELD(about_site), FIELD(about_forum), FIELD(about_fb), FIELD(about_google),
                   FIELD(about_twitter), FIELD(about_instagram), FIELD(about_youtube), FIELD(lang_eng), FIELD(lang_ita),
                   FIELD(lang_french), FIELD(lang_ger), FIELD(lang_spa), FIELD(advertisment), FIELD(closeAdd))
