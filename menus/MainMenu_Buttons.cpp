// The roles of the main menu's buttons: the one table of what each button does when clicked.
#include "menus/MainMenu_Buttons.h"

#include "career/Level.h"
#include "menus/FutureAd.h"
#include "menus/MainMenu.h"
#include "menus/Options.h"
#include "menus/ServicesConfig.h"
#include "multiplayer/MainMenu_GPGS.h"
#include "multiplayer/Multiplayer_Main.h"
#include "platform/browser/Browser.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Localisation.h"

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

namespace {

// What a promotion's link does to its counter: the promotion never shows again while it stays.
constexpr int PromotionFollowed = 100;

} // namespace

std::span<const MainMenu_Buttons::Row> MainMenu_Buttons::Rows()
{
    using B = MainMenu_Buttons;
    using S = ServicesConfig;
    // Ties each role's flag to its action. The table is static, so the span and the row pointers
    // taken from it stay valid as long as the program runs. A new role needs its flag as a field,
    // an entry in the registration above and a row here; without the row a click does nothing.
    static constexpr Row table[] = {
        // Panels, new game and continue.
        {"back", &B::back, [](B& b) { b.Back(); }},
        {"continue_game", &B::continue_game, [](B& b) {
             // Set before the call, so Continue already runs with the online mode off.
             Level::multiplayer = 0;
             b.CallMenu("Continue", &MainMenu::Continue);
         }},
        {"new_game", &B::new_game, [](B& b) {
             // With a saved career, panel 4 asks first and its yes button leads on to panel 3.
             // Without one there is nothing to lose, so panel 3 opens at once.
             b.SetPanel(Level::GetSavedOnce() == 1 ? 4 : 3);
             Level::multiplayer = 0;
         }},
        {"new_game_yes", &B::new_game_yes, [](B& b) { b.SetPanel(3); }},
        {"start_new_game", &B::start_new_game, [](B& b) { b.CallMenu("StartGame", &MainMenu::StartGame); }},
        {"rate", &B::rate, [](B& b) {
             b.OpenConfigured(&S::store_page, "the store page");
             // Set whether or not a page opened; it ends the prompt that MainMenu shows on every
             // fourth load.
             Level::SetGameRated(1);
             b.Back();
         }},
        {"multiplayer", &B::multiplayer, [](B& b) {
             b.CallMenu("SpawnFirstTruck", &MainMenu::SpawnFirstTruck);
             // The mode is in place before the lobby's Init runs. The mode buttons below use the
             // same numbers: 1 for free roam, 2 for convoy.
             Level::multiplayer = 1;
             b.CallLobby("Init", &MainMenu_GPGS::Init);
             b.SetPanel(8);
         }},
        {"settings", &B::settings, [](B& b) { b.SetPanel(2); }},
        {"about", &B::about, [](B& b) { b.SetPanel(1); }},
        {"quit", &B::quit, [](B&) { Quit(); }},
        {"cloudsave", &B::cloudsave, [](B& b) { b.SetPanel(7); }},
        {"cloud_save", &B::cloud_save, [](B& b) { b.CallMenu("SaveToCloud", &MainMenu::SaveToCloud); }},
        {"cloud_get", &B::cloud_get, [](B&) {}},
        {"convoy_mode", &B::convoy_mode, [](B& b) {
             Level::multiplayer = 2;
             b.SetPanel(8);
             b.CallMenu("SpawnFirstTruck", &MainMenu::SpawnFirstTruck);
         }},
        {"free_roam_mode", &B::free_roam_mode, [](B& b) {
             Level::multiplayer = 1;
             b.SetPanel(8);
             b.CallMenu("SpawnFirstTruck", &MainMenu::SpawnFirstTruck);
         }},
        // The settings screen's arrows.
        {"settings_metrics_left", &B::settings_metrics_left, [](B& b) { b.CallOptions("ChangeMetrics", &Options::ChangeMetrics, 0); }},
        {"settings_metrics_right", &B::settings_metrics_right, [](B& b) { b.CallOptions("ChangeMetrics", &Options::ChangeMetrics, 1); }},
        {"settings_steeringmode_left", &B::settings_steeringmode_left, [](B& b) { b.CallOptions("ChangeSteering", &Options::ChangeSteering, 0); }},
        {"settings_steeringmode_right", &B::settings_steeringmode_right, [](B& b) { b.CallOptions("ChangeSteering", &Options::ChangeSteering, 1); }},
        {"settings_transmission_left", &B::settings_transmission_left, [](B& b) { b.CallOptions("ChangeGear", &Options::ChangeGear, 0); }},
        {"settings_transmission_right", &B::settings_transmission_right, [](B& b) { b.CallOptions("ChangeGear", &Options::ChangeGear, 1); }},
        {"settings_graphicsmode_left", &B::settings_graphicsmode_left, [](B& b) { b.CallOptions("ChangeGraphics", &Options::ChangeGraphics, 0); }},
        {"settings_graphicsmode_right", &B::settings_graphicsmode_right, [](B& b) { b.CallOptions("ChangeGraphics", &Options::ChangeGraphics, 1); }},
        {"settings_resolution_left", &B::settings_resolution_left, [](B& b) { b.CallOptions("ChangeResolution", &Options::ChangeResolution, 0); }},
        {"settings_resolution_right", &B::settings_resolution_right, [](B& b) { b.CallOptions("ChangeResolution", &Options::ChangeResolution, 1); }},
        // The maker's pages and the share pages.
        {"about_site", &B::about_site, [](B& b) { b.OpenConfigured(&S::website, "the maker's site"); }},
        {"about_forum", &B::about_forum, [](B& b) { b.OpenConfigured(&S::forum, "the forum"); }},
        {"about_fb", &B::about_fb, [](B& b) { b.OpenConfigured(&S::social_page, "the social page"); }},
        {"about_google", &B::about_google, [](B& b) { b.OpenConfigured(&S::second_network_page, "the second network's page"); }},
        {"about_twitter", &B::about_twitter, [](B& b) { b.OpenConfigured(&S::microblog_account, "the micro-blog account"); }},
        {"about_instagram", &B::about_instagram, [](B& b) { b.OpenConfigured(&S::photo_page, "the photo page"); }},
        {"about_youtube", &B::about_youtube, [](B& b) { b.OpenConfigured(&S::video_channel, "the video channel"); }},
        {"share_fb", &B::share_fb, [](B& b) { b.OpenShare(&S::share_social, false, "the social share page"); }},
        {"share_google", &B::share_google, [](B& b) { b.OpenShare(&S::share_second_network, false, "the second network's share page"); }},
        {"share_twitter", &B::share_twitter, [](B& b) { b.OpenShare(&S::share_microblog, true, "the micro-blog's post page"); }},
        {"more_games", &B::more_games, [](B& b) { b.OpenConfigured(&S::more_games, "the more-games page"); }},
        // Online play: the truck chooser, the server list and the room lobby.
        {"next_settings", &B::next_settings, [](B& b) { b.SetPanel(11); }},
        {"next_map", &B::next_map, [](B& b) {
             b.SetPanel(10);
             // Written out because CallLobby reaches MainMenu_GPGS, while the server list belongs
             // to Multiplayer_Main. The panel opens even when the menu has no server list.
             if (Multiplayer_Main* servers = b.Servers()) {
                 Calling("servers.RefreshList()");
                 servers->RefreshList();
             }
         }},
        {"truck_prev", &B::truck_prev, [](B& b) { b.ChangeTruck(0); }},
        {"truck_next", &B::truck_next, [](B& b) { b.ChangeTruck(1); }},
        {"invite_players", &B::invite_players, [](B& b) {
             b.SetPanel(12);
             b.CallLobby("GenerateRandomJobs", &MainMenu_GPGS::GenerateRandomJobs);
             Level::host = 1;
         }},
        {"join_players", &B::join_players, [](B& b) {
             // The joining side has host 0 and the inviting side 1. It is written ahead of the
             // lobby call, so the call already runs in the new role.
             Level::host = 0;
             b.CallLobby("ShowRooms", &MainMenu_GPGS::ShowRooms);
         }},
        {"join_random", &B::join_random, [](B& b) {
             Level::host = 0;
             b.CallLobby("JoinRandom", &MainMenu_GPGS::JoinRandom);
         }},
        {"invite", &B::invite, [](B& b) {
             Level::host = 1;
             b.CallLobby("CreateRoom", &MainMenu_GPGS::CreateRoom);
         }},
        {"refresh", &B::refresh, [](B& b) { b.CallLobby("RefreshRooms", &MainMenu_GPGS::RefreshRooms); }},
        {"connect_custom_room", &B::connect_custom_room, [](B& b) { b.CallLobby("ConnectCustomRoom", &MainMenu_GPGS::ConnectCustomRoom); }},
        {"back_mp", &B::back_mp, [](B& b) {
             // The lobby is left before the mode returns to 0. Back goes by the current panel, so
             // where this leads depends on where it was pressed: from 11 to 8, from 8 to 0.
             b.CallLobby("DisconnectLobby", &MainMenu_GPGS::DisconnectLobby);
             Level::multiplayer = 0;
             b.Back();
         }},
        // Languages.
        {"lang_eng", &B::lang_eng, [](B&) { ChooseLanguage("English"); }},
        {"lang_ita", &B::lang_ita, [](B&) { ChooseLanguage("Italian"); }},
        {"lang_ger", &B::lang_ger, [](B&) { ChooseLanguage("German"); }},
        {"lang_french", &B::lang_french, [](B&) { ChooseLanguage("French"); }},
        {"lang_spa", &B::lang_spa, [](B&) { ChooseLanguage("Spanish"); }},
        // The settings screen's switches.
        {"speed_limiter", &B::speed_limiter, [](B& b) { b.CallOptions("ChangeSpeedLimiter", &Options::ChangeSpeedLimiter); }},
        {"antialiasing", &B::antialiasing, [](B& b) { b.CallOptions("ChangeAntialiasing", &Options::ChangeAntialiasing); }},
        {"shadows", &B::shadows, [](B& b) { b.CallOptions("ChangeShadows", &Options::ChangeShadows); }},
        {"simple_camera", &B::simple_camera, [](B& b) { b.CallOptions("ChangeCameraMode", &Options::ChangeCameraMode); }},
        // The cross-promotion panel.
        {"advertisment", &B::advertisment, [](B& b) { b.FollowPromotion(); }},
        {"closeAdd", &B::closeAdd, [](B& b) { b.ClosePromotion(); }},
    };
    return table;
}

// Walks the table from the top and returns the first row whose flag is set, so of two flags on one
// button the higher row wins. With no flag set the result is null, and a click then does nothing
// and logs nothing.
const MainMenu_Buttons::Row* MainMenu_Buttons::CurrentRow() const
{
    for (const Row& row : Rows()) {
        if (this->*row.flag) return &row;
    }
    return nullptr;
}

void MainMenu_Buttons::OnClick()
{
    // The row is looked up at each click, so a flag changed while the menu runs takes effect on
    // the next one.
    if (const Row* row = CurrentRow()) row->perform(*this);
}

// --- The objects rows act on

MainMenu* MainMenu_Buttons::Menu() const
{
    // Logs the gap but still returns null, so callers test the result and need no message of their
    // own.
    if (!mainMenu) MissingTarget("mainMenu");
    return mainMenu.Get();
}

Options* MainMenu_Buttons::Settings() const
{
    if (!options) MissingTarget("options");
    return options.Get();
}

MainMenu_GPGS* MainMenu_Buttons::Lobby() const
{
    // Menu has already logged an unset menu, so this logs just a lobby missing from a menu that
    // exists: one gap gives one error.
    MainMenu* menu = Menu();
    if (menu && !menu->multiplayer_gpgs) MissingTarget("the menu's multiplayer_gpgs");
    return menu ? menu->multiplayer_gpgs.Get() : nullptr;
}

Multiplayer_Main* MainMenu_Buttons::Servers() const
{
    MainMenu* menu = Menu();
    if (menu && !menu->multiplayer) MissingTarget("the menu's multiplayer");
    return menu ? menu->multiplayer.Get() : nullptr;
}

void MainMenu_Buttons::MissingTarget(std::string_view what) const
{
    // The role is looked up again so that the log names both the scene object and what the button
    // was meant to do; a button without a flag reads "no role".
    const Row* row = CurrentRow();
    Log::Error("menu button '", Owner().name, "' (", row ? row->name : "no role", "): ", what, " is not set");
}

// Tells an observer, if one is set, about a call just before it is made, as text: the truck_next
// row gives "menu.ChangeTruck(1)". Callers come here once their target is found or their link is
// accepted, so a call that is left out is not reported. Writes to the stored settings and language
// changes are not reported either.
void MainMenu_Buttons::Calling(const std::string& call)
{
    if (callObserver) callObserver(call);
}

// --- The menu's operations

void MainMenu_Buttons::SetPanel(int panel)
{
    if (MainMenu* menu = Menu()) {
        Calling("menu.SetPanel(" + std::to_string(panel) + ")");
        menu->SetPanel(panel);
    }
}

void MainMenu_Buttons::Back() { CallMenu("Back", &MainMenu::Back); }

// Runs a menu operation without arguments, so a row needs just a name and a member pointer. The
// name serves the report alone and nothing compares it with the pointer; whoever changes one must
// change the other.
void MainMenu_Buttons::CallMenu(std::string_view name, void (MainMenu::*operation)())
{
    if (MainMenu* menu = Menu()) {
        Calling("menu." + std::string(name) + "()");
        (menu->*operation)();
    }
}

void MainMenu_Buttons::ChangeTruck(int next)
{
    // Written out because CallMenu takes no operation with an argument. The value is a direction,
    // 0 from the previous button and 1 from the next one, and not a truck number.
    if (MainMenu* menu = Menu()) {
        Calling("menu.ChangeTruck(" + std::to_string(next) + ")");
        menu->ChangeTruck(next);
    }
}

// Two things can be unset here, the menu or its lobby. Either way the call alone is left out and
// the rest of the row still runs: join_random without a lobby still sets host to 0.
void MainMenu_Buttons::CallLobby(std::string_view name, void (MainMenu_GPGS::*operation)())
{
    if (MainMenu_GPGS* lobby = Lobby()) {
        Calling("lobby." + std::string(name) + "()");
        (lobby->*operation)();
    }
}

// For the switches, which need no direction. The compiler picks between the two overloads by the
// operation's signature and the argument count, so an Options method that gains a parameter needs
// the form below.
void MainMenu_Buttons::CallOptions(std::string_view name, void (Options::*operation)())
{
    if (Options* settings = Settings()) {
        Calling("options." + std::string(name) + "()");
        (settings->*operation)();
    }
}

// For the arrows: 0 comes from a left one and 1 from a right one, so settings_metrics_left reports
// "options.ChangeMetrics(0)".
void MainMenu_Buttons::CallOptions(std::string_view name, void (Options::*operation)(int), int right)
{
    if (Options* settings = Settings()) {
        Calling("options." + std::string(name) + "(" + std::to_string(right) + ")");
        (settings->*operation)(right);
    }
}

// --- Links

void MainMenu_Buttons::OpenLink(std::string_view address, std::string_view what) const
{
    // Every link a button opens passes this check last, whether it comes from the configuration or
    // from a downloaded promotion. A refused one is logged with the button's role, and neither the
    // observer nor the browser hears of it.
    if (!Browser::IsWebAddress(address)) {
        const Row* row = CurrentRow();
        Log::Error("menu button '", Owner().name, "' (", row ? row->name : "no role", "): ", what, " '", address,
                   "' is not a web address; nothing opens");
        return;
    }
    Calling("browser.Open(" + std::string(address) + ")");
    Browser::Current().Open(address);
}

void MainMenu_Buttons::OpenConfigured(std::string ServicesConfig::*address, std::string_view what) const
{
    // The row names a field of the configuration, which is read at the click and not when the
    // table is built. Without a configuration nothing opens, and no error is logged here.
    if (const ServicesConfig* config = ServicesConfig::Get()) OpenLink(config->*address, what);
}

void MainMenu_Buttons::OpenShare(std::string ServicesConfig::*sharePage, bool withStatus, std::string_view what) const
{
    const ServicesConfig* config = ServicesConfig::Get();
    if (!config) return;
    // Nothing to share without the store page: the share page alone would post an empty link.
    if (!Browser::IsWebAddress(config->store_page)) return OpenLink(config->store_page, "the store page");
    // With a status of "Hello" the value is "Hello", a space and the store page in one string;
    // without a status it is the store page alone.
    const std::string value = withStatus ? config->microblog_status + " " + config->store_page : config->store_page;
    const std::string& page = config->*sharePage;
    // The page is checked on its own, so an empty one is refused rather than the bare value.
    if (!Browser::IsWebAddress(page)) return OpenLink(page, what);
    // The value is encoded as a whole, so its space and reserved characters cannot break up the
    // address. The page is left as it is and must end where the value is to be joined on, for
    // instance after an equals sign.
    OpenLink(page + Browser::PercentEncode(value), what);
}

// --- Quitting, languages and the promotion

void MainMenu_Buttons::Quit()
{
    // Quits on a single click, unlike Escape in MainMenu, which wants a second press.
    Calling("engine.RequestQuit()");
    Engine::Current().RequestQuit();
}

void MainMenu_Buttons::ChooseLanguage(std::string_view language)
{
    // The toolkit keeps no language of its own: start-up applies the stored one again.
    ui::Localisation::Current().SetLanguage(language);
    // Stored under the very name SetLanguage was given, so the stored text can be handed to it
    // again unchanged.
    StoredSettings::Current().SetString("lang", language);
}

// Opens the link, returns to the main panel and then sets the counter to 100, far above the limit
// of 2 that MainMenu compares it with, so later loads pass this promotion over. The counter
// belongs to the promotion's key, so one with a new id starts from 0.
void MainMenu_Buttons::FollowPromotion()
{
    MainMenu* menu = Menu();
    if (!menu) return;
    FutureAd* promotion = menu->futureAd.Get();
    if (!promotion) MissingTarget("the menu's futureAd");
    if (promotion) OpenLink(promotion->link_app, "the promotion's link");
    // Done without a promotion too, so the player is not left on its panel.
    SetPanel(0);
    // An empty key means that no promotion was taken, so there is no counter to write.
    if (promotion && !promotion->variabila.empty()) {
        StoredSettings::Current().SetInt(promotion->variabila, PromotionFollowed);
    }
}

void MainMenu_Buttons::ClosePromotion()
{
    MainMenu* menu = Menu();
    if (!menu) return;
    FutureAd* promotion = menu->futureAd.Get();
    if (!promotion) MissingTarget("the menu's futureAd");
    SetPanel(0);
    if (promotion && !promotion->variabila.empty()) {
        SettingsStore& store = StoredSettings::Current();
        // MainMenu already added one when it opened the panel, and this adds a second: a first
        // showing closed here takes the count from 0 to 1 and then to 2. The value is read again
        // from the store, so the earlier addition is kept.
        store.SetInt(promotion->variabila, store.GetInt(promotion->variabila, 0) + 1);
    }
}
