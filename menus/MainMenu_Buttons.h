#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>

class MainMenu;
class MainMenu_GPGS;
class Multiplayer_Main;
class Options;
class ServicesConfig;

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

    struct Row {
        std::string_view name;
        bool MainMenu_Buttons::*flag;
        void (*perform)(MainMenu_Buttons& button);
    };
    // Every row in the order the click tests them. `join` and `settings_engine` have none.
    static std::span<const Row> Rows();
    // The row this button acts on (the first set flag in row order); none when no row's flag is set.
    const Row* CurrentRow() const;

    // Most rows call parts of the menu that a unit test does not build, so tests watch the calls
    // here: each operation on another object is reported, as "menu.SetPanel(4)", "lobby.Init()"
    // or "browser.Open(https://...)", just before it is made.
    static inline std::function<void(const std::string&)> callObserver;

    void OnClick() override;

private:
    // The objects rows act on; each logs a content error and gives none when it is missing.
    MainMenu* Menu() const;
    Options* Settings() const;
    MainMenu_GPGS* Lobby() const;
    Multiplayer_Main* Servers() const;
    void MissingTarget(std::string_view what) const;
    static void Calling(const std::string& call);

    // The menu's own operations, reported and made when the menu is there.
    void SetPanel(int panel);
    void Back();
    void CallMenu(std::string_view name, void (MainMenu::*operation)());
    void ChangeTruck(int next);
    void CallLobby(std::string_view name, void (MainMenu_GPGS::*operation)());
    void CallOptions(std::string_view name, void (Options::*operation)());
    void CallOptions(std::string_view name, void (Options::*operation)(int), int right);

    // Links. A configured address that is not a web address opens nothing and says which
    // button it was.
    void OpenLink(std::string_view address, std::string_view what) const;
    void OpenConfigured(std::string ServicesConfig::*address, std::string_view what) const;
    // A share page with the store page, or a status text naming the game and carrying the store
    // page, as its one query value.
    void OpenShare(std::string ServicesConfig::*sharePage, bool withStatus, std::string_view what) const;

    static void Quit();
    static void ChooseLanguage(std::string_view language);
    void FollowPromotion();
    void ClosePromotion();
};
