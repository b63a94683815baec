// Fuel, service and rest points, the speed-camera fine, the police stop and the weather, on a drive
// of the game's own content.
#include "tests/career/DriveLoopFixture.h"

#include "career/FlyPanel.h"
#include "platform/audio/AudioSource.h"
#include "platform/sky/SkyController.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Label.h"
#include "truck/Vehicle.h"
#include "truck/VehicleController.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Main = MainGameplay;

// The null test comes first, so an unset reference reads as not shown instead of being
// dereferenced. Both the panel's own flag and its object's switch have to be on.
bool Shown(const Ref<FlyPanel>& panel) { return panel && panel->active && panel->Owner().ActiveSelf(); }

// The tests call the game's point, payment and weather methods directly and use RunFor only to let
// timed waits and slides pass. No truck has to be driven into a zone.
class ServicePointsTest : public DriveLoopTest {
protected:
    // A drive whose engine has started and stopped again, so the points go straight to their offers.
    MainGameplay& StoppedDrive()
    {
        MainGameplay& main = StartDrive();
        // The engine gets a second to start before it is stopped, and the extra frame after the
        // stop lets the drive take in the new state.
        RunFor(1);
        main.StartStopEngine(false);
        RunFrame();
        return main;
    }
};

TEST_F(ServicePointsTest, TheOffersPriceTheMissingFuelAndTheDamage)
{
    MainGameplay& main = StoppedDrive();
    Vehicle& truck = *main.vehicle;
    // A fixed tank size keeps the expected prices independent of the truck's own data.
    truck.fuel_tank_capacity = 1400;
    struct FuelCase {
        const char* name;
        float fuelLeft;
        int cost;
        const char* litres;
    };
    // Fuel costs 1.7 € a litre, and both the price and the litres are cut to whole numbers: 1400 -
    // 1300.1 = 99.9 L gives 169.83, booked as 169, and a label of 99 L. A tank holding more than
    // its capacity must give zero, not a negative price.
    const FuelCase fuel[] = {{"99.9 L missing", 1300.1f, 169, "99 L"},
                             {"a full tank", 1400, 0, "0 L"},
                             {"more than the tank holds", 1500, 0, "0 L"},
                             {"an empty tank", 0, 2380, "1400 L"}};
    for (const FuelCase& c : fuel) {
        SCOPED_TRACE(c.name);
        truck.current_fuel_left = c.fuelLeft;
        // The engine is already off, so each call opens the offer at once, and calling it again
        // with the panel open has to refresh the price and the labels.
        main.PointFuel();
        EXPECT_EQ(main.refill_cost, c.cost);
        EXPECT_EQ(main.val_refill_cost->text, std::to_string(c.cost) + " €");
        EXPECT_EQ(main.fuel_needed->text, c.litres);
        EXPECT_TRUE(Shown(main.Panel_Fuel_1));
        EXPECT_FALSE(Shown(main.Panel_Fuel_0));
        EXPECT_FALSE(main.Panel_Dashboard->Owner().ActiveSelf()) << "the offer closes the driving controls";
    }
    // Each point of damage costs 25 €, so 7 points come to 175 and an undamaged truck still gets
    // an offer, priced at 0.
    for (const auto& [damage, cost] : {std::pair{0, 0}, std::pair{7, 175}, std::pair{100, 2500}}) {
        SCOPED_TRACE("damage " + std::to_string(damage));
        truck.damage = damage;
        main.PointService();
        EXPECT_EQ(main.repair_cost, cost);
        EXPECT_EQ(main.val_repair_cost->text, std::to_string(cost) + " €");
        EXPECT_TRUE(Shown(main.Panel_Service_1));
    }
    main.PointSleep();
    EXPECT_TRUE(Shown(main.Panel_Sleep_1));
}

TEST_F(ServicePointsTest, PayingTakesThePriceOnceOrShowsTheGetMoneyPanel)
{
    MainGameplay& main = StoppedDrive();
    Vehicle& truck = *main.vehicle;
    // Pointers to members let one loop run both services: offer sets the price, pay books it, and
    // wait is the flag that a successful payment raises.
    struct Case {
        const char* name;
        void (Main::*offer)();
        void (Main::*pay)();
        bool Main::*wait;
        int price;
        int money;
        bool pays;
    };
    // Refuel 1000 L: 1700 €; repair 40 points: 1000 €.
    const Case cases[] = {{"refuel, money equal to the price", &Main::PointFuel, &Main::Refill, &Main::refilling, 1700, 1700, true},
                          {"refuel, a euro short", &Main::PointFuel, &Main::Refill, &Main::refilling, 1700, 1699, false},
                          {"refuel a full tank with no money", &Main::PointFuel, &Main::Refill, &Main::refilling, 0, 0, true},
                          {"repair, money equal to the price", &Main::PointService, &Main::Repair, &Main::repairing, 1000, 1000, true},
                          {"repair, a euro short", &Main::PointService, &Main::Repair, &Main::repairing, 1000, 999, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main.HidePoints();
        RunFor(0.5f); // the last case's panels slide away
        // Both flags start lowered, so the one read after paying can only have been raised by this
        // case's payment.
        main.refilling = main.repairing = false;
        truck.fuel_tank_capacity = 1400;
        // A price of 0 marks the full-tank case. Otherwise 400 L of 1400 leaves 1000 L to buy,
        // which is the 1700 € in the table; the 40 damage points at 25 € make the 1000 €.
        truck.current_fuel_left = c.price == 0 ? 1400.0f : 400.0f;
        truck.damage = 40;
        Level::SetMoney(c.money);
        // Starting from 50 instead of 0 shows that a payment adds to the month's expenses and does
        // not overwrite them.
        Level::SetMonthlyReportCurrentExpenses(50);
        // Both sounds are silenced first, so a playing one afterwards proves that this payment
        // started it.
        main.fuel_refill_audio->Stop();
        main.repair_audio->Stop();
        (main.*c.offer)();
        const bool refuel = c.pay == &Main::Refill;
        // A wrong price would make every later balance check misleading, so the test ends here on
        // a mismatch.
        ASSERT_EQ(refuel ? main.refill_cost : main.repair_cost, c.price);
        main.HidePoints(); // as the button's role does first
        (main.*c.pay)();
        EXPECT_EQ(main.*c.wait, c.pays);
        EXPECT_EQ(Shown(main.Panel_GetMoney), !c.pays);
        // Having exactly the price is enough and leaves 0, while one euro less must leave both the
        // balance and the expenses as they were.
        EXPECT_EQ(Level::GetMoney(), c.pays ? c.money - c.price : c.money);
        EXPECT_EQ(Level::GetMonthlyReportCurrentExpenses(), c.pays ? 50 + c.price : 50);
        const AudioSource& sound = refuel ? *main.fuel_refill_audio : *main.repair_audio;
        EXPECT_EQ(sound.IsPlaying(), c.pays);
        EXPECT_EQ(Shown(refuel ? main.Panel_Fuel_Wait : main.Panel_Service_Wait), c.pays);
        if (refuel) {
            // No frame has run since the payment, so the tank is filled and the damage cleared at
            // once; the wait that follows only holds the player.
            EXPECT_EQ(truck.current_fuel_left, c.pays ? 1400.0f : 400.0f);
        }
        EXPECT_EQ(truck.damage, c.pays && !refuel ? 0 : 40);
        if (c.pays) {
            // The payment stamps the current clock time, and the wait is counted from that stamp.
            EXPECT_FLOAT_EQ(main.last_update_timer, Clock::Time());
        }
        // Nothing more is booked while the wait runs out.
        RunFor(5.2f);
        EXPECT_FALSE(main.*c.wait);
        EXPECT_EQ(Level::GetMonthlyReportCurrentExpenses(), c.pays ? 50 + c.price : 50);
        // An unpaid case starts no wait that could bring the controls back, so it is excused from
        // this check.
        EXPECT_TRUE(main.Panel_Dashboard->Owner().ActiveSelf() || !c.pays) << "the wait's end brings the controls back";
    }
}

TEST_F(ServicePointsTest, APointWaitsForTheEngineToStopAndLeavingTheZoneDropsIt)
{
    MainGameplay& main = StartDrive();
    RunFor(1);
    ASSERT_TRUE(main.engine_on);
    struct Case {
        const char* name;
        void (Main::*point)();
        int id;
        Ref<FlyPanel> Main::*prompt;
        Ref<FlyPanel> Main::*offer;
    };
    const Case cases[] = {{"fuel", &Main::PointFuel, 1, &Main::Panel_Fuel_0, &Main::Panel_Fuel_1},
                          {"service", &Main::PointService, 2, &Main::Panel_Service_0, &Main::Panel_Service_1},
                          {"sleep", &Main::PointSleep, 3, &Main::Panel_Sleep_0, &Main::Panel_Sleep_1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each point is tried twice: first the engine stops with the request still pending, then
        // the request is dropped before the same stop.
        for (bool leaves : {false, true}) {
            SCOPED_TRACE(leaves ? "the truck leaves the zone" : "the engine is stopped in the zone");
            main.HidePoints();
            RunFor(0.6f);
            // The previous pass ended with the engine off. It has to be running again before the
            // point is called, or the offer would open at once without the prompt.
            main.StartStopEngine(true);
            RunFor(1.2f);
            ASSERT_TRUE(main.engine_on);
            (main.*c.point)();
            EXPECT_EQ(main.current_point_id, c.id);
            EXPECT_TRUE(Shown(main.*c.prompt));
            RunFrame();
            EXPECT_EQ(main.current_point_id, c.id) << "still waiting while the engine runs";
            EXPECT_FALSE(Shown(main.*c.offer));
            // HidePoints stands for leaving the zone. It has to come before the engine stops,
            // because the stop is what turns a pending point into an offer.
            if (leaves) main.HidePoints();
            main.StartStopEngine(false);
            RunFrame();
            // The pending id is gone either way, used up by the offer or dropped on leaving, so a
            // later stop cannot open the offer again.
            EXPECT_EQ(main.current_point_id, 0);
            EXPECT_EQ(Shown(main.*c.offer), !leaves);
        }
    }
}

TEST_F(ServicePointsTest, TheWaitsShareOneCountAndSleepRestsTheDriver)
{
    MainGameplay& main = StoppedDrive();
    Level::SetMoney(100000);
    main.vehicle->current_fuel_left = 100;
    main.vehicle->damage = 10;
    main.PointFuel();
    main.Refill();
    RunFor(3);
    main.PointService();
    main.Repair();
    RunFor(4);
    // Seven seconds have passed since the refuel but only four since the repair. A separate count
    // would have ended the refuel by now; the shared one ends both about five seconds after the
    // later payment.
    EXPECT_TRUE(main.refilling) << "the repair restarted the refuel's count";
    EXPECT_TRUE(main.repairing);
    RunFor(1.1f);
    EXPECT_FALSE(main.refilling);
    EXPECT_FALSE(main.repairing);

    // Mode 0 is the offline drive. Modes 1 and 2 are online, where sleeping rests the driver but
    // must leave the clock alone.
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        Level::multiplayer = mode;
        main.fatigue_seconds = 12;
        main.sky_script->SetHour(20);
        // Switched on beforehand so that finding it off shows Sleep did it.
        main.yawning->Owner().SetActive(true);
        main.Sleep();
        EXPECT_EQ(main.fatigue_seconds, 2000);
        EXPECT_TRUE(main.sleeping);
        EXPECT_TRUE(main.transition->ActiveSelf());
        EXPECT_TRUE(main.sleeping_label->ActiveSelf());
        EXPECT_FALSE(main.yawning->Owner().ActiveSelf());
        RunFor(2.9f);
        EXPECT_FLOAT_EQ(main.sky_script->hour, 20);
        RunFor(0.2f);
        // The clock jumps about three seconds into the sleep, between the checks at 2.9 s and 3.1
        // s: 20 + 8 = 28 wraps round to 4. The sleep itself ends between 4.9 s and 5.1 s.
        EXPECT_FLOAT_EQ(main.sky_script->hour, mode == 0 ? 4 : 20);
        RunFor(1.8f);
        EXPECT_TRUE(main.sleeping);
        RunFor(0.2f);
        EXPECT_FALSE(main.sleeping);
        EXPECT_FALSE(main.sleeping_label->ActiveSelf());
        RunFor(3);
    }
    // The mode is static and the loop leaves it at 2, so it is put back to offline here.
    Level::multiplayer = 0;
}

TEST_F(ServicePointsTest, ASpeedCameraFinesWhateverTheBalanceAndThePoliceHoldTheTruck)
{
    MainGameplay& main = StartDrive();
    Level::SetMoney(300);
    Level::SetMonthlyReportCurrentExpenses(20);
    main.coins_sound->Stop();
    main.Radar();
    // The fine is a flat 500 €, and unlike a refuel or a repair it is taken without asking whether
    // the money is there: 300 - 500 = -200.
    EXPECT_EQ(Level::GetMoney(), -200);
    EXPECT_EQ(Level::GetMonthlyReportCurrentExpenses(), 520);
    EXPECT_TRUE(main.coins_sound->IsPlaying());
    EXPECT_TRUE(Shown(main.Panel_Radar));
    RunFor(2.9f);
    EXPECT_TRUE(Shown(main.Panel_Radar));
    RunFor(0.2f);
    // The message flag drops about three seconds in, but the panel still needs time to slide away,
    // so it is checked half a second later.
    EXPECT_FALSE(main.radar_msg_on);
    RunFor(0.5f);
    EXPECT_FALSE(Shown(main.Panel_Radar));

    VehicleController& controls = *main.vController;
    // Some throttle is applied first, so that the zero read during the check shows the police hold
    // cut it.
    controls.gas = 0.7f;
    main.PointPolice();
    EXPECT_TRUE(Shown(main.Panel_Police_0));
    EXPECT_FALSE(main.Panel_Dashboard->Owner().ActiveSelf());
    // Checking every second shows that the hold lasts. The check ends between 6 s and 7.1 s, and
    // then both brakes are released.
    for (int second = 0; second < 6; ++second) {
        RunFor(1);
        SCOPED_TRACE(std::to_string(second + 1) + " s into the check");
        EXPECT_EQ(controls.brakeValue, 1.0f);
        EXPECT_EQ(controls.handbrakeValue, 1.0f);
        EXPECT_EQ(controls.gas, 0.0f);
    }
    RunFor(1.1f);
    EXPECT_FALSE(main.police_checking);
    EXPECT_EQ(controls.brakeValue, 0.0f);
    EXPECT_EQ(controls.handbrakeValue, 0.0f);
    EXPECT_TRUE(main.Panel_Dashboard->Owner().ActiveSelf());
}

TEST_F(ServicePointsTest, ChangeWeatherMapsEveryIdToTheSkyAndTheRain)
{
    MainGameplay& main = StartDrive();
    SkyController& sky = *main.weather_script;
    struct Case {
        int id;
        bool changes;
        int clouds, kind;
        bool rain;
    };
    // Ids 3, 4 and 5 give the same clear sky as 0. Ids -1, 6 and 7 change nothing, so their cloud
    // and kind columns are not read.
    const Case cases[] = {{-1, false, 0, 0, false},
                          {0, true, SkyController::CloudsFew, SkyController::WeatherClear, false},
                          {1, true, SkyController::CloudsScattered, SkyController::WeatherFog, false},
                          {2, true, SkyController::CloudsOvercast, SkyController::WeatherStorm, true},
                          {3, true, SkyController::CloudsFew, SkyController::WeatherClear, false},
                          {4, true, SkyController::CloudsFew, SkyController::WeatherClear, false},
                          {5, true, SkyController::CloudsFew, SkyController::WeatherClear, false},
                          {6, false, 0, 0, false},
                          {7, false, 0, 0, false}};
    // Running the table from both rain states shows that a dry weather turns the rain off, while
    // an ignored id keeps whichever state it found.
    for (bool wasRaining : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("weather " + std::to_string(c.id) + (wasRaining ? " after rain" : ""));
            // No id maps to this pair, so finding it afterwards means the sky was left untouched.
            sky.SetWeather(SkyController::CloudsBroken, SkyController::WeatherDust);
            main.isRaining = main.vehicle->raining = wasRaining;
            main.weather = c.id;
            main.ChangeWeather();
            EXPECT_EQ(sky.cloudKind, c.changes ? c.clouds : SkyController::CloudsBroken);
            EXPECT_EQ(sky.weatherKind, c.changes ? c.kind : SkyController::WeatherDust);
            EXPECT_EQ(main.isRaining, c.changes ? c.rain : wasRaining);
            EXPECT_EQ(main.vehicle->raining, c.changes ? c.rain : wasRaining);
        }
    }
    // The UI's three targets.
    for (const auto& [target, id] : {std::pair{&Main::WeatherClear, 0}, std::pair{&Main::WeatherScattered, 1},
                                     std::pair{&Main::WeatherRain, 2}}) {
        // An id that ChangeWeather ignores, so each target has to set its own. The table above
        // ended with the rain on, so the first target also has to stop it.
        main.weather = -1;
        (main.*target)();
        EXPECT_EQ(main.weather, id);
        EXPECT_EQ(main.isRaining, id == 2);
    }
}

TEST_F(ServicePointsTest, TheStoredWeatherReachesTheSkyAndTheNextSaveWithoutRain)
{
    struct Case {
        int stored;
        int weather;
        int clouds, kind; // the scene's own sky when the stored id leaves it
    };
    // At the start of a drive 4 is kept as the weather but leaves the sky alone, although
    // ChangeWeather would clear it; the unknown 9 falls back to 0.
    const Case cases[] = {{0, 0, SkyController::CloudsFew, SkyController::WeatherClear},
                          {1, 1, SkyController::CloudsScattered, SkyController::WeatherFog},
                          {2, 2, SkyController::CloudsOvercast, SkyController::WeatherStorm},
                          {4, 4, SkyController::CloudsBroken, SkyController::WeatherDust},
                          {9, 0, SkyController::CloudsFew, SkyController::WeatherClear}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stored weather " + std::to_string(c.stored));
        FreshStore();
        Level::SetSetDrivingPopup(1);
        Level::SetWeather(c.stored);
        MainGameplay& main = Load();
        // This has to fall between Load and the moment the drive goes, because the stored weather
        // is applied in that span and would otherwise not meet a known sky.
        main.weather_script->SetWeather(SkyController::CloudsBroken, SkyController::WeatherDust);
        while (frames_ < FrameBudget && !main.go) RunFrame();
        ASSERT_TRUE(main.go);
        EXPECT_EQ(main.weather, c.weather);
        EXPECT_EQ(main.weather_script->cloudKind, c.clouds);
        EXPECT_EQ(main.weather_script->weatherKind, c.kind);
        EXPECT_FALSE(main.isRaining) << "the rain waits for the next change";
        EXPECT_FALSE(main.vehicle->raining);
    }
}

TEST_F(ServicePointsTest, ARainyDriveSavedRestoredAndSavedAgainKeepsItsWeather)
{
    MainGameplay& first = StartDrive();
    first.WeatherRain();
    first.SaveGame();
    // The fallback of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(StoredSettings::Current().GetInt("gameweather", -1), 2);
    MainGameplay& second = StartDrive();
    EXPECT_EQ(second.weather, 2);
    EXPECT_EQ(second.weather_script->cloudKind, SkyController::CloudsOvercast);
    EXPECT_FALSE(second.isRaining);
    // The second drive is dry although its weather is 2, so this save has to store the weather id
    // and not work it out from the rain.
    second.SaveGame();
    EXPECT_EQ(StoredSettings::Current().GetInt("gameweather", -1), 2);
}

} // namespace
