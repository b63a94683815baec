// End to end on the real content: the upgrade panel's generated lists, the flag buttons made at
// the menu's start, and a player who taps the garage's 3D buttons, picks an exhaust and a plate,
// types the plate and buys.

#include "tests/career/DriveStartFixture.h"

#include "menus/PauseMenu.h"
#include "menus/ShowroomVehicle.h"
#include "menus/TuningPart.h"
#include "menus/TuningPartFlag.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/keyboard/Keyboard.h"
#include "platform/render/Camera.h"
#include "platform/screen/Screen.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/HitBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"
#include "truck/TuningCatalogue.h"

#include <optional>
#include <string>

namespace {

using G = TuningCatalogue::Group;

// Each test calls StartDrive first, because it sets the scripted backend that Tap writes to. Input
// is booked on that backend for a coming frame and takes effect when RunFrame reaches it, so a tap
// passes through the real input, hit testing and menu code. WidgetPoint and ButtonPoint turn a 2D
// widget or a 3D button into a point for Tap, or return nothing when it cannot be tapped there.
class GarageTuningDriveTest : public DriveStartTest {
protected:
    // The drive up with the garage model in the showroom and its stored tuning loaded.
    PauseMenu& StartDrive()
    {
        MainGameplay& main = Start();
        // The raw pointer is taken before the move, because the input module owns the backend from
        // then on and the tests still need to script it.
        auto backend = std::make_unique<ScriptedInputBackend>();
        script = backend.get();
        Input::Module().SetBackend(std::move(backend));
        // The model and the Showroom scene must both be there before a test reads the menu. These
        // checks are EXPECTs because gtest's ASSERT macros only work in functions that return
        // void.
        EXPECT_TRUE(RunUntil(1, [&main] { return main.showroom_vehicle && Scenes::Find("Showroom"); }));
        EXPECT_TRUE(main.pause_menu);
        return *main.pause_menu;
    }

    // Down in one frame and up in the next, at a point in pixels from the bottom left.
    void Tap(Vector2 point)
    {
        // Events are booked for the frame after the current one, the one the next RunFrame plays.
        // With the clock at 10, the finger goes down in frame 11 and up in frame 12.
        script->AtFrame(engine().ClockValues().frame + 1).Touch(0, TouchPhase::Began, point);
        RunFrame();
        script->AtFrame(engine().ClockValues().frame + 1).Touch(0, TouchPhase::Ended, point);
        RunFrame();
        // One more frame without new input, so whatever follows the release has run before the
        // caller checks it.
        RunFrame();
    }

    // The screen point of a widget's centre, checked to take the tap.
    std::optional<Vector2> WidgetPoint(const SceneObject& object)
    {
        const auto* widget = object.GetComponent<ui::Widget>();
        if (!widget || !widget->Shown()) return std::nullopt;
        const ui::PixelRect rect = widget->ScreenRect();
        const Vector2 fromTop{rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
        // The centre must hit this very object. If another widget lies in front, the result is
        // empty and the caller's ASSERT stops the test instead of tapping the wrong thing.
        if (ui::UiSystem::Current().HitTest(fromTop) != &object) return std::nullopt;
        // Widget rects count y from the top and touches count it from the bottom. On a screen 720
        // high, a centre 120 from the top becomes 600.
        return Vector2{fromTop.x, static_cast<float>(Screen::Height()) - fromTop.y};
    }

    // Where a 3D button shows, when the garage camera sees it on the screen.
    std::optional<Vector2> ButtonPoint(const PauseMenu& menu, const ShowroomVehicle& model, const char* name)
    {
        const Transform* button = model.tuning_buttons->transform().Find(name);
        if (!button || !menu.garage_cam) return std::nullopt;
        const Vector3 screen = menu.garage_cam->WorldToScreenPoint(button->Position());
        // A z of zero or less means the button is not in front of the camera, and x and y could
        // still look valid there. Widgets covering the button are not checked here.
        if (screen.z <= 0 || screen.x < 0 || screen.y < 0 || screen.x > Screen::Width() || screen.y > Screen::Height())
            return std::nullopt;
        return Vector2{screen.x, screen.y};
    }

    // Not owned: the input module holds the backend. Null until StartDrive has run.
    ScriptedInputBackend* script = nullptr;
};

TEST_F(GarageTuningDriveTest, EveryOptionButtonStandsAtItsPartIdWithTheCataloguesPrice)
{
    PauseMenu& menu = StartDrive();
    const TuningCatalogue& catalogue = TuningCatalogue::Current();
    for (int group = 0; group < PauseMenu::TuningGroupCount; ++group) {
        SCOPED_TRACE(group);
        ASSERT_NE(menu.ListObject(group), nullptr);
        EXPECT_FALSE(menu.ListObject(group)->ActiveSelf()) << "lists open only when asked";
        // The position in this vector has to equal the part id, since a choice is stored and
        // looked up by that number.
        const std::vector<TuningPart*> options = menu.Options(group);
        const bool flags = group == G::SmallFlags || group == G::BigFlags;
        // The catalogue's price lists set the number of buttons for ordinary groups, while both
        // flag groups have a fixed number.
        const size_t expected = flags ? PauseMenu::FlagButtonCount : catalogue.Find(group)->prices.size();
        // An ASSERT, because the loop below uses the same index for the buttons and the
        // catalogue's prices.
        ASSERT_EQ(options.size(), expected);
        for (size_t k = 0; k < options.size(); ++k) {
            ASSERT_NE(options[k], nullptr) << k;
            EXPECT_EQ(options[k]->group_id, group);
            EXPECT_EQ(options[k]->part_id, static_cast<int>(k));
            if (!flags) {
                EXPECT_EQ(options[k]->price, catalogue.Find(group)->prices[k]) << k;
            }
            EXPECT_TRUE(options[k]->checkbox_on) << k;
        }
    }
    EXPECT_EQ(menu.paints[4]->paint_texture ? 1 : 0, 1) << "paint buttons carry their swatch";
    ASSERT_TRUE(menu.val_total_upgrades_cost);
    EXPECT_EQ(menu.val_total_upgrades_cost->text, "0 €");
    // Flag objects are named from 1 while their indices start at 0, so index 28 is part_29.
    EXPECT_EQ(menu.small_flags[28]->Owner().name, "part_29");
    EXPECT_EQ(menu.big_flags[0]->price, 1600);
}

TEST_F(GarageTuningDriveTest, APlayerTapsTheExhaustsButtonPicksAnExhaustAndAPlateAndBuys)
{
    // Truck and money are set before the drive starts, as the start loads the stored tuning of the
    // current truck. The 1 returns as the suffix of the settings keys checked at the end.
    Level::SetVehicle(1);
    Level::SetMoney(20000);
    PauseMenu& menu = StartDrive();
    MainGameplay& main = *menu.main;
    ShowroomVehicle& model = *main.showroom_vehicle;

    // The game has to be paused for the 3D buttons to answer a tap. Panel 3 is the upgrade panel,
    // as the next check confirms.
    main.Pause(true);
    menu.SetPanel(3);
    ASSERT_TRUE(menu.panel_upgradetruck && menu.panel_upgradetruck->ActiveInHierarchy());
    ASSERT_TRUE(model.tuning_buttons->ActiveSelf());
    // The panel and the garage camera get two frames before any screen point is read from them.
    RunFrame();
    RunFrame();

    const std::optional<Vector2> exhaustButton = ButtonPoint(menu, model, "btn_exhaust");
    ASSERT_TRUE(exhaustButton) << "the garage camera sees the exhaust's button";
    Tap(*exhaustButton);
    ASSERT_TRUE(menu.list_exhausts->ActiveSelf()) << "the tap opens the exhaust list";

    // This point can only be found once the list is open, because WidgetPoint gives nothing for a
    // widget that isn't shown.
    const std::optional<Vector2> exhaust2 = WidgetPoint(menu.exhausts[2]->Owner());
    ASSERT_TRUE(exhaust2) << "the option is on screen";
    Tap(*exhaust2);
    EXPECT_TRUE(menu.exhausts[2]->active);
    EXPECT_TRUE(menu.list_exhausts->ActiveSelf()) << "the option's tap leaves the list open";
    ASSERT_TRUE(model.part_exhaust);

    const std::optional<Vector2> plateButton = ButtonPoint(menu, model, "btn_nameplate");
    ASSERT_TRUE(plateButton) << "the garage camera sees the plate's button";
    Tap(*plateButton);
    ASSERT_TRUE(menu.list_nameplates->ActiveSelf());
    const std::optional<Vector2> plate = WidgetPoint(menu.nameplates[0]->Owner());
    ASSERT_TRUE(plate);
    Tap(*plate);
    ASSERT_NE(Keyboard::Current(), nullptr) << "the plate asks for its text";

    // Text, key press and key release each get their own frame, and the release is followed by a
    // spare one before the plate's text is read.
    script->AtFrame(engine().ClockValues().frame + 1).Type("TRK 42");
    RunFrame();
    script->AtFrame(engine().ClockValues().frame + 1).Press(Key::Return);
    RunFrame();
    script->AtFrame(engine().ClockValues().frame + 1).Release(Key::Return);
    RunFrame();
    RunFrame();
    EXPECT_EQ(menu.nameplates[0]->nameplatetext, "TRK 42");

    // stoi stops at the first character that isn't a digit, so "1150 €" reads as 1150. The sum is
    // kept now because the purchase sets the label back to zero.
    const int shown = std::stoi(menu.val_total_upgrades_cost->text);
    EXPECT_EQ(shown, menu.exhausts[2]->price + menu.nameplates[0]->price);
    Transform* apply = menu.panel_upgradetruck->transform().Find("btn_apply");
    ASSERT_NE(apply, nullptr);
    const std::optional<Vector2> applyPoint = WidgetPoint(apply->Owner());
    ASSERT_TRUE(applyPoint);
    Tap(*applyPoint);

    // The fallbacks -7 and "?" match neither the bought values nor the none value -1, so a failure
    // shows whether the key was missing altogether.
    EXPECT_EQ(StoredSettings::Current().GetInt("vehicleexhaust1", -7), 2);
    EXPECT_EQ(StoredSettings::Current().GetString("vehiclenameplate1", "?"), "TRK 42");
    EXPECT_EQ(Level::GetMoney(), 20000 - shown);
    EXPECT_EQ(menu.val_total_upgrades_cost->text, "0 €");
}

TEST_F(GarageTuningDriveTest, TapsOpenNothingWithTwoFingersOrWhileTheDriveRuns)
{
    Level::SetVehicle(1);
    PauseMenu& menu = StartDrive();
    ShowroomVehicle& model = *menu.main->showroom_vehicle;
    model.ActivateTuning(true);
    RunFrame();
    const std::optional<Vector2> exhaustButton = ButtonPoint(menu, model, "btn_exhaust");
    ASSERT_TRUE(exhaustButton);
    // Two unit vectors pointing at each other have a dot product of -1.
    const Vector3 facing = model.tuning_buttons->transform().Find("btn_exhaust")->Forward();
    const Vector3 looking = menu.garage_cam->transform().Forward();
    EXPECT_NEAR(Vector3::Dot(facing, looking), -1, 1e-4f) << "the button faces the garage camera";

    MainGameplay::paused = false;
    Tap(*exhaustButton);
    EXPECT_FALSE(menu.list_exhausts->ActiveSelf()) << "not paused";

    MainGameplay::paused = true;
    // Both fingers land in the same frame, so there is no moment with a single touch that could
    // count as a tap.
    script->AtFrame(engine().ClockValues().frame + 1)
        .Touch(0, TouchPhase::Began, *exhaustButton)
        .Touch(1, TouchPhase::Began, {5, 5});
    RunFrame();
    EXPECT_FALSE(menu.list_exhausts->ActiveSelf()) << "two fingers";
    // Both fingers are lifted, so the next Tap starts with none on the screen.
    script->AtFrame(engine().ClockValues().frame + 1)
        .Touch(0, TouchPhase::Ended, *exhaustButton)
        .Touch(1, TouchPhase::Ended, {5, 5});
    RunFrame();

    Tap({3, 3});
    EXPECT_FALSE(menu.list_exhausts->ActiveSelf()) << "a tap beside every button";

    // A widget that takes taps in front of the 3D button keeps the tap for itself.
    SceneObject& cover = SceneObject::Create("cover");
    cover.transform().SetParent(&SceneObject::Find("HUD")->transform(), false);
    // The sprite stretches over the whole HUD and the hit box makes it take taps, so it lies over
    // the 3D button wherever that shows.
    cover.AddComponent<ui::Sprite>().fillParent = true;
    cover.AddComponent<ui::HitBox>();
    RunFrame();
    Tap(*exhaustButton);
    EXPECT_FALSE(menu.list_exhausts->ActiveSelf()) << "the tap belongs to the widget";
    cover.SetActive(false);
    RunFrame();

    // The same point works once nothing stands in the way, which shows that the refusals above
    // came from their conditions and not from a badly placed tap.
    Tap(*exhaustButton);
    EXPECT_TRUE(menu.list_exhausts->ActiveSelf());
}

} // namespace
