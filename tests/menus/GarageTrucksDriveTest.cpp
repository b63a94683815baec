// The garage's truck-change panel on a drive of the game's own content, headless: stepping
// through the fleet on the garage model, the sales data and odometer, buying and selecting, the
// way back to the driven truck, the tester's truck keys, and a player's purchase by touch.
#include "tests/career/DriveLoopFixture.h"

#include "career/GameplayData.h"
#include "menus/PauseMenu.h"
#include "menus/ShowroomVehicle.h"
#include "platform/engine/Log.h"
#include "platform/resources/Resources.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localisation.h"
#include "platform/ui/NumberFormat.h"
#include "truck/Vehicle.h"
#include "truck/VehicleController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

namespace {

// Adds a way into the truck-change panel to the drive fixture, with helpers that read the model
// and buttons on show. Most checks call the PauseMenu methods directly; the bracket keys and the
// player's purchase go through simulated input.
class GarageTrucksDriveTest : public DriveLoopTest {
protected:
    // A standing drive with no traffic, paused on the truck-change panel.
    PauseMenu& StartOnTruckPanel()
    {
        MainGameplay& main = StartStandingDrive();
        // The garage model and its scene arrive only after the drive has begun, so they are waited
        // for before the pause.
        EXPECT_TRUE(RunUntil(1, [&main] { return main.showroom_vehicle && Scenes::Find("Showroom"); }));
        main.Pause(true);
        RunFrame();
        EXPECT_TRUE(main.pause_menu);
        main.pause_menu->SetPanel(2);
        return *main.pause_menu;
    }

    // Reads the model through main at the time of the call, because a step destroys the old model
    // and makes another. A reference taken before ChangeTruck must not be used after it.
    static ShowroomVehicle& Model(const PauseMenu& menu)
    {
        EXPECT_TRUE(menu.main->showroom_vehicle);
        return *menu.main->showroom_vehicle;
    }

    // Steps the garage forward from the truck on show until it shows the given truck.
    static void StepTo(PauseMenu& menu, int truck)
    {
        // One full round is enough to reach a truck of the fleet, so an id outside it ends the
        // loop and fails the assertion.
        for (int i = 0; i < Level::total_trucks && menu.currVehicle != truck; ++i) menu.ChangeTruck(true);
        ASSERT_EQ(menu.currVehicle, truck);
    }

    // The object must exist and be active along with its parents, so a button on a hidden panel
    // does not count as shown.
    static bool Shows(const Ref<SceneObject>& object) { return object && object->ActiveInHierarchy(); }

    // Trucks that are switched off are left out, so a count of 1 after a change means that the old
    // truck is no longer on the road.
    static size_t ActiveTrucks()
    {
        size_t count = 0;
        for (const Vehicle* truck : SceneObject::FindAll<Vehicle>())
            if (truck->Owner().ActiveInHierarchy()) ++count;
        return count;
    }
};

TEST_F(GarageTrucksDriveTest, SteppingWrapsAroundTheFleetBothWays)
{
    PauseMenu& menu = StartOnTruckPanel();
    struct Case {
        int from;
        bool next;
        int shown;
    };
    // The ids run from 0 to 40, so a step on from 40 gives 0 and a step back from 0 gives 40.
    for (const Case c : {Case{40, true, 0}, Case{0, false, 40}, Case{5, true, 6}, Case{5, false, 4}}) {
        SCOPED_TRACE(std::to_string(c.from) + (c.next ? " next" : " previous"));
        // Moves only the number and not the model, so the step has to start from currVehicle.
        menu.currVehicle = c.from;
        menu.ChangeTruck(c.next);
        EXPECT_EQ(menu.currVehicle, c.shown);
        EXPECT_EQ(Model(menu).id, c.shown);
    }
}

TEST_F(GarageTrucksDriveTest, AStepShowsTheNewTemplateAloneAtTheGarageSpotAndNamesIt)
{
    PauseMenu& menu = StartOnTruckPanel();
    MainGameplay& main = *menu.main;
    struct Case {
        int truck;
        const char* debugName;
    };
    for (const Case c : {Case{7, "TRUCK07"}, Case{12, "TRUCK12"}}) {
        SCOPED_TRACE(c.truck);
        // The Ref is held across the step, and it tests false once its object has been destroyed.
        const Ref<ShowroomVehicle> old = main.showroom_vehicle;
        // One below the wanted truck, so that a single step forward lands on it: 6 leads to 7.
        menu.currVehicle = c.truck - 1;
        menu.ChangeTruck(true);
        EXPECT_FALSE(old) << "the old model is gone at once";
        ShowroomVehicle& model = Model(menu);
        EXPECT_EQ(model.id, c.truck);
        // The object's name carries the plain number, as in "truck7 (Showroom)", while the debug
        // label pads it to TRUCK07.
        EXPECT_EQ(model.Owner().name, "truck" + std::to_string(c.truck) + " (Showroom)");
        ASSERT_NE(model.Owner().GetScene(), nullptr);
        EXPECT_EQ(model.Owner().GetScene()->Name(), "Showroom");
        EXPECT_LT((model.transform().Position() - main.SpawnGarage->transform().Position()).Magnitude(), 0.001f);
        EXPECT_EQ(model.main.Get(), &main);
        EXPECT_EQ(main.debugNameText->text, c.debugName);
    }
    // Two steps were made, and neither the first model nor the one in between may be left.
    EXPECT_EQ(SceneObject::FindAll<ShowroomVehicle>().size(), 1u);
}

// The tester's keys step the garage while the drive's scene is the active one.
TEST_F(GarageTrucksDriveTest, BothWaysOfMakingAModelPutItInTheShowroomWhateverSceneIsActive)
{
    PauseMenu& menu = StartOnTruckPanel();
    Scene* gameplay = Scenes::Find("Gameplay");
    ASSERT_NE(gameplay, nullptr);
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "back to the driven truck" : "a step");
        // Set again before each way of making a model, so one that merely landed in the active
        // scene would be found in Gameplay and fail.
        Scenes::SetActive(*gameplay);
        if (back) menu.ReturnToSelectedTruck();
        else menu.ChangeTruck(true);
        ASSERT_NE(Model(menu).Owner().GetScene(), nullptr);
        EXPECT_EQ(Model(menu).Owner().GetScene()->Name(), "Showroom");
    }
}

TEST_F(GarageTrucksDriveTest, TheHalosStandOnTheModelsHaloPlaces)
{
    PauseMenu& menu = StartOnTruckPanel();
    // A step comes first, so the halos are checked against a newly made model and must have been
    // moved to it.
    menu.ChangeTruck(true);
    const ShowroomVehicle& model = Model(menu);
    const std::pair<const Ref<SceneObject>*, const Ref<SceneObject>*> pairs[] = {
        {&menu.light_halo_fl, &model.light_halo_fl}, {&menu.light_halo_fr, &model.light_halo_fr},
        {&menu.light_halo_rl, &model.light_halo_rl}, {&menu.light_halo_rr, &model.light_halo_rr}};
    for (const auto& [halo, place] : pairs) {
        ASSERT_TRUE(*halo && *place);
        EXPECT_LT(((*halo)->transform().Position() - (*place)->transform().Position()).Magnitude(), 0.001f)
            << (*halo)->name;
    }
}

TEST_F(GarageTrucksDriveTest, TheOdometerReadsFiveTimesTheStoredDistanceOrNew)
{
    PauseMenu& menu = StartOnTruckPanel();
    StepTo(menu, 3);
    struct Case {
        float stored;
        const char* shown;
    };
    // The stored 12.34 times five is 61.7 and reads 62, and 0.5 gives 2.5 and reads 3, so a half
    // rounds up. For 0.01 the result is 0.05, which reads "0 KM" and not "NEW": only a stored zero
    // counts as new.
    for (const Case c : {Case{0, "NEW"}, Case{12.34f, "62 KM"}, Case{0.5f, "3 KM"}, Case{0.01f, "0 KM"}}) {
        SCOPED_TRACE(c.stored);
        Level::SetTruckDistance(3, c.stored);
        // The labels are filled by this call, so it has to follow the write to the store.
        menu.ChangeInfo();
        EXPECT_EQ(menu.truckDistanceDealerValue->text, c.shown);
        EXPECT_EQ(menu.truckDistanceValue->text, c.shown);
    }
}

TEST_F(GarageTrucksDriveTest, TheSalesDataReadInThePlayersCulture)
{
    Level::SetMoney(1234567);
    PauseMenu& menu = StartOnTruckPanel();
    ShowroomVehicle& model = Model(menu);
    // Written straight onto the model on show, so the expected texts do not depend on the truck
    // table.
    model.truck_price = 85000;
    model.truck_hp = 440;
    model.truck_torque = 2000;
    model.truck_weight = 7750;
    model.truck_chassis = "6x4";
    model.truck_fueltank = 650;
    struct Case {
        const char* language;
        const char* price;
        const char* money;
    };
    // Only the price and the money follow the language's grouping. The torque of 2000 and the
    // weight of 7750 stay ungrouped in both rows.
    for (const Case c : {Case{"English", "85,000 €", "1,234,567 €"}, Case{"German", "85.000 €", "1.234.567 €"}}) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(ui::Localisation::Current().SetLanguage(c.language));
        menu.ChangeInfo();
        EXPECT_EQ(menu.truck_price->text, c.price);
        EXPECT_EQ(menu.current_money->text, c.money);
        EXPECT_EQ(menu.truck_hp->text, "440 HP");
        EXPECT_EQ(menu.truck_torque->text, "2000 NM");
        EXPECT_EQ(menu.truck_weight->text, "7750 KG");
        EXPECT_EQ(menu.truck_chassis->text, "6x4");
        EXPECT_EQ(menu.truck_fueltank->text, "650 l");
    }
}

TEST_F(GarageTrucksDriveTest, OwnedTrucksOfferSelectAndOthersTheBuyButton)
{
    PauseMenu& menu = StartOnTruckPanel();
    ASSERT_EQ(Level::GetVehicle(), 0);
    struct Case {
        const char* what;
        int truck;
        int ownedKey;
        bool select;
    };
    // Truck 0 is the one being driven, so it offers the select button although its stored key is
    // 0.
    for (const Case c : {Case{"owned", 4, 1, true}, Case{"not owned", 5, 0, false}, Case{"driven, key 0", 0, 0, true}}) {
        SCOPED_TRACE(c.what);
        Level::SetPurchasedVehicle(c.truck, c.ownedKey);
        // Stepping only goes forward, so the way from truck 5 to truck 0 leads past 40 and wraps.
        // The ownership is written first, because the step is what chooses the button.
        StepTo(menu, c.truck);
        EXPECT_EQ(Shows(menu.btn_select), c.select);
        EXPECT_EQ(Shows(menu.btn_purchase), !c.select);
    }
    EXPECT_EQ(Level::GetPurchasedVehicle(0), 0) << "the store is not changed";
}

TEST_F(GarageTrucksDriveTest, BuyingChargesThePriceOnceAndTooLittleMoneyOpensGetMoney)
{
    PauseMenu& menu = StartOnTruckPanel();
    StepTo(menu, 6);
    const int price = Model(menu).truck_price;
    ASSERT_GT(price, 0);
    // Not zero, so the check can tell a price added to the expenses from one that replaced them.
    Level::SetMonthlyReportCurrentExpenses(1000);

    // One short of the price, the largest sum that must still be refused. Money, ownership,
    // expenses and the model all have to stay as they were.
    Level::SetMoney(price - 1);
    menu.PurchaseTruck();
    EXPECT_EQ(menu.currentPanel, 4) << "get money";
    EXPECT_EQ(Level::GetMoney(), price - 1);
    EXPECT_EQ(Level::GetPurchasedVehicle(6), 0);
    EXPECT_EQ(Level::GetMonthlyReportCurrentExpenses(), 1000);
    EXPECT_EQ(Model(menu).id, 6);

    // The refused purchase moved on to the get-money panel, so the truck panel is opened again
    // before the next try.
    menu.SetPanel(2);
    // Exactly the price is enough and leaves nothing.
    Level::SetMoney(price);
    menu.PurchaseTruck();
    EXPECT_EQ(Level::GetMoney(), 0);
    EXPECT_EQ(Level::GetPurchasedVehicle(6), 1);
    EXPECT_EQ(Level::GetMonthlyReportCurrentExpenses(), 1000 + price);
    EXPECT_TRUE(Shows(menu.btn_select));
    EXPECT_FALSE(Shows(menu.btn_purchase));

    // The purchase emptied the account, so it is filled again to make a second charge visible.
    Level::SetMoney(price);
    menu.PurchaseTruck();
    EXPECT_EQ(Level::GetMoney(), price) << "an owned truck costs nothing";
    EXPECT_EQ(Level::GetMonthlyReportCurrentExpenses(), 1000 + price);
}

TEST_F(GarageTrucksDriveTest, SelectingPutsTheTruckOnShowOnTheRoadWhereTheOldOneStood)
{
    PauseMenu& menu = StartOnTruckPanel();
    MainGameplay& main = *menu.main;
    // A copy of the position, taken before the vehicle that stands there is exchanged.
    const Vector3 stood = main.tempVehicle->transform().Position();
    Level::SetPurchasedVehicle(5, 1);
    StepTo(menu, 5);
    menu.SelectTruck();
    RunFrame();
    EXPECT_EQ(Level::GetVehicle(), 5);
    EXPECT_EQ(main.driven_truck_id, 5);
    EXPECT_EQ(ActiveTrucks(), 1u);
    EXPECT_LT((main.tempVehicle->transform().Position() - stood).Magnitude(), 0.5f);
}

TEST_F(GarageTrucksDriveTest, StepsShowEachTrucksStoredTuningAndHoldOneGarageTemplate)
{
    Level::SetVehicleExhaust(9, 2);
    PauseMenu& menu = StartOnTruckPanel();
    StepTo(menu, 9);
    ASSERT_TRUE(Model(menu).part_exhaust);
    EXPECT_EQ(Model(menu).part_exhaust->name, "exhaust_2");
    // Tuning that comes from the store is shown but adds nothing to the basket.
    EXPECT_EQ(menu.total_upgrades_cost, 0);

    const size_t cachedAtNine = Resources::CachedCount();
    // As many steps as there are trucks end on truck 9 again. Templates still held from the way
    // round would raise the cached count above the one noted before.
    for (int i = 0; i < Level::total_trucks; ++i) menu.ChangeTruck(true);
    ASSERT_EQ(menu.currVehicle, 9);
    EXPECT_EQ(Resources::CachedCount(), cachedAtNine) << "the other 40 templates were let go";
}

TEST_F(GarageTrucksDriveTest, BackBringsTheDrivenTruckWithItsTuningAndAnEmptyBasket)
{
    // Stored for the driven truck, so "exhaust_1" on the model afterwards shows that its tuning
    // was read back.
    Level::SetVehicleExhaust(0, 1);
    PauseMenu& menu = StartOnTruckPanel();
    StepTo(menu, 9);
    menu.SetTuning(6, 3, 500); // a choice tried on truck 9, never bought
    // One call has to drop the tried part, replace the model of truck 9 and put the driven truck's
    // number back.
    menu.Back();
    ShowroomVehicle& model = Model(menu);
    EXPECT_EQ(model.id, 0);
    EXPECT_EQ(menu.currVehicle, 0);
    ASSERT_TRUE(model.part_exhaust);
    EXPECT_EQ(model.part_exhaust->name, "exhaust_1");
    EXPECT_EQ(menu.total_upgrades_cost, 0);
    EXPECT_EQ(model.Owner().GetScene()->Name(), "Showroom");
}

TEST_F(GarageTrucksDriveTest, AStoredTruckOutsideTheFleetKeepsTheModelAndSaysSo)
{
    PauseMenu& menu = StartOnTruckPanel();
    menu.ChangeTruck(true);
    // Kept as a pointer to compare identity: the same object must still be on show, not a new one
    // of the same truck.
    const ShowroomVehicle* model = &Model(menu);
    // The ids end at 40, so there is no template for 77, and the number must turn up in the log.
    Level::SetVehicle(77);
    ScopedLogCapture log;
    menu.ReturnToSelectedTruck();
    EXPECT_EQ(menu.main->showroom_vehicle.Get(), model);
    EXPECT_TRUE(log.Contains("77"));
}

TEST_F(GarageTrucksDriveTest, TheTestersBracketKeysDriveTheNextAndPreviousTruck)
{
    for (const bool testKeys : {true, false}) {
        SCOPED_TRACE(testKeys);
        MainGameplay& main = StartStandingDrive();
        ASSERT_TRUE(RunUntil(1, [&main] { return main.showroom_vehicle; }));
        // The switch sits on the drive's settings object, so it is turned off again before the row
        // ends.
        main.gameplayData->testModeKeys = testKeys;
        In(0).Press("]");
        In(0.05).Release("]");
        RunFor(0.2f);
        EXPECT_EQ(Level::GetVehicle(), testKeys ? 1 : 0);
        EXPECT_EQ(main.driven_truck_id, testKeys ? 1 : 0);
        In(0).Press("[");
        In(0.05).Release("[");
        RunFor(0.2f);
        In(0).Press("[");
        In(0.05).Release("[");
        RunFor(0.2f);
        // The first press back goes from 1 to 0 and the second wraps to 40. With the switch off
        // the truck stays at 0 throughout.
        EXPECT_EQ(Level::GetVehicle(), testKeys ? 40 : 0);
        EXPECT_EQ(main.driven_truck_id, testKeys ? 40 : 0);
        EXPECT_EQ(ActiveTrucks(), 1u);
        main.gameplayData->testModeKeys = false;
        // Truck 40 was stored by the first row; without a fresh store the second drive would not
        // begin at truck 0.
        FreshStore();
    }
}

// A player pauses, opens the truck change, steps to truck 2, reads it, buys it, drives it and
// leaves the garage with it on the model.
TEST_F(GarageTrucksDriveTest, APlayerBuysTruckTwoByTouchAndDrivesOff)
{
    nlohmann::json table;
    std::ifstream(std::string(GAME_CONTENT_DIR) + "/data/trucks.json") >> table;
    // Taken by position, with the id checked next, so the expected price and data come from the
    // content and not from numbers written here.
    const nlohmann::json& row = table.at("trucks").at(2);
    ASSERT_EQ(row.at("id"), 2);
    const int price = row.at("price");
    Level::SetMoney(price + 500);

    MainGameplay& main = StartStandingDrive();
    ASSERT_TRUE(RunUntil(1, [&main] { return main.showroom_vehicle && Scenes::Find("Showroom"); }));
    PauseMenu& menu = *main.pause_menu;
    const SceneObject& panel = *menu.panel_changetruck;
    // Finds a child by its path, so a button that was renamed or moved fails with that path in the
    // message.
    const auto child = [](const SceneObject& parent, const char* path) -> const SceneObject& {
        const Transform* found = parent.transform().Find(path);
        EXPECT_NE(found, nullptr) << path;
        return found->Owner();
    };

    TapOn(child(*SceneObject::Find("HUD"), "Panel_Right/btn_pause"));
    ASSERT_TRUE(MainGameplay::paused);
    TapOn(child(*menu.panel_mainpause, "btn_change_truck"));
    ASSERT_TRUE(panel.ActiveInHierarchy());
    // The drive starts with truck 0, so two taps lead to truck 2.
    TapOn(child(panel, "btn_next"));
    TapOn(child(panel, "btn_next"));
    ASSERT_EQ(Model(menu).id, 2);
    EXPECT_EQ(menu.truck_price->text, ui::NumberFormat::Grouped(price) + " €");
    EXPECT_EQ(menu.truck_hp->text, std::to_string(row.at("power").get<int>()) + " HP");
    EXPECT_EQ(menu.truck_torque->text, std::to_string(row.at("torque").get<int>()) + " NM");
    EXPECT_EQ(menu.truck_weight->text, std::to_string(row.at("mass").get<int>()) + " KG");
    EXPECT_EQ(menu.truck_chassis->text, row.at("chassis").get<std::string>());
    EXPECT_EQ(menu.truck_fueltank->text, std::to_string(row.at("fuel_tank").get<int>()) + " l");
    EXPECT_EQ(menu.truckDistanceDealerValue->text, "NEW");

    TapOn(*menu.btn_purchase);
    EXPECT_EQ(Level::GetMoney(), 500);
    // Reads the stored key by its name, so renaming the key would fail here even if Level's own
    // methods still agreed with each other.
    EXPECT_EQ(StoredSettings::Current().GetInt("vehiclepurchased2", 0), 1);
    TapOn(*menu.btn_select);
    EXPECT_EQ(StoredSettings::Current().GetInt("vehicle", 0), 2);
    EXPECT_EQ(main.driven_truck_id, 2);
    EXPECT_EQ(ActiveTrucks(), 1u);

    // Back returns to the selected truck, which is now truck 2, so the model must not fall back to
    // truck 0.
    TapOn(child(panel, "btn_back"));
    EXPECT_EQ(Model(menu).id, 2);
    EXPECT_TRUE(menu.panel_mainpause->ActiveInHierarchy());
    TapOn(child(*SceneObject::Find("HUD"), "Panel_Pause/btn_resume"));
    ASSERT_FALSE(MainGameplay::paused);

    // Runs before the starting point is taken, so that movement from putting the truck on the road
    // is not counted as driving.
    RunFor(0.5f);
    const Vector3 start = main.vehicle->transform().Position();
    In(0).Press("w");
    RunFor(2);
    In(0).Release("w");
    EXPECT_GT((main.vehicle->transform().Position() - start).Magnitude(), 1) << "truck 2 drives off";
}

} // namespace
