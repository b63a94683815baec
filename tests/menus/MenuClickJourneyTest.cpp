// A new player's way through the menu with the mouse, headless on the game's own content: every
// button is clicked at the middle of its rectangle once its panel has opened, through the
// window's mouse and the UI's routing, as a player clicks. From the start-up scene on a fresh
// store: New game, a city, Start, a drive, Escape and the pause panel's way back to the menu,
// Continue; then a second run on the same store.

#include "career/Level.h"
#include "career/MainGameplay.h"
#include "career/Map.h"
#include "career/MapNames.h"
#include "menus/Btn_City.h"
#include "menus/Cities.h"
#include "menus/CustomPanel.h"
#include "menus/MainMenu.h"
#include "menus/MainMenu_Buttons.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/physics/RigidBody.h"
#include "platform/resources/ContentRoots.h"
#include "platform/scene/Scenes.h"
#include "platform/screen/Screen.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"
#include "truck/InputController.h"
#include "truck/Vehicle.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr int Paris = 14;

// One run of the game: an engine over the store the test keeps, started at the start-up scene.
class GameRun {
public:
    GameRun()
    {
        Level::ResetForTests();
        Device::ResetForTests();
        Device::SetLocalNow({2026, 6, 15, 12, 0, 0}); // no winter dressing
        ContentRoots::Set({NoPromotionRoot(), GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
        auto backend = std::make_unique<ScriptedInputBackend>();
        script = backend.get();
        Input::Module().SetBackend(std::move(backend));
    }
    ~GameRun()
    {
        ContentRoots::Set({});
        Device::ResetForTests();
        Level::ResetForTests();
    }
    GameRun(const GameRun&) = delete;

    // The game's services configuration without a promotion, found first: none pops up over the
    // panels this journey clicks through, on any menu load.
    static std::filesystem::path NoPromotionRoot()
    {
        const std::filesystem::path root = std::filesystem::temp_directory_path() / "menu-journey-content";
        const std::filesystem::path settings = root / "resources/Settings";
        std::filesystem::create_directories(settings);
        std::ifstream in(std::filesystem::path(GAME_CONTENT_DIR) / "resources/Settings/ServicesConfig.json");
        nlohmann::json config = nlohmann::json::parse(in);
        config["fields"]["promotion_file"] = "";
        std::ofstream(settings / "ServicesConfig.json") << config.dump(2);
        return root;
    }
    GameRun& operator=(const GameRun&) = delete;

    void RunFrames(int frames)
    {
        for (int i = 0; i < frames; ++i) engine.RunFrame();
    }
    bool RunUntil(const std::function<bool()>& done, int frames)
    {
        for (int i = 0; i < frames && !done(); ++i) engine.RunFrame();
        return done();
    }

    Engine engine;
    ScriptedInputBackend* script = nullptr;
};

class MenuClickJourneyTest : public ::testing::Test {
protected:
    MenuClickJourneyTest() { StoredSettings::UseInMemory(); }
    ~MenuClickJourneyTest() override
    {
        run.reset();
        StoredSettings::UseInMemory();
    }

    // A new run of the game on the store of the last one, up to its menu with the opening fade over.
    MainMenu* StartUpToTheMenu()
    {
        run.reset();
        run.emplace();
        std::string error;
        const std::vector<std::string> build = Scenes::BuildList(error);
        EXPECT_FALSE(build.empty()) << error;
        EXPECT_TRUE(Scenes::Load(build.front(), LoadSceneMode::Single, error)) << error;
        return MenuAfterItsFade();
    }

    MainMenu* MenuAfterItsFade()
    {
        MainMenu* menu = nullptr;
        run->RunUntil([&] { return (menu = SceneObject::FindFirst<MainMenu>()) != nullptr; }, 900);
        if (!menu) return nullptr;
        const Ref<ui::Sprite> overlay = menu->transition;
        run->RunUntil([&] { return !overlay || !overlay->Owner().ActiveSelf(); }, 600);
        EXPECT_TRUE(!overlay || !overlay->Owner().ActiveSelf()) << "the opening fade is over";
        return menu;
    }

    // The shown menu button that acts on the row.
    static SceneObject* MenuButton(std::string_view row)
    {
        SceneObject* found = nullptr;
        for (SceneObject* root : Scene::AllLiveRoots()) {
            root->VisitTree([&](SceneObject& object) {
                const MainMenu_Buttons* button = object.GetComponent<MainMenu_Buttons>();
                if (found || !button || !object.ActiveInHierarchy()) return;
                if (const MainMenu_Buttons::Row* acting = button->CurrentRow(); acting && acting->name == row) found = &object;
            });
        }
        return found;
    }

    static SceneObject* PlaceButton(const MainMenu& menu, int id)
    {
        for (const Ref<Btn_City>& button : menu.cities->cities) {
            if (button && button->id == id) return &button->Owner();
        }
        return nullptr;
    }

    // Waits for a menu panel's opening animation to end.
    void WaitOpen(const Ref<CustomPanel>& panel)
    {
        ASSERT_TRUE(panel);
        const bool open = run->RunUntil([&] { return !panel->animate_open && panel->transform().LocalScale().x >= 1.0f; }, 300);
        ASSERT_TRUE(open) << panel->Owner().name << " did not open";
    }

    // A left click at the middle of the object's rectangle: the mouse moves there, the button goes
    // down and, two frames later, up. The object must be the one the UI finds under the pointer.
    void Click(SceneObject* object)
    {
        ASSERT_NE(object, nullptr) << "no such button";
        const ui::Widget* widget = object->GetComponent<ui::Widget>();
        ASSERT_NE(widget, nullptr) << object->name;
        ui::UiSystem::Current().UpdateLayout();
        const ui::PixelRect rect = widget->ScreenRect();
        ASSERT_FALSE(rect.Empty()) << object->name << " is not on the screen";
        const Vector2 middle{rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
        ASSERT_EQ(ui::UiSystem::Current().HitTest(middle), object) << object->name << " is covered";
        // Rendering pixels from the top left to window pixels from the bottom left.
        const float toWindowX = static_cast<float>(Screen::WindowWidth()) / static_cast<float>(Screen::Width());
        const float toWindowY = static_cast<float>(Screen::WindowHeight()) / static_cast<float>(Screen::Height());
        const Vector2 at{middle.x * toWindowX, (static_cast<float>(Screen::Height()) - middle.y) * toWindowY};
        const uint64_t now = run->engine.ClockValues().frame;
        run->script->AtFrame(now + 1).MouseTo(at).Press(Key::Mouse0);
        run->script->AtFrame(now + 3).Release(Key::Mouse0);
        run->RunFrames(4);
    }

    void TapEscape()
    {
        const uint64_t now = run->engine.ClockValues().frame;
        run->script->AtFrame(now + 1).Press(Key::Escape);
        run->script->AtFrame(now + 2).Release(Key::Escape);
        run->RunFrames(3);
    }

    // Runs until the drive has started, and gives it; none when it did not start with a truck.
    MainGameplay* Drive(const ScopedLogCapture& log, std::string_view started)
    {
        const bool ok = run->RunUntil([&] { return log.Contains(started); }, 1200);
        EXPECT_TRUE(ok) << log.Text();
        MainGameplay* main = SceneObject::FindFirst<MainGameplay>();
        return ok && main && main->vehicle ? main : nullptr;
    }

    // From a fresh store: New game opens the city list at once, the place (if any) is clicked,
    // Start drives off.
    MainGameplay* ClickIntoANewCareer(std::optional<int> place, ScopedLogCapture& log)
    {
        MainMenu* found = StartUpToTheMenu();
        EXPECT_NE(found, nullptr) << "no menu after the start-up";
        if (!found) return nullptr;
        MainMenu& menu = *found;
        EXPECT_FALSE(menu.btn_continue->ActiveSelf()) << "nothing saved yet";
        Click(MenuButton("new_game"));
        EXPECT_EQ(menu.currentPanel, 3) << "no saved career: the city list at once";
        WaitOpen(menu.Panel_NewGame);
        if (place) {
            Click(PlaceButton(menu, *place));
            EXPECT_EQ(menu.cities->curr_city, *place);
        }
        const std::string label = menu.cities->val_city->text;
        EXPECT_EQ(label, place ? MapNames::GetShortMapName(std::to_string(*place)) : "");
        Click(MenuButton("start_new_game"));
        return Drive(log, "drive started on map " + std::to_string(place.value_or(0)));
    }

    static Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }

    std::optional<GameRun> run;
};

TEST_F(MenuClickJourneyTest, ANewCareerInParisIsLeftForTheMenuAndContinuedWhereTheTruckStood)
{
    ScopedLogCapture log;
    MainGameplay* started = ClickIntoANewCareer(Paris, log);
    ASSERT_NE(started, nullptr);
    MainGameplay& main = *started;
    EXPECT_EQ(StoredSettings::Current().GetString("map", "?"), "14");
    EXPECT_FALSE(StoredSettings::Current().HasKey("mpmap")) << "the new career erased the press's online map";
    EXPECT_EQ(Level::GetMoney(), 10000);
    ASSERT_TRUE(main.map);
    ASSERT_NE(main.map->Owner().GetScene(), nullptr);
    EXPECT_EQ(main.map->Owner().GetScene()->Name(), "Maps/" + MapNames::GetMapName("14"));
    ASSERT_TRUE(main.spawnPos);
    EXPECT_LT(Distance(Flat(main.vehicle->transform().Position()), Flat(main.spawnPos->transform().Position())), 0.5f)
        << "the truck stands at Paris's start point";

    // The truck is set down a little way on, so that where it stood is not the start point: the
    // drive itself stands still (the roads have traffic).
    run->RunFrames(60);
    Transform& truck = main.vehicle->transform();
    truck.SetPosition(truck.Position() + truck.Forward() * 12.0f);
    if (auto* body = main.vehicle->Owner().GetComponent<RigidBody>()) {
        body->SetVelocity({});
        body->SetAngularVelocity({});
    }
    run->RunFrames(60);
    const Vector3 stood = truck.Position();

    // Escape pauses; the pause panel's main-menu button saves the drive and goes back to the menu.
    TapEscape();
    EXPECT_TRUE(main.paused);
    run->RunFrames(30); // the panel has slid in
    SceneObject* leave = nullptr;
    for (InputController* button : SceneObject::FindAll<InputController>()) {
        if (button->main_menu && button->Owner().ActiveInHierarchy()) leave = &button->Owner();
    }
    ASSERT_NE(leave, nullptr) << "the pause panel shows a way to the main menu";
    Click(leave);
    EXPECT_EQ(Level::GetSavedOnce(), 1);
    EXPECT_LT(Distance(Level::GetVehiclePos(), stood), 0.5f) << "the drive was saved where the truck stood";

    MainMenu* back = MenuAfterItsFade();
    ASSERT_NE(back, nullptr) << "the menu is back";
    MainMenu& menu = *back;
    EXPECT_EQ(menu.currentPanel, 0);
    EXPECT_TRUE(menu.btn_continue->ActiveSelf()) << "Continue is shown";
    EXPECT_EQ(Scenes::Find("Gameplay"), nullptr);

    ScopedLogCapture again;
    Click(MenuButton("continue_game"));
    MainGameplay* continued = Drive(again, "drive started on map 14");
    ASSERT_NE(continued, nullptr);
    EXPECT_LT(Distance(Flat(continued->vehicle->transform().Position()), Flat(stood)), 0.5f)
        << "the drive goes on where the truck stood";
    EXPECT_EQ(Level::GetMoney(), 10000);

    // A second run on that store: New game asks first, and its confirmation opens the city list.
    MainMenu* secondRun = StartUpToTheMenu();
    ASSERT_NE(secondRun, nullptr);
    MainMenu& second = *secondRun;
    EXPECT_TRUE(second.btn_continue->ActiveSelf());
    Click(MenuButton("new_game"));
    EXPECT_EQ(second.currentPanel, 4);
    WaitOpen(second.Panel_NewGamePopup);
    Click(MenuButton("new_game_yes"));
    EXPECT_EQ(second.currentPanel, 3);
    WaitOpen(second.Panel_NewGame);
    EXPECT_EQ(StoredSettings::Current().GetString("map", "?"), "14") << "nothing is erased before Start";
}

TEST_F(MenuClickJourneyTest, StartWithoutAPickedPlaceDrivesOnMapZero)
{
    ScopedLogCapture log;
    MainGameplay* started = ClickIntoANewCareer(std::nullopt, log);
    ASSERT_NE(started, nullptr);
    MainGameplay& main = *started;
    EXPECT_EQ(StoredSettings::Current().GetString("map", "?"), "0");
    ASSERT_TRUE(main.map && main.spawnPos);
    EXPECT_EQ(main.map->Owner().GetScene()->Name(), "Maps/" + MapNames::GetMapName("0"));
    EXPECT_LT(Distance(Flat(main.vehicle->transform().Position()), Flat(main.spawnPos->transform().Position())), 0.5f);
}

} // namespace
