// The garage's tuning and price basket on a garage model from the generated templates, with
// option buttons of known prices: what the basket charges, what a purchase stores, the plate's
// keyboard, the lists and the flag buttons.

#include "career/Level.h"
#include "career/MainGameplay.h"
#include "menus/PauseMenu.h"
#include "menus/ShowroomVehicle.h"
#include "menus/TuningPart.h"
#include "menus/TuningPartFlag.h"
#include "menus/UISliderTextureColors.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/keyboard/Keyboard.h"
#include "platform/resources/ContentRoots.h"
#include "platform/resources/Resources.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picture.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextInput.h"
#include "platform/render/Texture.h"
#include "truck/TuningCatalogue.h"
#include "truck/VehicleFlags.h"
#include "truck/VehiclePaints.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using G = TuningCatalogue::Group;
// The truck's number appears in the template path "Trucks_Garage/truck1", in the Level calls and
// as the suffix of settings keys such as "vehicleexhaust1".
constexpr int Truck = 1;

// Option prices by group; the exhaust's are those of the basket's worked examples.
const std::vector<std::vector<int>> Prices{
    {1000, 1100, 1200, 1300}, {300, 350}, {900, 950}, {250}, {450}, {700}, {400, 500, 700, 200},
    {0, 1200, 1800}, {0, 2000, 3000}, {0, 1500, 1500, 2500}, {1100}, {}, {}, {600, 800}};

// These tests call the buttons' OnPress directly, without input or a running drive. The order
// matters: stored values are written first, then Build creates the menu and loads them, then Press
// and Type change the choice. The loops that run several cases replace the engine and the settings
// each time, so no case sees the choices of the one before.
class GarageTuningTest : public ::testing::Test {
protected:
    GarageTuningTest()
    {
        ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
        // Settings live in memory, so the tests neither read nor change those saved on the
        // machine. The loops below also call this to start a case with an empty store.
        StoredSettings::UseInMemory();
        Level::ResetForTests();
        // A static flag outlives the engine, so it is reset both before and after each test.
        MainGameplay::paused = false;
        engine = std::make_unique<Engine>();
    }
    ~GarageTuningTest() override
    {
        // The engine goes first, while the content roots and settings its objects may use are
        // still in place.
        engine.reset();
        ContentRoots::Set({});
        StoredSettings::UseInMemory();
        Level::ResetForTests();
        MainGameplay::paused = false;
    }

    // The menu with its buttons and lists, and the model of `Truck` showing its stored tuning.
    void Build()
    {
        SceneObject& mainObject = SceneObject::Create("Main");
        mainObject.SetActive(false); // holds the controller without starting a drive
        main = &mainObject.AddComponent<MainGameplay>();
        const auto* original = Resources::Load<SceneObject>("Trucks_Garage/truck" + std::to_string(Truck));
        ASSERT_NE(original, nullptr);
        model = Instantiate(*original, {}, {})->GetComponent<ShowroomVehicle>();
        ASSERT_NE(model, nullptr);
        // The links between controller, model and menu are set by hand here, because the inactive
        // controller does not start and make them.
        model->main = main;
        main->showroom_vehicle = model;

        menu = &SceneObject::Create("PauseMenu").AddComponent<PauseMenu>();
        menu->main = main;
        total = &SceneObject::Create("Total").AddComponent<ui::Label>();
        menu->val_total_upgrades_cost = total;
        // The position in this array is the group id. Entries 11 and 12 are null because the flag
        // groups hold TuningPartFlag buttons in vectors of another type, which are filled further
        // down.
        std::vector<Ref<TuningPart>>* arrays[] = {&menu->bullbars, &menu->grill_leds, &menu->top_rollbars, &menu->antennas,
                                                  &menu->nameplates, &menu->beacon_lights, &menu->exhausts, &menu->wheels_f,
                                                  &menu->wheels_r, &menu->paints, &menu->framecovers, nullptr, nullptr,
                                                  &menu->blowoff};
        // Same order as the arrays above and the price table. Here the flag groups do have an
        // entry, so all 14 groups get a list object.
        Ref<SceneObject>* lists[] = {&menu->list_bullbars, &menu->list_grill_leds, &menu->list_top_rollbars,
                                     &menu->list_antennas, &menu->list_nameplates, &menu->list_beacon_lights,
                                     &menu->list_exhausts, &menu->list_wheels_f, &menu->list_wheels_r,
                                     &menu->list_paints, &menu->list_framecovers, &menu->list_small_flags,
                                     &menu->list_big_flags, &menu->list_blowoff};
        for (int group = 0; group < PauseMenu::TuningGroupCount; ++group) {
            *lists[group] = &SceneObject::Create("list" + std::to_string(group));
            // The flag groups get their list object above and skip only the buttons.
            if (!arrays[group]) continue;
            for (size_t k = 0; k < Prices[group].size(); ++k)
                arrays[group]->push_back(&Option(group, static_cast<int>(k), Prices[group][k]));
        }
        // Two flags per size are enough for the presses in these tests; the full set is checked in
        // the test that clones them.
        for (int k = 0; k < 2; ++k) {
            menu->small_flags.push_back(&Option<TuningPartFlag>(G::SmallFlags, k, PauseMenu::SmallFlagPrice));
            menu->big_flags.push_back(&Option<TuningPartFlag>(G::BigFlags, k, PauseMenu::BigFlagPrice));
        }
        // This comes last because it needs the model, the buttons and the total's label. It ticks
        // the stored choice and leaves the basket at zero, so stored values must be written before
        // Build.
        menu->ApplySavedVehicleTuning();
    }

    // Makes a button with just the fields the basket needs. The tick is a child object of its own,
    // so a test can read from its active state whether the option shows as chosen. No price label
    // or paint swatch is attached.
    template <class T = TuningPart> T& Option(int group, int part, int price)
    {
        SceneObject& object = SceneObject::Create("part_" + std::to_string(group) + "_" + std::to_string(part));
        SceneObject& tick = SceneObject::Create("tick");
        tick.transform().SetParent(&object.transform());
        auto& option = object.AddComponent<T>();
        option.group_id = group;
        option.part_id = part;
        option.price = price;
        option.checkbox_on = &tick;
        return option;
    }

    // Looks the button up afresh through the menu. An id past the end makes at() throw, which
    // fails the test instead of reading outside the vector.
    TuningPart& Button(int group, int part) const { return *menu->Options(group).at(part); }
    // A tap on an option button: its release chooses or unchooses it.
    void Press(int group, int part) const { Button(group, part).OnPress(false); }

    // The plate's keyboard: the player types the text and presses Enter (or Escape).
    void Type(const std::string& text, bool enter = true)
    {
        Keyboard* keyboard = Keyboard::Current();
        ASSERT_NE(keyboard, nullptr) << "no keyboard open";
        // The text goes straight into the overlay's input field, so no key events are needed, and
        // it replaces whatever the field held.
        keyboard->Overlay()->GetComponentInChildren<ui::TextInput>()->SetValue(text);
        if (enter)
            keyboard->Finish();
        else
            keyboard->Cancel();
        // The menu runs one paused frame after the keyboard closes, and the callers read the
        // plate's text and the basket only after it.
        MainGameplay::paused = true;
        engine->RunFrame();
    }

    // The raw pointers below refer to objects living in this engine. After a reset they must not
    // be used until Build has set them again.
    std::unique_ptr<Engine> engine;
    MainGameplay* main = nullptr;
    ShowroomVehicle* model = nullptr;
    PauseMenu* menu = nullptr;
    ui::Label* total = nullptr;
};

TEST_F(GarageTuningTest, TheBasketChargesOnlyTheGroupsWhoseChoiceDiffersFromTheStoredTuning)
{
    // The stored tuning is given as a function because it has to run after the case has swapped in
    // its empty settings; a value written earlier would be lost.
    struct Case {
        const char* name;
        std::function<void()> stored;
        std::vector<std::pair<int, int>> presses;
        std::vector<int> totals; // after each press
    };
    // Within a group a new choice replaces the old price instead of adding to it. In the third
    // case exhaust 1 costs 500, exhaust 2 makes it 700, grill 0 adds 300 for 1000, and exhaust 3
    // at 200 leaves 200 + 300 = 500. Going back to the stored part costs nothing, whatever its
    // price: stored paint 2 has a price of 1500 but totals 0.
    const std::vector<Case> cases{
        {"bull bar 2 stored: 2 again, then 1", [] { Level::SetVehicleBullbar(Truck, 2); }, {{G::Bullbar, 2}, {G::Bullbar, 1}}, {0, 1100}},
        {"bull bar 2 stored: 1, then 2", [] { Level::SetVehicleBullbar(Truck, 2); }, {{G::Bullbar, 1}, {G::Bullbar, 2}}, {1100, 0}},
        {"exhaust 1, 2, grill 0, exhaust 3", [] {}, {{G::Exhaust, 1}, {G::Exhaust, 2}, {G::GrillLeds, 0}, {G::Exhaust, 3}}, {500, 700, 1000, 500}},
        {"exhaust 1, grill 0, exhaust 1 again", [] {}, {{G::Exhaust, 1}, {G::GrillLeds, 0}, {G::Exhaust, 1}}, {500, 800, 300}},
        {"stored exhaust taken off", [] { Level::SetVehicleExhaust(Truck, 1); }, {{G::Exhaust, 1}, {G::Exhaust, 1}}, {0, 0}},
        {"stored paint 2, paint 1 then 2", [] { Level::SetVehiclePaint(Truck, 2); }, {{G::Paint, 1}, {G::Paint, 2}}, {1500, 0}},
        {"a flag", [] {}, {{G::SmallFlags, 1}, {G::BigFlags, 0}}, {800, 2400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old engine is gone before the settings are replaced, and the new one starts on the
        // empty store, in the same order as the fixture's constructor.
        engine.reset();
        StoredSettings::UseInMemory();
        engine = std::make_unique<Engine>();
        c.stored();
        Build();
        EXPECT_EQ(menu->total_upgrades_cost, 0) << "a fresh load";
        for (size_t i = 0; i < c.presses.size(); ++i) {
            Press(c.presses[i].first, c.presses[i].second);
            // Checked after each press, because a wrong step could cancel out by the last one.
            EXPECT_EQ(menu->total_upgrades_cost, c.totals[i]) << "after press " << i;
        }
        // The label has to follow the number, including back down to "0 €".
        EXPECT_EQ(total->text, std::to_string(c.totals.back()) + " €");
    }
}

TEST_F(GarageTuningTest, AChoiceIsFittedOnTheModelAndPressingItAgainTakesItOff)
{
    Build();
    Press(G::Exhaust, 2);
    EXPECT_TRUE(Button(G::Exhaust, 2).active);
    EXPECT_TRUE(Button(G::Exhaust, 2).checkbox_on->ActiveSelf());
    ASSERT_TRUE(model->part_exhaust);
    EXPECT_EQ(model->part_exhaust->name, "exhaust_2");
    Press(G::Exhaust, 1);
    EXPECT_FALSE(Button(G::Exhaust, 2).active) << "one choice per group";
    EXPECT_FALSE(Button(G::Exhaust, 2).checkbox_on->ActiveSelf());
    EXPECT_EQ(model->part_exhaust->name, "exhaust_1");

    // Exhaust 1 is already on, so these three presses take it off, put it on and take it off
    // again.
    Press(G::Exhaust, 1);
    Press(G::Exhaust, 1);
    Press(G::Exhaust, 1);
    EXPECT_FALSE(model->part_exhaust) << "pressing the chosen part takes it off";
    // Taking a part off still counts as the last change in its group, with -1 in place of a part.
    // The purchase below then clears both fields to -1.
    EXPECT_EQ(menu->last_group, G::Exhaust);
    EXPECT_EQ(menu->last_part, -1);

    menu->ApplyUpgrades();
    // -1 is what gets stored for an exhaust that was taken off.
    EXPECT_EQ(Level::GetVehicleExhaust(Truck), -1);
    EXPECT_EQ(menu->last_group, -1);
    EXPECT_EQ(menu->last_part, -1);
}

TEST_F(GarageTuningTest, AFullSetBoughtIsStoredForTheModelsTruckAndShowsTheSameWhenReloaded)
{
    Level::SetMoney(20000);
    // Expenses start at 50 to show that the purchase adds to the month's sum and does not
    // overwrite it.
    Level::SetMonthlyReportCurrentExpenses(50);
    Build();
    // One part from each of the 14 groups. With the prices above they come to 15300, which leaves
    // 4700 of the 20000 and brings the expenses to 15350.
    const std::vector<std::pair<int, int>> choice{
        {G::Bullbar, 3},     {G::GrillLeds, 1}, {G::TopRollbar, 1}, {G::Antenna, 0},    {G::NamePlate, 0},
        {G::Beacon, 0},      {G::Exhaust, 2},   {G::FrontWheels, 2}, {G::RearWheels, 1}, {G::Paint, 3},
        {G::FrameCovers, 0}, {G::SmallFlags, 1}, {G::BigFlags, 0},  {G::Blowoff, 1}};
    int cost = 0;
    for (const auto& [group, part] : choice) {
        Press(group, part);
        cost += Button(group, part).price;
    }
    // The plate's press opened the keyboard. Its text must be entered before the totals are
    // compared, because the plate is charged only when the text differs from the stored one.
    Type("TRK 7");
    ASSERT_EQ(menu->total_upgrades_cost, cost);
    menu->ApplyUpgrades();

    EXPECT_EQ(Level::GetMoney(), 20000 - cost);
    EXPECT_EQ(Level::GetMonthlyReportCurrentExpenses(), 50 + cost);
    EXPECT_EQ(menu->total_upgrades_cost, 0);
    EXPECT_EQ(total->text, "0 €");
    EXPECT_EQ(Level::GetVehicleBullbar(Truck), 3);
    EXPECT_EQ(Level::GetVehicleGrillLeds(Truck), 1);
    EXPECT_EQ(Level::GetVehicleTopBar(Truck), 1);
    EXPECT_EQ(Level::GetVehicleAntenna(Truck), 0);
    EXPECT_EQ(Level::GetVehicleNameplate(Truck), "TRK 7");
    EXPECT_EQ(Level::GetVehicleBeacon(Truck), 0);
    EXPECT_EQ(Level::GetVehicleExhaust(Truck), 2);
    EXPECT_EQ(Level::GetVehicleWheelsF(Truck), 2);
    EXPECT_EQ(Level::GetVehicleWheelsR(Truck), 1);
    EXPECT_EQ(Level::GetVehiclePaint(Truck), 3);
    EXPECT_EQ(Level::GetVehicleFramecover(Truck), 0);
    EXPECT_EQ(Level::GetVehicleSmallFlags(Truck), 1);
    EXPECT_EQ(Level::GetVehicleBigFlags(Truck), 0);
    EXPECT_EQ(Level::GetVehicleBlowoff(Truck), 1);
    EXPECT_EQ(Level::GetVehicleExhaust(0), -1) << "another truck keeps its own";

    // Taken apart, then reloaded: the stored choice shows again and costs nothing.
    for (const auto& [group, part] : choice) Press(group, part);
    // The presses above removed the parts without buying, so the store still holds the full set
    // and loading it has to bring everything back.
    menu->ApplySavedVehicleTuning();
    EXPECT_EQ(menu->total_upgrades_cost, 0);
    for (const auto& [group, part] : choice) {
        // Looking at every button of the group also catches a second tick left beside the right
        // one.
        for (size_t k = 0; k < menu->Options(group).size(); ++k)
            EXPECT_EQ(Button(group, static_cast<int>(k)).active, static_cast<int>(k) == part) << group << " " << k;
    }
    // The text must come back as well as the tick, or the next purchase would have no plate text
    // to store.
    EXPECT_EQ(Button(G::NamePlate, 0).nameplatetext, "TRK 7");
    ASSERT_TRUE(model->part_bullbar);
    EXPECT_EQ(model->part_bullbar->name, "bullbar_3");
    ASSERT_TRUE(model->part_exhaust);
    EXPECT_EQ(model->part_exhaust->name, "exhaust_2");
    // For these parts it is enough that something is fitted; the bull bar and exhaust above also
    // have their names compared.
    EXPECT_TRUE(model->part_nameplate && model->part_antenna && model->part_beacon && model->part_framecover);
    EXPECT_TRUE(model->part_small_flag && model->part_big_flag);
}

TEST_F(GarageTuningTest, NothingChosenBuysForNothingAndStoresTheNoneValues)
{
    Level::SetMoney(0);
    Build();
    // The second press takes paint 2 off again and leaves the group without any choice.
    Press(G::Paint, 2);
    Press(G::Paint, 2); // paint and wheels left unchosen
    EXPECT_EQ(menu->total_upgrades_cost, 0);
    menu->ApplyUpgrades();
    EXPECT_EQ(Level::GetMoney(), 0);
    // Paint and wheels use 0 when nothing is chosen, unlike the -1 of the other parts. Entry 0 of
    // those groups is also the one priced at 0 in the table.
    EXPECT_EQ(Level::GetVehiclePaint(Truck), 0);
    EXPECT_EQ(Level::GetVehicleWheelsF(Truck), 0);
    EXPECT_EQ(Level::GetVehicleWheelsR(Truck), 0);
    EXPECT_EQ(Level::GetVehicleBullbar(Truck), -1);
    // A getter could return the none value for a missing key too, so only HasKey proves that the
    // purchase wrote it.
    EXPECT_TRUE(StoredSettings::Current().HasKey("vehiclebullbar1")) << "every group is stored";
    EXPECT_TRUE(StoredSettings::Current().HasKey("vehiclenameplate1"));
}

TEST_F(GarageTuningTest, MoneyEqualToTheTotalBuysAndOneEuroShortOpensTheNotEnoughMoneyPanel)
{
    for (const int short_by : {0, 1}) {
        SCOPED_TRACE(short_by);
        engine.reset();
        StoredSettings::UseInMemory();
        engine = std::make_unique<Engine>();
        // 700 is the price of exhaust 2, so the first pass has exactly enough and the second has
        // 699.
        Level::SetMoney(700 - short_by);
        Build();
        // The panel starts at 3, the upgrade panel, so that the change to 6 can be seen when the
        // money falls short.
        menu->currentPanel = 3;
        Press(G::Exhaust, 2);
        menu->ApplyUpgrades();
        if (short_by == 0) {
            EXPECT_EQ(Level::GetMoney(), 0);
            EXPECT_EQ(Level::GetVehicleExhaust(Truck), 2);
        } else {
            EXPECT_EQ(menu->currentPanel, 6);
            EXPECT_EQ(Level::GetMoney(), 699);
            // The money is checked before anything is written. A refused purchase leaves no key
            // behind, and the choice and its total stay for another try.
            EXPECT_FALSE(StoredSettings::Current().HasKey("vehicleexhaust1")) << "nothing stored";
            EXPECT_EQ(menu->total_upgrades_cost, 700) << "the basket is kept";
            EXPECT_TRUE(Button(G::Exhaust, 2).active);
        }
    }
}

TEST_F(GarageTuningTest, ThePlateCostsOnlyWhenItsTypedTextDiffersFromTheStoredOne)
{
    // The total is what the basket shows after typing, and kept is the text stored once the
    // purchase is made.
    struct Case {
        const char* name;
        std::string stored;
        std::string typed;
        bool enter;
        int total;
        std::string kept;
    };
    // The limit is ten characters, not ten bytes. Each of the twelve umlauts and sharp s takes two
    // bytes in UTF-8, so ten of them keep 20 of the 24 bytes. Cancelling drops the typed text,
    // costs nothing and leaves the stored plate empty.
    const std::vector<Case> cases{
        {"cancelled, nothing stored", "", "ABC", false, 0, ""},
        {"twelve letters", "", "ABCDEFGHIJKL", true, 450, "ABCDEFGHIJ"},
        {"twelve two-byte letters", "", "ÄÖÜßÄÖÜßÄÖÜß", true, 450, "ÄÖÜßÄÖÜßÄÖ"},
        {"the stored text again", "TRK 42", "TRK 42", true, 0, "TRK 42"},
        {"a new text", "TRK 42", "TRK 43", true, 450, "TRK 43"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.reset();
        StoredSettings::UseInMemory();
        engine = std::make_unique<Engine>();
        Level::SetMoney(1000);
        Level::SetVehicleNameplate(Truck, c.stored);
        Build();
        if (!c.stored.empty()) Press(G::NamePlate, 0); // takes the stored plate off first
        // This press puts the plate on and opens the keyboard. With a stored plate it is the
        // second one, because Build had already ticked the button.
        Press(G::NamePlate, 0);
        // The plate is on the model as soon as it is chosen, before any text is confirmed.
        ASSERT_TRUE(model->part_nameplate);
        Type(c.typed, c.enter);
        EXPECT_EQ(menu->total_upgrades_cost, c.total);
        // The purchase runs in every case, even at a total of 0, so the free cases also show that
        // buying leaves the money alone.
        menu->ApplyUpgrades();
        EXPECT_EQ(Level::GetVehicleNameplate(Truck), c.kept);
        EXPECT_EQ(Level::GetMoney(), 1000 - c.total);
    }
}

TEST_F(GarageTuningTest, AStoredPlateIsKeptWhenOnlyANewPaintIsBought)
{
    Level::SetMoney(5000);
    Level::SetVehicleNameplate(Truck, "TRK 42");
    Build();
    EXPECT_TRUE(Button(G::NamePlate, 0).active);
    // A purchase stores every group, not just the changed ones. The button must therefore hold the
    // loaded text, or buying paint alone would wipe the plate.
    EXPECT_EQ(Button(G::NamePlate, 0).nameplatetext, "TRK 42");
    Press(G::Paint, 3);
    menu->ApplyUpgrades();
    EXPECT_EQ(Level::GetVehiclePaint(Truck), 3);
    EXPECT_EQ(Level::GetVehicleNameplate(Truck), "TRK 42");
    // Only paint 3 is charged: 5000 - 2500 = 2500.
    EXPECT_EQ(Level::GetMoney(), 2500);
}

TEST_F(GarageTuningTest, AStoredIndexWithoutAButtonChoosesAndFitsNone)
{
    // There are four exhausts, with ids 0 to 3, so 9 lies past the end, while -5 lies below even
    // the none value -1. Neither may be used as an index.
    Level::SetVehicleExhaust(Truck, 9);
    Level::SetVehicleBullbar(Truck, -5);
    Build();
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(Button(G::Exhaust, k).active);
    EXPECT_FALSE(model->part_exhaust);
    EXPECT_FALSE(model->part_bullbar);
    EXPECT_EQ(menu->total_upgrades_cost, 0);
    // Ids 0 to 3 exist, so 4 is the first one outside. The next call does the same for the group,
    // where 13 is the last. The price of 100 must not reach the basket in either case.
    menu->SetTuning(G::Exhaust, 4, 100); // past the array: refused
    menu->SetTuning(14, 0, 100);
    EXPECT_EQ(menu->total_upgrades_cost, 0);
}

TEST_F(GarageTuningTest, TruncateCountsCharactersAndNeverCutsOneInHalf)
{
    EXPECT_EQ(PauseMenu::Truncate("", 10), "");
    EXPECT_EQ(PauseMenu::Truncate("TRK 42", 10), "TRK 42");
    EXPECT_EQ(PauseMenu::Truncate("ABCDEFGHIJ", 10), "ABCDEFGHIJ");
    EXPECT_EQ(PauseMenu::Truncate("ABCDEFGHIJK", 10), "ABCDEFGHIJ");
    EXPECT_EQ(PauseMenu::Truncate("ÄÖÜ", 2), "ÄÖ");
    // The euro sign takes three bytes in UTF-8, so two characters are four bytes here. A cut after
    // two bytes would split the sign and leave invalid text.
    EXPECT_EQ(PauseMenu::Truncate("a€b", 2), "a€");
    EXPECT_EQ(PauseMenu::Truncate("😀😀😀", 1), "😀");
}

TEST_F(GarageTuningTest, TuningListOpensOneListAndIdsOutsideTheGroupsOpenNone)
{
    Build();
    // 6 is the exhaust group; its list must be the only one open.
    menu->TuningList(6);
    for (int group = 0; group < PauseMenu::TuningGroupCount; ++group)
        EXPECT_EQ(menu->ListObject(group)->ActiveSelf(), group == 6) << group;
    // The first id past the groups and one below them. The exhaust list is still open when 14 is
    // tried, so this also shows that an unknown id closes what was open.
    for (const int id : {14, -1}) {
        menu->TuningList(id);
        for (int group = 0; group < PauseMenu::TuningGroupCount; ++group) EXPECT_FALSE(menu->ListObject(group)->ActiveSelf()) << id;
    }
}

TEST_F(GarageTuningTest, TheFlagButtonsAreClonedUnderTheirContainersAtTheirHeights)
{
    SceneObject& small = SceneObject::Create("small");
    SceneObject& big = SceneObject::Create("big");
    SceneObject& flag = SceneObject::Create("flag_part");
    // The template is inactive, so the clones have to be switched on, which is checked below.
    flag.SetActive(false);
    // Odd values that show what a clone takes over: x becomes 0 and y is worked out from the
    // index, while z keeps the template's 3.
    flag.transform().SetLocalPosition({40, 7, 3});
    SceneObject& picture = SceneObject::Create("Picture");
    picture.transform().SetParent(&flag.transform());
    SceneObject& price = SceneObject::Create("Price");
    price.transform().SetParent(&flag.transform());
    auto& button = flag.AddComponent<TuningPartFlag>();
    // The picture and label are children of the template, so each clone must end up with its own
    // copies for the price and texture checks below to hold.
    button.flag_texture = &picture.AddComponent<ui::Picture>();
    button.price_val = &price.AddComponent<ui::Label>();

    PauseMenu& menu = SceneObject::Create("PauseMenu").AddComponent<PauseMenu>();
    // The containers and the template have to be set before PopulateFlagButtons, which clones from
    // one into the others.
    menu.container_small_flags = &small;
    menu.container_big_flags = &big;
    menu.flag_part = &flag;
    menu.PopulateFlagButtons();

    ASSERT_EQ(menu.small_flags.size(), 29u);
    ASSERT_EQ(menu.big_flags.size(), 29u);
    for (int k = 0; k < 29; ++k) {
        // Both sizes go through the same checks and differ only in container, group id and price.
        for (const auto& [flags, container, group, cost] : {std::tuple{&menu.small_flags, &small, 11, 800},
                                                           std::tuple{&menu.big_flags, &big, 12, 1600}}) {
            const TuningPartFlag* clone = (*flags)[k].Get();
            ASSERT_NE(clone, nullptr);
            const SceneObject& object = clone->Owner();
            // Names count from 1 while part ids count from 0.
            EXPECT_EQ(object.name, "part_" + std::to_string(k + 1));
            EXPECT_EQ(object.transform().Parent(), &container->transform());
            // The first flag sits at 115 and each further one 95 lower: index 1 is at 20 and index
            // 2 at -75.
            EXPECT_EQ(object.transform().LocalPosition(), Vector3(0, 115.0f - 95.0f * k, 3));
            EXPECT_TRUE(object.ActiveSelf());
            EXPECT_EQ(clone->group_id, group);
            EXPECT_EQ(clone->part_id, k);
            EXPECT_EQ(clone->price, cost);
            EXPECT_EQ(clone->price_val->text, std::to_string(cost) + " €");
            ASSERT_NE(clone->flag_texture->texture, nullptr);
            // The texture's name is the path it was loaded from, so this proves that flag k shows
            // its own picture.
            EXPECT_EQ(clone->flag_texture->texture->name, VehicleFlags::PicturePath(k));
        }
    }
    // The last flag worked out by hand: 115 - 95 * 28 = -2545.
    EXPECT_EQ(menu.small_flags[28]->Owner().transform().LocalPosition().y, -2545.0f);
}

TEST_F(GarageTuningTest, AnOptionButtonShowsItsPriceAndAPaintButtonItsColour)
{
    Build();
    SceneObject& object = SceneObject::Create("paint");
    // The object stays inactive until all fields are set, because the button fills in its label
    // and swatch when it is switched on.
    object.SetActive(false);
    SceneObject& priceObject = SceneObject::Create("Price");
    priceObject.transform().SetParent(&object.transform());
    SceneObject& swatchObject = SceneObject::Create("Swatch");
    swatchObject.transform().SetParent(&object.transform());
    auto& option = object.AddComponent<TuningPart>();
    option.part_id = 3;
    option.price = 2500;
    option.price_val = &priceObject.AddComponent<ui::Label>();
    auto& swatch = swatchObject.AddComponent<ui::Sprite>();
    // The half alpha is there to show that only the colour is replaced and the swatch's
    // transparency stays.
    swatch.color = {1, 1, 1, 0.5f};
    option.paint_texture = &swatch;
    object.SetActive(true);
    EXPECT_EQ(option.price_val->text, "2500 €");
    EXPECT_EQ(swatch.color, VehiclePaints::GetColorByID(3).WithAlpha(0.5f));
    // Nobody assigned this field; the button found the menu in the scene by itself.
    EXPECT_EQ(option.pause_menu.Get(), menu);
}

TEST(UISliderTextureColorsTest, TheRampBlendsNeighbouringColoursByTheValue)
{
    // Three colours split the range into two equal parts, with red at 0, yellow at 0.5 and green
    // at 1.
    const std::vector<Color> ramp{Color::red, Color::yellow, Color::green};
    EXPECT_EQ(UISliderTextureColors::RampColor(ramp, 0), Color::red);
    EXPECT_EQ(UISliderTextureColors::RampColor(ramp, 1), Color::green);
    EXPECT_EQ(UISliderTextureColors::RampColor(ramp, 0.5f), Color::yellow);
    // 0.25 is halfway between red and yellow. Both have full red, so r stays 1, and green reaches
    // half of yellow's own value, which is read from the constant instead of being assumed to be
    // 1.
    const Color quarter = UISliderTextureColors::RampColor(ramp, 0.25f);
    EXPECT_FLOAT_EQ(quarter.r, 1);
    EXPECT_FLOAT_EQ(quarter.g, 0.5f * Color::yellow.g);
    // Values outside 0 to 1 take the colour at the nearer end.
    EXPECT_EQ(UISliderTextureColors::RampColor(ramp, -0.3f), Color::red);
    EXPECT_EQ(UISliderTextureColors::RampColor(ramp, 1.7f), Color::green);
    // With a single colour there is no neighbour to blend with, so any value has to return it.
    EXPECT_EQ(UISliderTextureColors::RampColor({Color::blue}, 0.6f), Color::blue) << "one colour";
}

TEST(UISliderTextureColorsTest, TheWidgetTakesTheColourOfTheBarAndKeepsItsAlpha)
{
    Engine engine;
    SceneObject& object = SceneObject::Create("bar");
    auto& bar = object.AddComponent<ui::ProgressBar>();
    auto& tinted = SceneObject::Create("tinted").AddComponent<ui::Sprite>();
    // A grey that is neither end of the ramp, so the colour must really be written, and an alpha
    // of 0.4 that has to survive it.
    tinted.color = {0.2f, 0.2f, 0.2f, 0.4f};
    // Only the sprite is assigned. The bar is not, so the component has to find it on its own
    // object.
    auto& ramp = object.AddComponent<UISliderTextureColors>();
    ramp.sprite = &tinted;
    bar.value = 1;
    // The colour follows the bar during a frame, not at the moment the value is set, so each
    // change needs a RunFrame before the check.
    engine.RunFrame();
    // No colours were given, so these checks rely on the component's default ramp, which ends in
    // green at 1 and starts with red at 0.
    EXPECT_EQ(tinted.color, Color(0, 1, 0, 0.4f));
    bar.value = 0;
    engine.RunFrame();
    EXPECT_EQ(tinted.color, Color(1, 0, 0, 0.4f));
}

} // namespace
