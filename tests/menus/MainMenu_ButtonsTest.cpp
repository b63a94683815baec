/*
 * Clicks main-menu buttons and checks what follows: the operations called, the game mode and host,
 * the stored values, the panel on show and the addresses opened. A table of rows ties a flag's
 * name to its field, so the tests set flags by name and compare the calls an observer collects.
 * The fixture changes process-wide state (observer, settings store, level, device, content roots)
 * when it is built and puts it back when it goes. The final test does without the fixture and
 * walks the loaded menu scene.
 */
#include "menus/MainMenu_Buttons.h"

#include "app/GameLoop.h"
#include "career/Intro.h"
#include "career/Level.h"
#include "menus/FutureAd.h"
#include "menus/MainMenu.h"
#include "menus/Options.h"
#include "menus/ServicesConfig.h"
#include "multiplayer/MainMenu_GPGS.h"
#include "multiplayer/Multiplayer_Main.h"
#include "platform/browser/Browser.h"
#include "platform/device/Device.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/resources/ContentRoots.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scenes.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Localisation.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

constexpr const char* PromotionKey = "promo_othergame";

// The menu with its lobby, server list, promotion and settings screen on an inactive object (it
// holds the menu's references but does not prepare a scene), over a fresh store and the game's
// configuration with short test addresses. Buttons are clicked through the toolkit's click; the
// operations they call are watched through the buttons' call observer, since most belong to
// parts of the menu built elsewhere.
class MainMenuButtonsTest : public ::testing::Test {
protected:
    // The body runs after the members are built, so the engine already exists for the objects
    // created below. The content root has to be set before the configuration is loaded from it.
    MainMenuButtonsTest()
    {
        ContentRoots::Set({GAME_CONTENT_DIR});
        StoredSettings::UseInMemory();
        Level::ResetForTests();
        Device::ResetForTests();
        // The observer is static and captures this fixture, so the destructor has to clear it; a
        // later click would otherwise append to a vector that is gone.
        MainMenu_Buttons::callObserver = [this](const std::string& call) { calls.push_back(call); };

        SceneObject& menuObject = SceneObject::Create("MainMenu");
        menuObject.SetActive(false);
        menu = &menuObject.AddComponent<MainMenu>();
        menu->multiplayer_gpgs = &menuObject.AddComponent<MainMenu_GPGS>();
        menu->multiplayer = &menuObject.AddComponent<Multiplayer_Main>();
        promotion = &menuObject.AddComponent<FutureAd>();
        promotion->variabila = PromotionKey;
        promotion->link_app = "https://t.test/promo";
        menu->futureAd = promotion;
        options = &menuObject.AddComponent<Options>();

        // The buttons read this same loaded object, so an address changed here, or later inside a
        // test, is the one a click opens.
        config = Resources::Load<ServicesConfig>(ServicesConfig::ResourcePath);
        EXPECT_NE(config, nullptr);
        // ASSERT_NE needs a function returning void and cannot stand in a constructor, so the
        // expectation records the failure and this return keeps the null pointer from being used.
        if (!config) return;
        config->website = "https://t.test/site";
        config->social_page = "https://t.test/social";
        config->video_channel = "https://t.test/video";
        config->photo_page = "https://t.test/photos";
        config->store_page = "https://t.test/store";
        config->forum = "https://t.test/forum";
        config->second_network_page = "https://t.test/posts";
        config->microblog_account = "https://t.test/micro";
        config->more_games = "https://t.test/games";
        config->share_social = "https://t.test/share?u=";
        config->share_second_network = "https://t.test/share2?url=";
        config->share_microblog = "https://t.test/post?status=";
        config->microblog_status = "Trucks!";
    }
    ~MainMenuButtonsTest() override
    {
        MainMenu_Buttons::callObserver = nullptr;
        StoredSettings::UseInMemory();
        Level::ResetForTests();
        Device::ResetForTests();
        ContentRoots::Set({});
    }

    // Walks the table from the front and gives null for a name without a row. join and
    // settings_engine are such names: fields of the button that the table does not list.
    static const MainMenu_Buttons::Row* FindRow(std::string_view name)
    {
        for (const MainMenu_Buttons::Row& row : MainMenu_Buttons::Rows()) {
            if (row.name == name) return &row;
        }
        return nullptr;
    }

    // Turns each name into a field: the row holds a pointer to a bool member, and
    // button.*(row->flag) sets that member on this button. An unknown name fails the test but
    // still gives back a button, with that flag left unset.
    MainMenu_Buttons& MakeButton(std::vector<std::string_view> flags)
    {
        SceneObject& object = SceneObject::Create("button");
        MainMenu_Buttons& button = object.AddComponent<MainMenu_Buttons>();
        button.mainMenu = menu;
        button.options = options;
        for (std::string_view flag : flags) {
            const MainMenu_Buttons::Row* row = FindRow(flag);
            EXPECT_NE(row, nullptr) << flag;
            if (row) button.*(row->flag) = true;
        }
        return button;
    }

    void Click(MainMenu_Buttons& button) { ui::SendClick(button.Owner()); }

    // The list grows through a test, so checking one click in a loop means comparing from the
    // length before it.
    const std::vector<std::string>& Opened() { return Browser::Current().Opened(); }
    static int PromotionCount() { return StoredSettings::Current().GetInt(PromotionKey, 0); }

    // Declared first, so it is built before the other members and destroyed after them.
    Engine engine;
    MainMenu* menu = nullptr;
    FutureAd* promotion = nullptr;
    Options* options = nullptr;
    ServicesConfig* config = nullptr;
    Calls calls;
};

// Covers 52 rows; quit and the five languages have tests of their own below. Calls must match in
// order as well as in content.
TEST_F(MainMenuButtonsTest, EveryRowMakesItsCallsAndWritesItsValues)
{
    // Before every click: host 5, the game not rated, the promotion shown once.
    constexpr int H = 5;
    struct Case {
        const char* flag;
        int savedOnce;
        int modeBefore;
        Calls calls;
        int mode, host, rated, promotion;
    };
    // The starting values make a write visible. Host 5 is neither value the rows write, so
    // invite_players shows as 5 to 1 and join_players as 5 to 0. continue_game starts from mode 2
    // because it writes 0, while new_game_yes keeps its 2. The promotion starts at 1: advertisment
    // leaves 100, closeAdd leaves 2.
    const Case cases[] = {
        {"back", 0, 2, {"menu.Back()"}, 2, H, 0, 1},
        {"continue_game", 1, 2, {"menu.Continue()"}, 0, H, 0, 1},
        {"new_game", 1, 2, {"menu.SetPanel(4)"}, 0, H, 0, 1}, // over a saved career: the confirmation
        {"new_game", 0, 2, {"menu.SetPanel(3)"}, 0, H, 0, 1}, // none saved: the city list at once
        {"new_game_yes", 1, 2, {"menu.SetPanel(3)"}, 2, H, 0, 1},
        {"start_new_game", 0, 2, {"menu.StartGame()"}, 2, H, 0, 1},
        {"rate", 0, 0, {"browser.Open(https://t.test/store)", "menu.Back()"}, 0, H, 1, 1},
        {"multiplayer", 0, 0, {"menu.SpawnFirstTruck()", "lobby.Init()", "menu.SetPanel(8)"}, 1, H, 0, 1},
        {"settings", 0, 0, {"menu.SetPanel(2)"}, 0, H, 0, 1},
        {"about", 0, 0, {"menu.SetPanel(1)"}, 0, H, 0, 1},
        {"cloudsave", 0, 0, {"menu.SetPanel(7)"}, 0, H, 0, 1},
        {"cloud_save", 0, 0, {"menu.SaveToCloud()"}, 0, H, 0, 1},
        {"cloud_get", 0, 1, {}, 1, H, 0, 1},
        {"convoy_mode", 0, 0, {"menu.SetPanel(8)", "menu.SpawnFirstTruck()"}, 2, H, 0, 1}, // no lobby.Init
        {"free_roam_mode", 0, 2, {"menu.SetPanel(8)", "menu.SpawnFirstTruck()"}, 1, H, 0, 1},
        {"settings_metrics_left", 0, 0, {"options.ChangeMetrics(0)"}, 0, H, 0, 1},
        {"settings_metrics_right", 0, 0, {"options.ChangeMetrics(1)"}, 0, H, 0, 1},
        {"settings_steeringmode_left", 0, 0, {"options.ChangeSteering(0)"}, 0, H, 0, 1},
        {"settings_steeringmode_right", 0, 0, {"options.ChangeSteering(1)"}, 0, H, 0, 1},
        {"settings_transmission_left", 0, 0, {"options.ChangeGear(0)"}, 0, H, 0, 1},
        {"settings_transmission_right", 0, 0, {"options.ChangeGear(1)"}, 0, H, 0, 1},
        {"settings_graphicsmode_left", 0, 0, {"options.ChangeGraphics(0)"}, 0, H, 0, 1},
        {"settings_graphicsmode_right", 0, 0, {"options.ChangeGraphics(1)"}, 0, H, 0, 1},
        {"settings_resolution_left", 0, 0, {"options.ChangeResolution(0)"}, 0, H, 0, 1},
        {"settings_resolution_right", 0, 0, {"options.ChangeResolution(1)"}, 0, H, 0, 1},
        {"about_site", 0, 0, {"browser.Open(https://t.test/site)"}, 0, H, 0, 1},
        {"about_forum", 0, 0, {"browser.Open(https://t.test/forum)"}, 0, H, 0, 1},
        {"about_fb", 0, 0, {"browser.Open(https://t.test/social)"}, 0, H, 0, 1},
        {"about_google", 0, 0, {"browser.Open(https://t.test/posts)"}, 0, H, 0, 1},
        {"about_twitter", 0, 0, {"browser.Open(https://t.test/micro)"}, 0, H, 0, 1},
        {"about_instagram", 0, 0, {"browser.Open(https://t.test/photos)"}, 0, H, 0, 1},
        {"about_youtube", 0, 0, {"browser.Open(https://t.test/video)"}, 0, H, 0, 1},
        {"share_fb", 0, 0, {"browser.Open(https://t.test/share?u=https%3A%2F%2Ft.test%2Fstore)"}, 0, H, 0, 1},
        {"share_google", 0, 0, {"browser.Open(https://t.test/share2?url=https%3A%2F%2Ft.test%2Fstore)"}, 0, H, 0, 1},
        {"share_twitter", 0, 0, {"browser.Open(https://t.test/post?status=Trucks%21%20https%3A%2F%2Ft.test%2Fstore)"}, 0, H, 0, 1},
        {"more_games", 0, 0, {"browser.Open(https://t.test/games)"}, 0, H, 0, 1},
        {"next_settings", 0, 1, {"menu.SetPanel(11)"}, 1, H, 0, 1},
        {"next_map", 0, 1, {"menu.SetPanel(10)", "servers.RefreshList()"}, 1, H, 0, 1},
        {"truck_prev", 0, 1, {"menu.ChangeTruck(0)"}, 1, H, 0, 1},
        {"truck_next", 0, 1, {"menu.ChangeTruck(1)"}, 1, H, 0, 1},
        {"invite_players", 0, 1, {"menu.SetPanel(12)", "lobby.GenerateRandomJobs()"}, 1, 1, 0, 1},
        {"join_players", 0, 1, {"lobby.ShowRooms()"}, 1, 0, 0, 1},
        {"join_random", 0, 1, {"lobby.JoinRandom()"}, 1, 0, 0, 1},
        {"invite", 0, 1, {"lobby.CreateRoom()"}, 1, 1, 0, 1},
        {"refresh", 0, 1, {"lobby.RefreshRooms()"}, 1, H, 0, 1},
        {"connect_custom_room", 0, 1, {"lobby.ConnectCustomRoom()"}, 1, 0, 0, 1}, // joining by name joins as a joiner
        {"back_mp", 0, 1, {"lobby.DisconnectLobby()", "menu.Back()"}, 0, H, 0, 1},
        {"speed_limiter", 0, 0, {"options.ChangeSpeedLimiter()"}, 0, H, 0, 1},
        {"antialiasing", 0, 0, {"options.ChangeAntialiasing()"}, 0, H, 0, 1},
        {"shadows", 0, 0, {"options.ChangeShadows()"}, 0, H, 0, 1},
        {"simple_camera", 0, 0, {"options.ChangeCameraMode()"}, 0, H, 0, 1},
        {"advertisment", 0, 0, {"browser.Open(https://t.test/promo)", "menu.SetPanel(0)"}, 0, H, 0, 100},
        {"closeAdd", 0, 0, {"menu.SetPanel(0)"}, 0, H, 0, 2},
    };
    for (const Case& c : cases) {
        // The store is replaced before anything is put in it: rate leaves the game marked as
        // rated, which must not reach the next case, and a later swap would drop the values
        // written below.
        StoredSettings::UseInMemory();
        Level::SetSavedOnce(c.savedOnce);
        StoredSettings::Current().SetInt(PromotionKey, 1);
        Level::multiplayer = c.modeBefore;
        Level::host = H;
        calls.clear();
        const size_t openedBefore = Opened().size();

        Click(MakeButton({c.flag}));
        EXPECT_EQ(calls, c.calls) << c.flag;
        EXPECT_EQ(Level::multiplayer, c.mode) << c.flag;
        EXPECT_EQ(Level::host, c.host) << c.flag;
        EXPECT_EQ(Level::GetGameRated(), c.rated) << c.flag;
        EXPECT_EQ(PromotionCount(), c.promotion) << c.flag;
        EXPECT_EQ(StoredSettings::Current().GetString("lang", "none"), "none") << c.flag;
        // What the browser was asked for is what it opened.
        std::vector<std::string> opened(Opened().begin() + static_cast<long>(openedBefore), Opened().end());
        std::vector<std::string> expectedOpened;
        for (const std::string& call : c.calls) {
            if (call.starts_with("browser.Open(")) expectedOpened.push_back(call.substr(13, call.size() - 14));
        }
        EXPECT_EQ(opened, expectedOpened) << c.flag;
    }
}

// Two flags on one button must not give two actions: one row is taken, and the other flag leaves
// no call, no rating and no quit behind.
TEST_F(MainMenuButtonsTest, OnlyTheEarliestSetRowActsAndButtonsWithoutARowDoNothing)
{
    struct Case {
        std::vector<std::string_view> flags;
        Calls calls;
    };
    // Declared before the row that wins in each pair: the row order decides, not the fields'.
    const Case cases[] = {
        {{"rate", "continue_game"}, {"menu.Continue()"}},
        {{"share_fb", "about_site"}, {"browser.Open(https://t.test/site)"}},
        {{"rate", "new_game"}, {"menu.SetPanel(3)"}},
        {{"quit", "multiplayer"}, {"menu.SpawnFirstTruck()", "lobby.Init()", "menu.SetPanel(8)"}},
        {{"join", "refresh"}, {"lobby.RefreshRooms()"}},
        {{"settings_engine", "settings_transmission_left"}, {"options.ChangeGear(0)"}},
        {{"join"}, {}},
        {{"settings_engine"}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        calls.clear();
        Level::multiplayer = 2;
        MainMenu_Buttons& button = MakeButton({});
        std::string label;
        for (std::string_view flag : c.flags) {
            label += std::string(flag) + " ";
            // These two fields have no row for FindRow to return, so they are set directly; the
            // other flags go through the table.
            if (flag == "join") button.join = true;
            else if (flag == "settings_engine") button.settings_engine = true;
            else if (const MainMenu_Buttons::Row* row = FindRow(flag)) button.*(row->flag) = true;
        }
        Click(button);
        EXPECT_EQ(calls, c.calls) << label;
        // An empty call list alone does not prove that nothing happened, since a write to the mode
        // is not reported as a call; the unchanged 2 covers that.
        if (c.calls.empty()) {
            EXPECT_EQ(Level::multiplayer, 2) << label;
        }
    }
    EXPECT_EQ(Level::GetGameRated(), 0) << "the rate row never acted";
    EXPECT_FALSE(engine.QuitRequested()) << "the quit row never acted";
    EXPECT_EQ(FindRow("join"), nullptr);
    EXPECT_EQ(FindRow("settings_engine"), nullptr);
    // The 52 rows of the case table above, the quit row and five languages: 52 + 1 + 5 = 58. A row
    // added to the table fails here even when no case names it.
    EXPECT_EQ(MainMenu_Buttons::Rows().size(), 58u);
}

// Looks at where the menu ends up rather than at the calls, so the click, SetPanel and Back are
// tried together. back_mp goes from 11 to 8 and from 8 to 0, and rate goes from 5 to 0 through its
// call to Back.
TEST_F(MainMenuButtonsTest, ThePanelRowsLeaveTheMenuOnTheirPanel)
{
    struct Case {
        const char* flag;
        int savedOnce;
        int panelBefore;
        int panel;
    };
    const Case cases[] = {
        {"new_game", 1, 0, 4},     {"new_game", 0, 0, 3},    {"new_game_yes", 1, 4, 3},
        {"rate", 0, 5, 0},         {"back_mp", 0, 11, 8},    {"back_mp", 0, 8, 0},
        {"back", 0, 12, 11},       {"multiplayer", 0, 6, 8}, {"next_settings", 0, 8, 11},
        {"invite_players", 0, 11, 12}, {"closeAdd", 0, 13, 0}, {"advertisment", 0, 13, 0},
    };
    for (const Case& c : cases) {
        Level::SetSavedOnce(c.savedOnce);
        menu->SetPanel(c.panelBefore);
        Click(MakeButton({c.flag}));
        EXPECT_EQ(menu->currentPanel, c.panel) << c.flag << " from " << c.panelBefore;
    }
}

// Quitting is a request that the loop looks at, not an immediate exit: the click returns, and
// RunGame then ends with 0 before running a frame, which the unchanged frame number shows.
TEST_F(MainMenuButtonsTest, QuitEndsTheGameLoopWithExitCodeZero)
{
    Click(MakeButton({"quit"}));
    EXPECT_EQ(calls, Calls{"engine.RequestQuit()"});
    EXPECT_TRUE(engine.QuitRequested());
    const uint64_t frame = Clock::Frame();
    EXPECT_EQ(RunGame(engine, {}), 0);
    EXPECT_EQ(Clock::Frame(), frame) << "no frame ran after the quit";
}

// Follows a language through the toolkit, the store and a simulated restart. The store is not
// replaced before that restart, as it is what carries the choice over.
TEST_F(MainMenuButtonsTest, ALanguageIsSetStoredAndAppliedAtTheNextStart)
{
    struct Case {
        const char* flag;
        const char* language;
    };
    const Case cases[] = {
        {"lang_eng", "English"}, {"lang_ita", "Italian"}, {"lang_ger", "German"},
        {"lang_french", "French"}, {"lang_spa", "Spanish"},
    };
    for (const Case& c : cases) {
        StoredSettings::UseInMemory();
        ui::Localisation::Current().SetLanguage(std::string(c.language) == "Spanish" ? "Italian" : "Spanish");
        Click(MakeButton({c.flag}));
        EXPECT_EQ(ui::Localisation::Current().Language(), c.language) << c.flag;
        EXPECT_EQ(StoredSettings::Current().GetString("lang", ""), c.language) << c.flag;
        EXPECT_TRUE(calls.empty()) << c.flag;

        // The next process starts with the toolkit's default and a system language that is not
        // the chosen one: the stored choice wins.
        Device::SetLanguage(std::string(c.language) == "French" ? SystemLanguage::German : SystemLanguage::French);
        // Building a second engine puts the language back to English, so the intro has to bring
        // the stored one in. For lang_eng the default and the choice are the same, and the system
        // language decides the check: an intro following the device would give French.
        Engine next;
        EXPECT_EQ(ui::Localisation::Current().Language(), "English");
        SceneObject::Create("intro").AddComponent<Intro>();
        next.RunFrame();
        EXPECT_EQ(ui::Localisation::Current().Language(), c.language) << c.flag << " after a restart";
    }
}

// Pasted in unencoded, the & of the store address would begin a new parameter and the # would cut
// off the rest; they become %26 and %23. For share_twitter the status, a space and the store
// address form one value, so the space arrives as %20.
TEST_F(MainMenuButtonsTest, AShareCarriesTheStoreLinkAsOneEncodedValue)
{
    config->store_page = "https://t.test/app?id=7&ref=menu#reviews";
    config->microblog_status = "Drive & deliver?";
    for (const char* flag : {"share_fb", "share_google", "share_twitter"}) Click(MakeButton({flag}));
    const std::vector<std::string> expected = {
        "https://t.test/share?u=https%3A%2F%2Ft.test%2Fapp%3Fid%3D7%26ref%3Dmenu%23reviews",
        "https://t.test/share2?url=https%3A%2F%2Ft.test%2Fapp%3Fid%3D7%26ref%3Dmenu%23reviews",
        "https://t.test/post?status=Drive%20%26%20deliver%3F%20https%3A%2F%2Ft.test%2Fapp%3Fid%3D7%26ref%3Dmenu%23reviews",
    };
    EXPECT_EQ(Opened(), expected);
}

// A refused address is dropped before the browser is called, so no browser.Open is among the
// expected calls, yet the row's later steps still run: rate still goes Back and advertisment still
// shows panel 0.
TEST_F(MainMenuButtonsTest, AnAddressThatIsNotAWebAddressOpensNothingAndTheRowGoesOn)
{
    struct Case {
        const char* flag;
        std::string ServicesConfig::*address; // none: the promotion's link
        const char* value;
        Calls calls;
    };
    // The refused values are an empty one, one with another scheme, one without a scheme and a
    // script. share_twitter keeps a valid share address and status, but the empty store page stops
    // it.
    const Case cases[] = {
        {"rate", &ServicesConfig::store_page, "", {"menu.Back()"}},
        {"about_forum", &ServicesConfig::forum, "ftp://t.test/forum", {}},
        {"about_site", &ServicesConfig::website, "t.test/site", {}},
        {"share_fb", &ServicesConfig::share_social, "", {}},
        {"share_twitter", &ServicesConfig::store_page, "", {}}, // nothing to share
        {"more_games", &ServicesConfig::more_games, "javascript:alert(1)", {}},
        {"advertisment", nullptr, "", {"menu.SetPanel(0)"}},
    };
    for (const Case& c : cases) {
        calls.clear();
        StoredSettings::UseInMemory();
        // The cases share the configuration and the promotion, so the old value is kept here and
        // put back at the end of the round.
        const std::string kept = c.address ? config->*c.address : promotion->link_app;
        if (c.address) config->*c.address = c.value;
        else promotion->link_app = c.value;

        ScopedLogCapture log;
        Click(MakeButton({c.flag}));
        EXPECT_TRUE(Opened().empty()) << c.flag;
        EXPECT_EQ(calls, c.calls) << c.flag;
        EXPECT_TRUE(log.Contains(std::string("(") + c.flag + ")")) << c.flag << ": the log names the row\n" << log.Text();

        if (c.address) config->*c.address = kept;
        else promotion->link_app = kept;
    }
}

// The rating and the counter record the click and do not depend on an address opening. The counter
// starts at 0 here and at 1 in the case table but ends at 100 both times: the row sets it rather
// than adding to it.
TEST_F(MainMenuButtonsTest, TheRatedFlagAndThePromotionCounterAreWrittenEvenWithoutAddresses)
{
    config->store_page.clear();
    promotion->link_app.clear();
    Click(MakeButton({"rate"}));
    EXPECT_EQ(Level::GetGameRated(), 1);
    Click(MakeButton({"advertisment"}));
    EXPECT_EQ(PromotionCount(), 100);
    EXPECT_TRUE(Opened().empty());
}

// A missing target skips the calls made on it, and the other steps of the row go on. rate still
// opens the store page and marks the game rated, without menu.Back(); multiplayer still spawns the
// truck, sets mode 1 and shows panel 8, without lobby.Init().
TEST_F(MainMenuButtonsTest, AButtonWithoutItsTargetsSaysSoAndChangesOnlyTheStoredValues)
{
    MainMenu_Buttons& rate = MakeButton({"rate"});
    rate.mainMenu = nullptr;
    MainMenu_Buttons& gear = MakeButton({"settings_transmission_right"});
    gear.options = nullptr;
    menu->multiplayer_gpgs = nullptr;
    MainMenu_Buttons& online = MakeButton({"multiplayer"});

    ScopedLogCapture log;
    Click(rate);
    Click(gear);
    Click(online);
    EXPECT_EQ(calls, (Calls{"browser.Open(https://t.test/store)", "menu.SpawnFirstTruck()", "menu.SetPanel(8)"}));
    EXPECT_EQ(Level::GetGameRated(), 1);
    EXPECT_EQ(Level::multiplayer, 1);
    EXPECT_TRUE(log.Contains("(rate): mainMenu is not set"));
    EXPECT_TRUE(log.Contains("(settings_transmission_right): options is not set"));
    EXPECT_TRUE(log.Contains("(multiplayer): the menu's multiplayer_gpgs is not set"));
}

TEST_F(MainMenuButtonsTest, TheGamesConfigurationGivesEveryMenuAddress)
{
    // The game's own file, not the test addresses of the fixture.
    Engine fresh;
    // Asked for after the second engine is built: the test addresses were written into the object
    // loaded under the first one, and these must come from the file.
    const ServicesConfig* real = ServicesConfig::Get();
    ASSERT_NE(real, nullptr);
    for (const std::string* address :
         {&real->website, &real->social_page, &real->video_channel, &real->photo_page, &real->store_page, &real->forum,
          &real->second_network_page, &real->microblog_account, &real->more_games, &real->share_social,
          &real->share_second_network, &real->share_microblog}) {
        EXPECT_TRUE(Browser::IsWebAddress(*address)) << *address;
        EXPECT_NE(address->find(".example/"), std::string::npos) << *address << ": a placeholder";
    }
    // The encoded value is put straight after this text, so anything behind the = would end up
    // inside that value.
    for (const std::string* share : {&real->share_social, &real->share_second_network, &real->share_microblog}) {
        EXPECT_TRUE(share->ends_with("=")) << *share << ": ends where its one query value goes";
    }
    EXPECT_FALSE(real->microblog_status.empty());
}

// Checks the content instead of the code, so it loads the scene and leaves out the fixture, whose
// menu is built by hand. A button must also point at the scene's own menu.
TEST(MainMenuButtonsContentTest, EveryButtonOfTheMenuCarriesOneFlagAndTheLinksItsRowNeeds)
{
    Engine engine;
    StoredSettings::UseInMemory();
    Level::ResetForTests();
    ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
    std::string error;
    ASSERT_TRUE(Scenes::Load("MainMenu", LoadSceneMode::Single, error)) << error;
    const MainMenu* menu = SceneObject::FindFirst<MainMenu>();
    ASSERT_NE(menu, nullptr);

    // The 14 rows whose calls go to options. A new row of that kind belongs here too, or its
    // button's missing link goes unnoticed.
    const std::set<std::string_view> optionsRows = {
        "settings_metrics_left", "settings_metrics_right", "settings_steeringmode_left",
        "settings_steeringmode_right", "settings_transmission_left", "settings_transmission_right",
        "settings_graphicsmode_left", "settings_graphicsmode_right", "settings_resolution_left",
        "settings_resolution_right", "speed_limiter", "antialiasing", "shadows", "simple_camera"};
    std::set<std::string_view> rowsInScene;
    int buttons = 0;
    for (SceneObject* root : Scene::AllLiveRoots()) {
        root->VisitTree([&](SceneObject& object) {
            const MainMenu_Buttons* button = object.GetComponent<MainMenu_Buttons>();
            if (!button) return;
            ++buttons;
            // join and settings_engine are added by hand because the table does not list them. A
            // second flag on a button would be hidden by the row order, which lets one win, so the
            // sum has to be exactly 1.
            int set = (button->join ? 1 : 0) + (button->settings_engine ? 1 : 0);
            for (const MainMenu_Buttons::Row& row : MainMenu_Buttons::Rows()) set += button->*row.flag ? 1 : 0;
            EXPECT_EQ(set, 1) << object.name;
            EXPECT_EQ(button->mainMenu.Get(), menu) << object.name;
            const MainMenu_Buttons::Row* row = button->CurrentRow();
            if (!row) return;
            rowsInScene.insert(row->name);
            if (optionsRows.contains(row->name)) {
                EXPECT_TRUE(button->options) << object.name << ": names the settings screen";
            }
        });
    }
    // If no button were found, the checks inside the visit would pass by not running.
    EXPECT_GT(buttons, 0);
    // The buttons a new player's way and the panels' ways out need.
    for (std::string_view needed : {"new_game", "new_game_yes", "start_new_game", "continue_game", "back", "quit"}) {
        EXPECT_TRUE(rowsInScene.contains(needed)) << needed;
    }
    ContentRoots::Set({});
}

} // namespace
