/*
 * Presses on-screen buttons by calling OnPress directly and checks what their role does: the calls
 * it makes on other objects, the values it writes to the truck's controller and the static pressed
 * flags. The fixture wires a small drive together and records calls through a static observer. A
 * table of cases covers the plain roles, and separate tests cover what needs frames, stored values
 * or outside services. Flags, store and observer are static, so the fixture resets them around
 * each test.
 */
#include "truck/InputController.h"

#include "career/Level.h"
#include "career/MainGameplay.h"
#include "menus/MusicPlayer.h"
#include "menus/PauseMenu.h"
#include "menus/PluginsWrapper.h"
#include "platform/ads/Advertising.h"
#include "platform/browser/Browser.h"
#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/gameservices/GameServices.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/physics/RigidBody.h"
#include "platform/resources/ContentRoots.h"
#include "platform/store/StoredSettings.h"
#include "platform/vehicle/Drivetrain.h"
#include "truck/CBRadio.h"
#include "truck/Vehicle.h"
#include "truck/VehicleController.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// A drive's controller on an inactive object (it holds the drive's state but brings no drive
// up), a truck, the pause menu, the CB radio and the music player, over a fresh store and the
// game's own configuration. Buttons get their notifications by hand here; the UI toolkit's
// touches come in the end-to-end test. The operations a role calls are watched through the
// component's call observer, since most of them belong to parts of the drive not built here.
class InputControllerTest : public ::testing::Test {
protected:
    // The engine member is declared first, so it already exists when the objects below are
    // created.
    InputControllerTest()
    {
        ContentRoots::Set({GAME_CONTENT_DIR});
        // A fresh store in memory keeps money, scores and modes of one test out of the next.
        StoredSettings::UseInMemory();
        Level::ResetForTests();
        InputController::RestartPressed();
        auto backend = std::make_unique<ScriptedInputBackend>();
        // The raw pointer is taken before the input module becomes the owner; the tests script
        // keys through it.
        script = backend.get();
        Input::Module().SetBackend(std::move(backend));
        // The observer holds this fixture's address, so the destructor has to remove it before the
        // call list goes away.
        InputController::callObserver = [this](const std::string& call) { calls.push_back(call); };

        SceneObject& game = SceneObject::Create("Main");
        // The object is switched off before the component is added; the other way round, adding it
        // could start the drive.
        game.SetActive(false);
        main = &game.AddComponent<MainGameplay>();
        // A running drive with its engine on is the usual starting point; the role table
        // overwrites both for its special cases.
        main->go = true;
        main->engine_on = true;

        SceneObject& truckObject = SceneObject::Create("Truck");
        // There is no ground here, so with gravity the truck would fall in the tests that run
        // frames.
        truckObject.AddComponent<RigidBody>().useGravity = false;
        truckObject.AddComponent<Drivetrain>();
        truck = &truckObject.AddComponent<Vehicle>();
        // Truck, controller and drive refer to each other, and roles reach the truck through the
        // drive, so these links must be in place before a button is pressed.
        truck->main = main;
        controller = &truckObject.AddComponent<VehicleController>();
        controller->vehicle = truck;
        main->vehicle = truck;
        main->vController = controller;

        SceneObject& menuObject = SceneObject::Create("PauseMenu");
        menu = &menuObject.AddComponent<PauseMenu>();
        menu->main = main;
        main->pause_menu = menu;
        main->musicplayer = &menuObject.AddComponent<MusicPlayer>();

        SceneObject& radioObject = SceneObject::Create("CBRadio");
        radio = &radioObject.AddComponent<CBRadio>();
        // The array holds the addresses of the radio's references, so the assignment in the loop
        // fills the radio's own fields. The panels start switched off, which makes the radio count
        // as closed.
        for (Ref<SceneObject>* container : {&radio->container_main, &radio->container_weather, &radio->container_traffic}) {
            SceneObject& panel = SceneObject::Create("container");
            panel.transform().SetParent(&radioObject.transform());
            panel.SetActive(false);
            *container = &panel;
        }
        main->cb_radio = radio;
    }
    ~InputControllerTest() override
    {
        // The observer goes first, so nothing that happens during the rest of the cleanup is
        // written to this fixture's list.
        InputController::callObserver = nullptr;
        InputController::RestartPressed();
        PluginsWrapper::ResetForTests();
        StoredSettings::UseInMemory();
        Level::ResetForTests();
        ContentRoots::Set({});
    }

    // Gives the address of the table's own row, or null for a name the table does not hold.
    static const InputController::Role* FindRole(std::string_view name)
    {
        for (const InputController::Role& role : InputController::Roles()) {
            if (role.name == name) return &role;
        }
        return nullptr;
    }

    // Makes an object named after the role, links it to the drive and the pause menu and sets the
    // one flag that the role's row points to. It presses nothing. An unknown name fails the test
    // but still returns a button, one without a role, so the caller's reference is valid.
    InputController& MakeButton(std::string_view roleName)
    {
        SceneObject& object = SceneObject::Create(std::string(roleName));
        InputController& button = object.AddComponent<InputController>();
        button.main = main;
        button.pause_menu = menu;
        const InputController::Role* role = FindRole(roleName);
        EXPECT_NE(role, nullptr) << roleName;
        if (role) button.*(role->flag) = true;
        return button;
    }

    // OnPress acts at once; frames are needed only for what is polled or arrives later, such as
    // held arrows, keys and the end of a video.
    void RunFrame() { engine.RunFrame(); }

    Engine engine;
    ScriptedInputBackend* script = nullptr;
    MainGameplay* main = nullptr;
    Vehicle* truck = nullptr;
    VehicleController* controller = nullptr;
    PauseMenu* menu = nullptr;
    CBRadio* radio = nullptr;
    // Filled by the observer in the order the calls happen, which is what lets tests check order
    // as well as content.
    Calls calls;
};

// Keeps the role table and the registered fields in step: same names, same order, one distinct
// flag for each row. Adding a role to one list and not the other fails here.
TEST_F(InputControllerTest, EveryRoleIsARegisteredFlagOfTheComponentInDeclarationOrder)
{
    const ComponentType* type = ComponentRegistry::Find("InputController");
    ASSERT_NE(type, nullptr);
    InputController& button = SceneObject::Create("button").AddComponent<InputController>();
    std::vector<std::string> flagFields;
    // The excluded names are the component's links and its arrow state; whatever remains must be a
    // role, so a new field of another kind has to be added to this condition.
    for (const FieldInfo& field : type->fields) {
        if (field.name != "main" && field.name != "pause_menu" && field.name != "ui_job" && field.name != "goLeft" &&
            field.name != "goRight")
            flagFields.push_back(field.name);
    }
    std::vector<std::string> roleNames;
    // Addresses inside one button: two rows that pointed to the same flag would leave the set
    // smaller than the list of names.
    std::set<const bool*> flags;
    for (const InputController::Role& role : InputController::Roles()) {
        roleNames.emplace_back(role.name);
        const FieldInfo* field = type->FindField(role.name);
        ASSERT_NE(field, nullptr) << role.name;
        // The row's flag is the field of its name: copying only that field from a button with
        // the flag set gives a blank button the row's role.
        InputController& source = SceneObject::Create("source").AddComponent<InputController>();
        // The blank button starts without a role, so only the copied field can give it one.
        InputController& blank = SceneObject::Create("blank").AddComponent<InputController>();
        source.*role.flag = true;
        field->copy(field->fromComponent(blank), field->fromComponent(source));
        // Compares addresses, so the role found must be this very row and not just one with an
        // equal name.
        EXPECT_EQ(blank.CurrentRole(), &role) << role.name;
        flags.insert(&(button.*role.flag));
    }
    // Compared as sequences, so a swapped pair fails even though both lists hold the same names.
    EXPECT_EQ(roleNames, flagFields);
    EXPECT_EQ(flags.size(), roleNames.size());
    EXPECT_EQ(roleNames.size(), 100u);
}

// The drive before the notifications.
struct Drive {
    // When false, a pedal press or release is ignored completely, flags included.
    bool go = true;
    bool engineOn = true;
    // In litres; the default is plenty, while 3 is too little for the accelerator to start the
    // engine.
    float fuel = 1400;
};

// One row of the role table: the drive's state, the notifications sent to a single button, and
// what must be true afterwards. The later fields have defaults, so a row lists them only as far as
// it needs.
struct RoleCase {
    const char* what;
    const char* role;
    std::vector<bool> notifications; // true press, false release, in order
    Drive drive;
    Calls calls;                     // operations on other objects, in order
    float gas = 0.5f;                // the controller afterwards; 0.5 stands for "left alone"
    // As with the gas, 0.5 means that the role must not write it.
    float brakeValue = 0.5f;
    // Static flags and the values they must end with. Flags that are not listed are not checked.
    std::vector<std::pair<bool*, bool>> flags{};
};

// Found by the test library through the argument's type, so a failing case prints its role and
// sentence instead of raw bytes.
void PrintTo(const RoleCase& c, std::ostream* out) { *out << c.role << ": " << c.what; }

// The fixture is a plain one shared with the unparameterised tests, so the parameter comes in
// through the second base.
class RoleTableTest : public InputControllerTest, public ::testing::WithParamInterface<RoleCase> {};

// Sets up the drive from the row, sends the notifications with no frame between them and compares
// the results.
TEST_P(RoleTableTest, NotificationsMakeTheRolesCallsAndWriteItsFields)
{
    const RoleCase& c = GetParam();
    main->go = c.drive.go;
    main->engine_on = c.drive.engineOn;
    truck->current_fuel_left = c.drive.fuel;
    // Pedal roles write 0 or 1, so a starting value of 0.5 tells "not written" apart from "written
    // as released".
    controller->gas = controller->brakeValue = 0.5f;
    InputController& button = MakeButton(c.role);
    for (const bool isDown : c.notifications) button.OnPress(isDown);
    // The whole list must match: a missing, extra or reordered call fails.
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(controller->gas, c.gas);
    EXPECT_EQ(controller->brakeValue, c.brakeValue);
    for (const auto& [flag, value] : c.flags) EXPECT_EQ(*flag, value);
}

// Names for the two values of a notification, to keep the rows readable.
constexpr bool Press = true;
constexpr bool Release = false;
// The rows store addresses, not values, so each flag is read after the button has acted.
bool* const menuPressed = &InputController::menuPressed;
bool* const gasPressed = &InputController::gasPressed;
bool* const brakePressed = &InputController::brakePressed;
bool* const gearPressed = &InputController::gearPressed;
bool* const blinkerPressed = &InputController::blinkerPressed;
bool* const pauseView = &InputController::pause_center_view;
// The values are go, engineOn and fuel, in that order.
const Drive EngineOff{true, false, 1400};
// Differs from the row above only in its fuel, so a different outcome can only come from the tank.
const Drive EngineOffNoFuel{true, false, 3};
const Drive NotRunning{false, true, 1400};

// Empty braces in the fourth place mean the default drive: running, engine on, 1400 litres. A row
// that stops after its calls expects both pedals to stay at 0.5. For "releasing accelerate", the
// press logs the cruise control call and sets the gas to 1, then the release sets it to 0 and logs
// nothing, so one call and a gas of 0 are expected. Roles occur in several rows, so the index is
// added to keep test names unique, as in accelerate_0 and accelerate_1.
INSTANTIATE_TEST_SUITE_P(
    Roles, RoleTableTest,
    ::testing::Values(
        RoleCase{"accelerate with the engine on gives full gas", "accelerate", {Press}, {},
                 {"truck.CruiseControl(false)"}, 1, 0.5f, {{gasPressed, true}}},
        RoleCase{"accelerate with the engine off starts it and leaves the gas", "accelerate", {Press}, EngineOff,
                 {"gameplay.StartStopEngine(true)", "truck.CruiseControl(false)"}, 0.5f, 0.5f, {{gasPressed, true}}},
        RoleCase{"accelerate with the engine off and 3 litres left starts nothing", "accelerate", {Press},
                 EngineOffNoFuel, {"truck.CruiseControl(false)"}, 0.5f, 0.5f, {{gasPressed, true}}},
        RoleCase{"releasing accelerate takes the gas away", "accelerate", {Press, Release}, {},
                 {"truck.CruiseControl(false)"}, 0, 0.5f, {{gasPressed, false}}},
        RoleCase{"accelerate before the drive runs does nothing at all", "accelerate", {Press}, NotRunning, {}, 0.5f,
                 0.5f, {{gasPressed, false}}},
        RoleCase{"a release before the drive runs leaves the gas", "accelerate", {Release}, NotRunning, {}, 0.5f, 0.5f},
        RoleCase{"brake pressed", "brake", {Press}, {}, {"truck.CruiseControl(false)", "truck.StopLights(true)"}, 0.5f,
                 1, {{brakePressed, true}}},
        RoleCase{"brake released", "brake", {Press, Release}, {},
                 {"truck.CruiseControl(false)", "truck.StopLights(true)", "truck.StopLights(false)"}, 0.5f, 0,
                 {{brakePressed, false}}},
        RoleCase{"lights step their phase with the engine on", "lights_switch", {Press, Release}, {},
                 {"truck.HeadlightSwitch()", "gameplay.HeadlightsPhase(1)"}},
        RoleCase{"lights with the engine off do nothing", "lights_switch", {Press, Release}, EngineOff, {}},
        RoleCase{"the horn sounds from press", "horn", {Press}, {}, {"truck.Horn(true)"}},
        RoleCase{"the horn stops on release", "horn", {Press, Release}, {}, {"truck.Horn(true)", "truck.Horn(false)"}},
        RoleCase{"drive gear on press", "gear_drive", {Press}, {}, {"gameplay.AutoGearSwitch(1)"}, 0.5f, 0.5f,
                 {{gearPressed, true}}},
        RoleCase{"reverse gear released clears the held flag", "gear_reverse", {Press, Release}, {},
                 {"gameplay.AutoGearSwitch(-1)"}, 0.5f, 0.5f, {{gearPressed, false}}},
        RoleCase{"left indicator on press", "blink_left", {Press}, {}, {"gameplay.TurnSignals(-1)"}, 0.5f, 0.5f,
                 {{blinkerPressed, true}}},
        RoleCase{"right indicator released", "blink_right", {Press, Release}, {}, {"gameplay.TurnSignals(1)"}, 0.5f,
                 0.5f, {{blinkerPressed, false}}},
        RoleCase{"hazards act on the release only", "hazards", {Press}, {}, {}},
        RoleCase{"hazards on release", "hazards", {Press, Release}, {}, {"truck.Hazards()"}},
        RoleCase{"cruise control toggles on release", "cruisecontrol", {Press, Release}, {},
                 {"truck.CruiseControl(true)"}},
        RoleCase{"the engine button starts a stopped engine", "start_engine", {Press, Release}, EngineOff,
                 {"gameplay.StartStopEngine(true)"}},
        RoleCase{"the engine button stops a running engine, which lets go of the throttle", "start_engine",
                 {Press, Release}, {}, {"gameplay.StartStopEngine(false)"}, 0.0f},
        RoleCase{"pause on the press", "pause", {Press}, {}, {"gameplay.Pause(true)"}},
        RoleCase{"the job board closes the popups first, which lets the menu flag go", "show_jobs", {Press, Release},
                 {}, {"gameplay.HidePoints()", "gameplay.PointWarehouse(1, -1)"}, 0.5f, 0.5f, {{menuPressed, false}}},
        RoleCase{"refuel closes the popups first", "refill", {Press, Release}, {},
                 {"gameplay.HidePoints()", "gameplay.Refill()"}},
        RoleCase{"the monthly report resets on the touch", "close_monthly_report_panel", {Press}, {},
                 {"gameplay.ResetMonthlyReport()"}},
        RoleCase{"and closes on the release", "close_monthly_report_panel", {Press, Release}, {},
                 {"gameplay.ResetMonthlyReport()", "gameplay.HidePoints()", "gameplay.HideMainPanels(true)"}},
        RoleCase{"the info panel leads to the monthly report", "close_info_panel", {Press, Release}, {},
                 {"gameplay.HidePoints()", "gameplay.HideMainPanels(true)", "gameplay.MonthlyReport()"}},
        RoleCase{"rescue from the drive pauses on the rescue panel", "rescue_pause", {Press, Release}, {},
                 {"gameplay.Pause(true)", "menu.SetPanel(7)"}},
        RoleCase{"a pause-menu role holds the garage view while pressed", "cancel_job", {Press}, {}, {}, 0.5f, 0.5f,
                 {{pauseView, true}}},
        RoleCase{"and lets it go after its action", "cancel_job", {Press, Release}, {}, {"menu.SetPanel(9)"}, 0.5f,
                 0.5f, {{pauseView, false}}},
        RoleCase{"confirmed cancel goes back to the main pause panel", "cancel_job_ok", {Press, Release}, {},
                 {"gameplay.CancelJob(true)", "menu.SetPanel(0)"}},
        RoleCase{"the map draws the route before its panel opens", "map", {Press, Release}, {},
                 {"gameplay.RecalculateMinimap(true)", "menu.SetPanel(1)"}},
        RoleCase{"back clears the route", "back_pause", {Press, Release}, {},
                 {"gameplay.RecalculateMinimap(false)", "menu.Back()"}},
        RoleCase{"progress refreshes the statistics", "leaderboards", {Press, Release}, {},
                 {"menu.SetPanel(5)", "menu.UpdateStats()"}},
        RoleCase{"photo mode toggles", "photomode", {Press, Release}, {}, {"gameplay.PhotoMode(true)"}},
        RoleCase{"the next truck", "changetruck_next", {Press, Release}, {}, {"menu.ChangeTruck(true)"}},
        RoleCase{"the previous truck", "changetruck_prev", {Press, Release}, {}, {"menu.ChangeTruck(false)"}},
        RoleCase{"the chat button has nothing to do here", "multiplayer_chat", {Press, Release}, {}, {}},
        RoleCase{"the rewarded video is shown on the press", "watch_rewarded", {Press, Release}, {},
                 {"plugins.ShowRewardedVideo()"}},
        RoleCase{"the CB radio's question", "cb_ask_weather", {Press, Release}, {}, {"radio.AskWeather()"}},
        RoleCase{"the music player stops", "music_stop", {Press, Release}, {}, {"music.Stop()"}},
        RoleCase{"the wipers step on the press", "wipers", {Press}, {}, {"truck.WiperSwitch()"}},
        RoleCase{"a gear up on the press, held until the release", "gear_up", {Press}, {}, {"controller.ManualUp()"},
                 0.5f, 0.5f, {{gearPressed, true}}},
        RoleCase{"a gear down, released", "gear_down", {Press, Release}, {}, {"controller.ManualDown()"}, 0.5f, 0.5f,
                 {{gearPressed, false}}},
        RoleCase{"auto-park on the release", "autopark", {Press, Release}, {}, {"gameplay.AutoPark()"}},
        RoleCase{"retry on the release", "retry_job", {Press, Release}, {}, {"gameplay.RetryJob()"}},
        RoleCase{"save from the pause menu", "save_game", {Press, Release}, {}, {"gameplay.SaveGame()"}},
        RoleCase{"sleep closes the popups first", "sleep", {Press, Release}, {},
                 {"gameplay.HidePoints()", "gameplay.Sleep()"}},
        RoleCase{"repair closes the popups first", "repair", {Press, Release}, {},
                 {"gameplay.HidePoints()", "gameplay.Repair()"}}),
    [](const ::testing::TestParamInfo<RoleCase>& info) { return std::string(info.param.role) + "_" + std::to_string(info.index); });

// Steering is written in two places: a release zeroes it immediately, and the frame update writes
// the direction of an arrow that is still held. The order of releases and frames below separates
// the two.
TEST_F(InputControllerTest, ReleasingAnArrowStopsTheSteeringAtOnceAndTheHeldArrowTakesOverNextFrame)
{
    // Mode 1 is the one that the options_buttons role stores.
    controller->drivingMode = 1;
    InputController& left = MakeButton("steer_left");
    InputController& right = MakeButton("steer_right");
    RunFrame();
    EXPECT_EQ(controller->steerButton, 0) << "nothing held, nothing written";

    left.OnPress(true);
    // A press sets both the button's own state and the static flag shared by all buttons.
    EXPECT_TRUE(left.goLeft && InputController::leftPressed);
    RunFrame();
    EXPECT_EQ(controller->steerButton, -1);

    // Press and release happen without a frame between them, so the right arrow never reaches the
    // steering and the zero below comes from the release alone.
    right.OnPress(true);
    right.OnPress(false);
    EXPECT_EQ(controller->steerButton, 0) << "the release zeroes the steering while the left arrow is held";
    EXPECT_FALSE(right.goRight || InputController::rightPressed);
    // The release clears only its own side; without this the left arrow could not take over again.
    EXPECT_TRUE(InputController::leftPressed);
    RunFrame();
    EXPECT_EQ(controller->steerButton, -1) << "the held arrow steers again on the next frame";

    left.OnPress(false);
    EXPECT_EQ(controller->steerButton, 0);
    // One more frame shows that the zero lasts once no arrow is held.
    RunFrame();
    EXPECT_EQ(controller->steerButton, 0);
    EXPECT_FALSE(InputController::CheckSomethingPressed());
}

// The keys are polled in the frame update of buttons that are not arrows, so no notification is
// sent here.
TEST_F(InputControllerTest, TheKeysAAndDSteerThroughAnyOtherButtonAndStopOnRelease)
{
    MakeButton("horn");
    MakeButton("camera"); // a second instance polls the same keys to the same result
    // One frame of the scenario: what is scripted before it and the steering expected after it.
    struct Step {
        const char* what;
        std::function<void(ScriptedInputBackend::Moment)> input;
        float steerButton;
    };
    // The steps build on each other. The second scripts nothing and still expects -1, so a held
    // key has to keep steering and not just act on the frame it went down.
    const std::vector<Step> steps = {
        {"A held", [](auto at) { at.Press(Key::A); }, -1},
        {"A still held", [](auto) {}, -1},
        {"A released", [](auto at) { at.Release(Key::A); }, 0},
        {"D held", [](auto at) { at.Press(Key::D); }, 1},
        {"D released", [](auto at) { at.Release(Key::D); }, 0},
    };
    for (const Step& step : steps) {
        // Time 0 is already due, so the event is taken by the frame that runs next.
        step.input(script->At(0));
        RunFrame();
        EXPECT_EQ(controller->steerButton, step.steerButton) << step.what;
    }
}

// Raises the driving flags one at a time, so a flag missing from the check cannot hide behind
// another.
TEST_F(InputControllerTest, CheckSomethingPressedSeesEachDrivingFlagButNotTheGarageView)
{
    bool* const driving[] = {&InputController::menuPressed,   &InputController::gasPressed,
                             &InputController::brakePressed,  &InputController::leftPressed,
                             &InputController::rightPressed,  &InputController::sWheelPressed,
                             &InputController::gearPressed,   &InputController::blinkerPressed};
    for (bool* flag : driving) {
        // Clears the flag raised in the previous round; otherwise the check would stay true from
        // the first round on.
        InputController::RestartPressed();
        EXPECT_FALSE(InputController::CheckSomethingPressed());
        *flag = true;
        EXPECT_TRUE(InputController::CheckSomethingPressed());
    }
    InputController::RestartPressed();
    // The garage view is only a camera state, so it must not count as a pressed control.
    InputController::pause_center_view = true;
    EXPECT_FALSE(InputController::CheckSomethingPressed());

    // With all of them raised together, and the garage view still set from above, one reset has to
    // clear the lot.
    for (bool* flag : driving) *flag = true;
    InputController::RestartPressed();
    for (bool* flag : driving) EXPECT_FALSE(*flag);
    EXPECT_FALSE(InputController::pause_center_view);
}

// Each role is tapped with a press and a release, and the panel number is read from the menu
// itself instead of from the call log.
TEST_F(InputControllerTest, PanelRolesOpenTheirPauseMenuPanel)
{
    const std::pair<const char*, int> panels[] = {{"change_truck", 2}, {"upgrade_truck", 3}, {"get_money", 4},
                                                  {"rescue", 7},       {"musicplayer", 8},   {"cancel_job", 9},
                                                  {"gifts", 11},       {"change_drivingmode", 12}};
    for (const auto& [role, panel] : panels) {
        InputController& button = MakeButton(role);
        button.OnPress(true);
        button.OnPress(false);
        EXPECT_EQ(menu->currentPanel, panel) << role;
    }
    // The menu remembers the panel it came from: the list ends with 11 and then 12, so 11 is the
    // last one left.
    EXPECT_EQ(menu->last_panel, 11);
}

// Checks the order of the five scores and that fractions are cut off, not rounded.
TEST_F(InputControllerTest, SubmittedScoresGoInTheirOrderWithHoursCutFromSeconds)
{
    Level::SetTotalXP(12345);
    Level::SetMoney(6789);
    Level::SetTotalTime(7202); // 7202 x 0.0002777 = 1.99999...: one hour, where 7202 / 3600 would give two
    // Reported as 1234; rounding would give 1235.
    Level::SetTotalDistance(1234.9f);
    Level::SetTotalJobsDone(17);
    InputController& button = MakeButton("submit_scores");
    button.OnPress(true);
    // The press alone must send nothing, or a full tap would report the scores twice.
    EXPECT_TRUE(GameServices::Current().ReportedScores().empty()) << "on the release only";
    button.OnPress(false);

    std::vector<std::pair<std::string, long long>> reported;
    for (const GameServices::Score& score : GameServices::Current().ReportedScores())
        reported.emplace_back(score.leaderboard, score.value);
    const std::vector<std::pair<std::string, long long>> expected = {
        {"leaderboard_total_experience", 12345}, {"leaderboard_money", 6789}, {"leaderboard_hours_played", 1},
        {"leaderboard_distance", 1234},          {"leaderboard_jobs_done", 17}};
    EXPECT_EQ(reported, expected);

    // 3600 x 0.0002777 = 0.99972, which is cut to 0 hours.
    Level::SetTotalTime(3600); // 0.99972 hours
    button.OnPress(true);
    button.OnPress(false);
    // Reports pile up, so the second tap fills places 5 to 9 and its hours, third in the order,
    // are at 5 + 2 = 7.
    ASSERT_EQ(GameServices::Current().ReportedScores().size(), 10u);
    EXPECT_EQ(GameServices::Current().ReportedScores()[7].value, 0);
}

// The same roles are tried with sign-in unavailable and then available, so the empty results in
// the first half cannot come from buttons that do nothing.
TEST_F(InputControllerTest, WithoutSignInNoScoreIsReportedAndNoScreenOpens)
{
    GameServices::Current().SetSignInAvailable(false);
    for (const char* role : {"submit_scores", "view_scores", "achievements"}) {
        InputController& button = MakeButton(role);
        button.OnPress(true);
        button.OnPress(false);
    }
    EXPECT_TRUE(GameServices::Current().ReportedScores().empty());
    EXPECT_EQ(GameServices::Current().ShownScreen(), GameServices::Screen::None);

    GameServices::Current().SetSignInAvailable(true);
    // These roles act on the release, so it is sent without a press before it.
    MakeButton("view_scores").OnPress(false);
    EXPECT_EQ(GameServices::Current().ShownScreen(), GameServices::Screen::Leaderboards);
    MakeButton("achievements").OnPress(false);
    EXPECT_EQ(GameServices::Current().ShownScreen(), GameServices::Screen::Achievements);
}

// The id holds characters that have a meaning in an address. Left as they are, the & would begin a
// new parameter and the # would cut the rest off, so they must arrive as %26 and %23, the space as
// %20 and the = as %3D.
TEST_F(InputControllerTest, TheProfileAddressCarriesTheStoredIdPercentEncoded)
{
    Level::SetFBUserID("12 34&id=7#x");
    MakeButton("view_profile").OnPress(false);
    MakeButton("enter_site").OnPress(false);
    EXPECT_EQ(Browser::Current().Opened(),
              (std::vector<std::string>{"https://www.truck-career.example/mypage.php?id=12%2034%26id%3D7%23x",
                                        "https://www.truck-career.example/"}));
}

// Taps each gift once and checks the payment, the stored flag, the page opened and the refresh of
// the menu's figures.
TEST_F(InputControllerTest, EachSocialGiftPaysOncePerTapAndStoresItsFlag)
{
    struct Gift {
        const char* role;
        // The getter of the stored flag that marks this gift as taken.
        int (*taken)();
        const char* address;
    };
    const Gift gifts[] = {{"like_fb_reward", &Level::GetFbLiked, "https://social.truck-career.example/page"},
                          {"subscribe_youtube", &Level::GetYoutubeSubscribed, "https://video.truck-career.example/channel"},
                          {"instagram", &Level::GetInstagram, "https://photos.truck-career.example/truckcareer"}};
    // A running total: 100 becomes 5100, 10100 and then 15100, so a gift that paid twice would
    // show at its own step.
    int money = 100;
    Level::SetMoney(money);
    for (const Gift& gift : gifts) {
        InputController& button = MakeButton(gift.role);
        button.OnPress(true);
        button.OnPress(false);
        money += 5000;
        EXPECT_EQ(Level::GetMoney(), money) << gift.role;
        EXPECT_EQ(gift.taken(), 1) << gift.role;
        // Only the newest entry is compared, because the browser keeps the pages opened by the
        // earlier gifts.
        EXPECT_EQ(Browser::Current().Opened().back(), gift.address);
        EXPECT_EQ(calls.back(), "menu.RefreshStats()");
    }
}

// A tap only asks for the video; the coins come in a later frame, when the result is known to be a
// finished showing. The four cases run in one test, so each sets its money and flag afresh and
// ends by resetting the plugins.
TEST_F(InputControllerTest, TheRewardedVideoPaysOnlyWhenWatchedToItsEnd)
{
    struct Case {
        const char* name;
        std::optional<ShowResult> outcome; // none: the showing is held open
        bool paid;
    };
    const Case cases[] = {{"finished", ShowResult::Finished, true},
                          {"skipped", ShowResult::Skipped, false},
                          {"failed", ShowResult::Failed, false},
                          {"held open", std::nullopt, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Advertising& ads = Advertising::Current();
        ads.Initialize("game");
        // Holding keeps the video playing until CompleteShow is called, which is how the case
        // without an outcome stays open.
        ads.HoldShows(!c.outcome);
        if (c.outcome) ads.SetShowOutcome(*c.outcome);
        Level::SetMoney(100);
        Level::SetRewardVideo(0);
        InputController& button = MakeButton("watch_rewarded");
        button.OnPress(true);
        button.OnPress(false);
        // Set by the tap in all four cases, so it does not show that the coins were paid.
        EXPECT_TRUE(PluginsWrapper::rewarded_coins_add);
        EXPECT_EQ(Level::GetMoney(), 100) << "the tap pays nothing";
        // Negative means not paid yet; the loop keeps the time of the first frame in which the
        // money changed.
        float paidAt = -1;
        // The result arrives through frames, so a few are run before the money is judged.
        for (int i = 0; i < 3; ++i) {
            RunFrame();
            if (paidAt < 0 && Level::GetMoney() != 100) paidAt = Clock::Time();
        }
        EXPECT_EQ(Level::GetMoney(), c.paid ? 5100 : 100);
        EXPECT_EQ(Level::GetRewardVideo(), c.paid ? 1 : 0);
        if (c.paid) {
            // The menu must note the time of the payment and not that of the tap, which came
            // before these frames.
            EXPECT_FLOAT_EQ(menu->last_update_reward_video, paidAt) << "the offer's clock starts with the reward";
        }
        if (!c.outcome) {
            // A second tap while the first video plays fails on its own; the first still pays once.
            button.OnPress(false);
            // Gives the failure of the second tap a frame to arrive; it must neither pay nor
            // cancel the first video's reward.
            RunFrame();
            EXPECT_EQ(Level::GetMoney(), 100);
            // Ends the first video, which now pays 5000 on top of the 100.
            ads.CompleteShow(ShowResult::Finished);
            for (int i = 0; i < 3; ++i) RunFrame();
            EXPECT_EQ(Level::GetMoney(), 5100);
            // Later showings must not stay open.
            ads.HoldShows(false);
        }
        // Extra frames would reveal a reward that is paid again. The held case expects 5100 as
        // well, since its video has been finished by now.
        for (int i = 0; i < 3; ++i) RunFrame();
        EXPECT_EQ(Level::GetMoney(), c.paid || !c.outcome ? 5100 : 100) << "one video, one reward";
        PluginsWrapper::ResetForTests();
    }
}

// The button's effect depends on what is open: nothing open brings up the main panel, and any open
// panel is closed without another taking its place.
TEST_F(InputControllerTest, TheRadioButtonOpensTheMainPanelOrClosesWhateverIsOpen)
{
    InputController& toggle = MakeButton("cb_radio_single_player");
    toggle.OnPress(true);
    toggle.OnPress(false);
    EXPECT_TRUE(radio->container_main->ActiveSelf());
    // The release does the work, so the remaining steps leave the press out.
    toggle.OnPress(false);
    EXPECT_FALSE(radio->AnyPanelOn()) << "the open main panel closes";
    toggle.OnPress(false);
    ASSERT_TRUE(radio->container_main->ActiveSelf());
    // A reply role replaces the main panel with its own, which sets up the case of closing a panel
    // the toggle did not open.
    MakeButton("cb_reply_traffic").OnPress(false);
    EXPECT_FALSE(radio->container_main->ActiveSelf());
    EXPECT_TRUE(radio->container_traffic->ActiveSelf());
    toggle.OnPress(false);
    // Asks about all panels, so it would also fail if the toggle had opened the main one in place
    // of the traffic one.
    EXPECT_FALSE(radio->AnyPanelOn());
}

// Two roles choose a mode from different places; both store it, and the log shows which objects
// were told.
TEST_F(InputControllerTest, DrivingModeChoicesStoreTheModeBeforeTheyAreAnswered)
{
    MakeButton("drivingmode_wheels").OnPress(false);
    EXPECT_EQ(Level::GetDrivingMode(), 2);
    // The choice also records that the question about the driving mode has been answered.
    EXPECT_EQ(Level::GetSetDrivingPopup(), 1);
    EXPECT_EQ(controller->drivingMode, 2) << "the truck takes the new mode";
    MakeButton("options_buttons").OnPress(false);
    EXPECT_EQ(Level::GetDrivingMode(), 1);
    // One log for both taps, compared as a whole, so a repeated call would fail.
    EXPECT_EQ(calls, (Calls{"menu.DrivingModeSet()", "gameplay.DrivingModeSet()"}));
}

// A missing link must lead to a log message and no other effect.
TEST_F(InputControllerTest, AButtonWithoutItsTargetsSaysSoAndChangesNothing)
{
    ScopedLogCapture log;
    InputController& button = MakeButton("brake");
    // MakeButton has set the link, so it is taken away again before the press.
    button.main = nullptr;
    button.OnPress(true);
    EXPECT_FALSE(InputController::brakePressed);
    // The fixture leaves the brake at 0, so a press that got through would show as 1.
    EXPECT_EQ(controller->brakeValue, 0);
    // This one has neither links nor a role, and both notifications must pass without a call.
    InputController& none = SceneObject::Create("plain").AddComponent<InputController>();
    none.OnPress(true);
    none.OnPress(false);
    EXPECT_TRUE(calls.empty());
    // The message gives the object's name and then its role; they are equal here because
    // MakeButton names the object after the role.
    EXPECT_NE(log.Text().find("button 'brake' (brake): main is not set"), std::string::npos) << log.Text();
}

} // namespace
