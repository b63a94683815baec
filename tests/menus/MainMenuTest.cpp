/*
 * Checks how the main menu responds to stored settings, the date, panel numbers, Escape and a
 * gamepad when its scene is loaded directly, without the start-up scene. Level values that the
 * menu reads on loading are set between building the world, whose constructor resets Level, and
 * calling Load. Tests that vary settings, dates or timing build a new store and a new world per
 * case, while those on the fixture use one world throughout. The tests advance the engine
 * themselves, which lets them place fades and key presses at chosen engine times.
 */
#include "MainMenuFixture.h"

#include "menus/CustomPanel.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Sprite.h"

#include <algorithm>

namespace {

TEST(MainMenuCreationTest, FirstRunValuesPlayCountAndTheRatePrompt)
{
    struct Case {
        bool firstRun;
        int playCount; // stored before the load
        int rated;
    };
    std::vector<Case> cases;
    for (bool firstRun : {true, false}) {
        // Loading adds one play: 3 and 7 become 4 and 8, which are due for the prompt, while 0 and
        // 4 become 1 and 5, which are not.
        for (int count : {0, 3, 4, 7}) {
            for (int rated : {0, 1}) cases.push_back({firstRun, count, rated});
        }
    }
    for (const Case& c : cases) {
        const std::string what = "first run " + std::to_string(c.firstRun) + ", count " + std::to_string(c.playCount) +
                                 ", rated " + std::to_string(c.rated);
        StoredSettings::UseInMemory();
        MenuWorld world;
        // Set after the world, whose constructor resets Level. 0 marks a first run; the 0.7 and
        // 0.3 below differ from the first-run value 1.0, so an overwrite shows.
        Level::SetFirstTime(c.firstRun ? 0 : 1);
        Level::SetSensitivity(0.7f);
        Level::SetVolume(0.3f);
        Level::SetPlayTimes(c.playCount);
        Level::SetGameRated(c.rated);
        const MainMenu& menu = world.Load();

        EXPECT_EQ(Level::GetFirstTime(), 1) << what;
        EXPECT_FLOAT_EQ(Level::GetSensitivity(), c.firstRun ? 1.0f : 0.7f) << what;
        EXPECT_FLOAT_EQ(Level::GetVolume(), c.firstRun ? 1.0f : 0.3f) << what;
        EXPECT_EQ(Level::GetPlayTimes(), c.playCount + 1) << what;
        // With 3 stored and no rating, 4 % 4 is 0 and panel 5 opens; with a rating of 1 the menu
        // stays on panel 0.
        const bool prompt = (c.playCount + 1) % 4 == 0 && c.rated == 0;
        EXPECT_EQ(menu.currentPanel, prompt ? 5 : 0) << what;
        EXPECT_EQ(Level::multiplayer, 0) << what;
    }
}

TEST_F(MainMenuFixture, TheSceneStartsTheMenuAsThePlayerFindsIt)
{
    // Online mode and a stopped clock are left behind on purpose, to show that loading puts both
    // back.
    Level::multiplayer = 2;
    Clock::SetScale(0);
    MainMenu& menu = world.Load();
    EXPECT_EQ(Level::multiplayer, 0) << "the online mode returns to single player";
    EXPECT_FLOAT_EQ(Clock::Scale(), 1);
    ASSERT_TRUE(menu.btn_continue);
    EXPECT_FALSE(menu.btn_continue->ActiveSelf()) << "no saved career, no Continue";
    ASSERT_TRUE(menu.transition);
    EXPECT_TRUE(menu.transition->Owner().ActiveSelf()) << "the opening fade covers the first frames";
    // Closed means scaled to 0, not deactivated, so the check looks at the scale.
    EXPECT_FALSE(menu.Panel_About->Owner().transform().LocalScale().x > 0) << "the other panels start closed";
    EXPECT_FLOAT_EQ(menu.Panel_Main->Owner().transform().LocalScale().x, 1);

    world.engine.RunFor(2.7f);
    EXPECT_FALSE(menu.transition->Owner().ActiveSelf()) << "the fade is over and the overlay gone";
}

TEST_F(MainMenuFixture, ASavedCareerKeepsTheContinueButton)
{
    Level::SetSavedOnce(1);
    MainMenu& menu = world.Load();
    EXPECT_TRUE(menu.btn_continue->ActiveSelf());
}

TEST(MainMenuWinterTest, SnowFromChristmasEveToTheYearsEnd)
{
    struct Case {
        int month, day;
        bool snow;
    };
    // The cases are the days on both sides of each boundary.
    for (const Case c : {Case{12, 23, false}, Case{12, 24, true}, Case{12, 31, true}, Case{1, 1, false}}) {
        const std::string what = std::to_string(c.day) + "/" + std::to_string(c.month);
        StoredSettings::UseInMemory();
        MenuWorld world({2026, c.month, c.day, 9, 0, 0});
        const MainMenu& menu = world.Load();
        ASSERT_TRUE(menu.normal && menu.winter) << what;
        EXPECT_EQ(menu.winter->ActiveSelf(), c.snow) << what;
        EXPECT_EQ(menu.normal->ActiveSelf(), !c.snow) << what;
        // Without this an empty list would skip the loop and pass unchecked.
        ASSERT_FALSE(menu.grasses.empty());
        for (const Ref<MeshRenderer>& ground : menu.grasses) {
            // Comparing the equality with the flag covers both ways: the snow material on winter
            // days, some other material on the rest.
            EXPECT_EQ(ground->SharedMaterial() == menu.snow_mat, c.snow) << what << ": " << ground->Owner().name;
        }
        SceneObject* snow = SceneObject::Find("SnowHeavy");
        EXPECT_EQ(snow != nullptr, c.snow) << what;
        if (snow) {
            EXPECT_LT((snow->transform().Position() - Vector3{134.41f, -26.556f, -67.29f}).Magnitude(), 1e-3f);
        }
        const MaterialPtr& sky = RenderSettings::Current().skybox;
        ASSERT_NE(sky, nullptr) << what << ": the menu always brings a sky of its own";
        EXPECT_EQ(sky->name == "snow_sky", c.snow) << what;
    }
}

TEST_F(MainMenuFixture, BackGoesWhereThePanelTableSays)
{
    MainMenu& menu = world.Load();
    // The index is the panel left and the value the panel Back opens: 12 leads to 11, 11 to 8, and
    // 8 to 0. lastPanel then holds the one left.
    const int backTo[14] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 11, 8, 11, 0};
    for (int panel = 0; panel < 14; ++panel) {
        menu.SetPanel(panel);
        EXPECT_EQ(menu.currentPanel, panel);
        menu.Back();
        EXPECT_EQ(menu.currentPanel, backTo[panel]) << "back from " << panel;
        EXPECT_EQ(menu.lastPanel, panel);
    }
}

TEST_F(MainMenuFixture, SetPanelOpensItsPanelsAndClosesEveryOther)
{
    MainMenu& menu = world.Load();
    // The panel objects each number opens, by name; 9 opens none.
    const std::vector<std::vector<std::string>> opens = {
        {"Panel_Main", "Panel_Main_Left"}, {"Panel_About"}, {"Panel_Settings"}, {"Panel_NewGame"}, {"Panel_NewGamePopup"},
        {"Panel_Rate"}, {"Panel_Multiplayer"}, {"Panel_CloudSave"}, {"Panel_Multiplayer_Settings"}, {},
        {"Panel_Multiplayer_Rooms"}, {"Panel_Multiplayer_GPGS"}, {"Panel_Multiplayer_Jobs"}, {"Panel_NewGameAdd"}};
    const std::vector<CustomPanel*> panels = {
        menu.Panel_Main.Get(), menu.Panel_Main_Left.Get(), menu.Panel_About.Get(), menu.Panel_Settings.Get(),
        menu.Panel_NewGame.Get(), menu.Panel_NewGamePopup.Get(), menu.Panel_Rate.Get(), menu.Panel_Multiplayer.Get(),
        menu.Panel_CloudSave.Get(), menu.Panel_Multiplayer_Settings.Get(), menu.Panel_Multiplayer_Rooms.Get(),
        menu.Panel_Multiplayer_GPGS.Get(), menu.Panel_Multiplayer_Jobs.Get(), menu.Panel_NewGameAdd.Get()};
    for (CustomPanel* panel : panels) ASSERT_NE(panel, nullptr);
    for (int p = 0; p < 14; ++p) {
        menu.SetPanel(p);
        // Two seconds let the panels finish scaling, so the scale can be compared with 1 and 0.
        world.engine.RunFor(2.0f);
        for (CustomPanel* panel : panels) {
            const std::string& name = panel->Owner().name;
            // Panels are matched by object name; for 9 the list is empty, so every panel must be
            // closed.
            const bool open = std::find(opens[static_cast<size_t>(p)].begin(), opens[static_cast<size_t>(p)].end(), name) !=
                              opens[static_cast<size_t>(p)].end();
            EXPECT_FLOAT_EQ(panel->Owner().transform().LocalScale().x, open ? 1.0f : 0.0f) << "panel " << p << ", " << name;
            EXPECT_TRUE(panel->Owner().ActiveSelf()) << "closed panels stay in the scene";
        }
    }
}

TEST_F(MainMenuFixture, EscapeStepsBackFromTheRoomJobsToTheMainPanel)
{
    MainMenu& menu = world.Load();
    menu.SetPanel(12);
    // The last tap starts on panel 8 and steps back to 0, hence no quit is requested.
    for (int expected : {11, 8, 0}) {
        world.TapEscape();
        EXPECT_EQ(menu.currentPanel, expected);
    }
    EXPECT_FALSE(world.engine.QuitRequested()) << "arriving on the main panel is not a quit";
}

TEST(MainMenuQuitTest, TwoEscapesOnTheMainPanelQuitOnlyWithinTwoSeconds)
{
    struct Case {
        float apart;
        bool quits;
    };
    // The limit itself is outside the window: exactly 2 s apart does not quit.
    for (const Case c : {Case{1.9f, true}, Case{2.0f, false}}) {
        StoredSettings::UseInMemory();
        // Frames of 1/32 s add up exactly, so "2 s apart" is exactly that.
        EngineOptions options;
        options.frameDelta = 1.0f / 32.0f;
        MenuWorld world({2026, 6, 15, 12, 0, 0}, options);
        world.Load();
        world.engine.RunFrame();
        ScopedLogCapture log;
        world.TapEscape();
        EXPECT_FALSE(world.engine.QuitRequested());
        // The first press came one frame into TapEscape; the second one lands `apart` later.
        const float pressedAt = Clock::Time() - world.engine.Options().frameDelta;
        while (Clock::Time() + world.engine.Options().frameDelta < pressedAt + c.apart - 1e-4f) world.engine.RunFrame();
        // The wait ends one frame short of the target, so this press lands on it. For 2.0 that is
        // frame 64 after the first press; 1.9 s is 60.8 frames and rounds up to 61, or 1.90625 s,
        // still under the limit. The 1e-4 keeps rounding from adding a frame.
        world.script->AtFrame(world.engine.ClockValues().frame + 1).Press(Key::Escape);
        world.engine.RunFrame();
        EXPECT_EQ(world.engine.QuitRequested(), c.quits) << c.apart << " s apart, " << Clock::Time() - pressedAt;
        EXPECT_EQ(log.Contains("quit"), c.quits);
    }
}

} // namespace

namespace {

TEST(MainMenuGamepadTest, APadReportedAtTheStartShowsTheIndicator)
{
    for (const bool pad : {false, true}) {
        StoredSettings::UseInMemory();
        MenuWorld world;
        // The flag is static and outlives the world, so it starts on the wrong value: the load
        // itself must set it.
        MainMenu::controller_connected = !pad;
        if (pad) {
            // The scripted pad enters the input state through a frame, which must run before the
            // load looks for it.
            world.script->AtFrame(world.engine.ClockValues().frame + 1).ConnectPad("Test Pad");
            world.engine.RunFrame();
            ASSERT_FALSE(Input::JoystickNames().empty());
        }
        const MainMenu& menu = world.Load();
        EXPECT_EQ(MainMenu::controller_connected, pad);
        ASSERT_TRUE(menu.Gamepad_Connected);
        EXPECT_EQ(menu.Gamepad_Connected->ActiveSelf(), pad);
    }
    // MenuWorld does not reset this flag itself, so the test puts it back for those that follow.
    MainMenu::controller_connected = false;
}

} // namespace
