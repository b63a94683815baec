// The pause menu on a drive of the game's own content, headless: its panels and the Back rule,
// the statistics, the paid rescue, the gifts and the rewarded video's return, the tester's
// screenshot key, and a player's way through rescue and gifts by scripted keys and touches.
#include "tests/career/DriveLoopFixture.h"
#include "tests/platform/store/TempFolder.h"

#include "career/FlyPanel.h"
#include "career/GameplayData.h"
#include "career/Job.h"
#include "career/Map.h"
#include "career/Minimap.h"
#include "menus/PauseMenu.h"
#include "menus/ServicesConfig.h"
#include "menus/ShowroomVehicle.h"
#include "menus/TakeScreenshot.h"
#include "platform/ads/Advertising.h"
#include "platform/browser/Browser.h"
#include "platform/render/Polyline.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressBar.h"
#include "truck/InputController.h"
#include "truck/TuningCatalogue.h"
#include "truck/VehicleController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// These are the ids that PanelObject knows, with a gap at 10. The first test walks the list twice,
// as the panel to open and as the others that must be hidden, so a new panel needs its id here to
// be covered.
constexpr int PanelIds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12};

// StartQuiet gives a running drive and StartPaused builds the pause on top of it, so a test picks
// the one whose clock it needs. The static helpers find objects in the scene, set up a job's
// trailer and compare positions.
class PauseMenuDriveTest : public DriveLoopTest {
protected:
    // A standing drive with no traffic, paused as the pause key leaves it.
    PauseMenu& StartPaused()
    {
        MainGameplay& main = StartQuiet();
        main.Pause(true);
        RunFrame();
        // The ASSERT macros return without a value and so need a void function. Helpers that
        // return a reference report with EXPECT instead.
        EXPECT_TRUE(main.pause_menu);
        return *main.pause_menu;
    }

    MainGameplay& StartQuiet()
    {
        MainGameplay& main = StartStandingDrive();
        // The tests follow main.showroom_vehicle without asking again, so the drive is handed out
        // only after a wait for that model.
        EXPECT_TRUE(RunUntil(1, [&main] { return main.showroom_vehicle; }));
        return main;
    }

    static SceneObject& Child(const SceneObject& parent, const char* path)
    {
        // The path is relative to the parent and steps down at each slash, as in
        // "Panel_Right/btn_pause".
        Transform* found = parent.transform().Find(path);
        EXPECT_NE(found, nullptr) << path;
        return found->Owner();
    }

    // A null object counts as not shown. The check covers the whole hierarchy, so a panel that is
    // switched on under a hidden parent does not pass, while ActiveSelf would look at its own
    // switch alone.
    static bool Shows(const SceneObject* object) { return object && object->ActiveInHierarchy(); }

    // The job's trailer at the hitch; coupled on request.
    static SceneObject& JobTrailer(MainGameplay& main, bool couple)
    {
        // The three numbers only fill in the job; no test here reads them back. What matters is
        // that current_job is set before the trailer is made.
        Job& job = SceneObject::Create("Job").AddComponent<Job>();
        job.job_cargo = 3;
        job.dest_city_id = 4;
        job.dest_company_id = 2;
        main.current_job = &job;
        const auto* original = Resources::Load<SceneObject>("Trailers/trailer3");
        EXPECT_NE(original, nullptr);
        const Transform& hitch = main.vehicle->trailer_attach->transform();
        // The trailer starts at the hitch with the truck's own rotation, so a coupling begins with
        // both in line. Both trailer pointers are set even for a trailer that only waits;
        // AttachTrailer alone makes the difference.
        SceneObject& trailer = *Instantiate(*original, hitch.Position(), main.vehicle->transform().Rotation());
        main.spawned_trailer = &trailer;
        main.vehicle->trailer = &trailer;
        if (couple) main.vehicle->AttachTrailer();
        return trailer;
    }

    static void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const char* what)
    {
        EXPECT_LT((actual - expected).Magnitude(), tolerance) << what;
    }
};

TEST_F(PauseMenuDriveTest, EachPanelShowsAloneUnderThePauseAndAnUnknownIdHidesThemAll)
{
    PauseMenu& menu = StartPaused();
    MainGameplay& main = *menu.main;
    const Transform& pause = main.Panel_Pause->Owner().transform();
    for (int id : PanelIds) {
        SCOPED_TRACE(id);
        ASSERT_NE(menu.PanelObject(id), nullptr);
        EXPECT_TRUE(menu.PanelObject(id)->transform().IsChildOf(pause)) << "hidden with the pause while driving";
        // Each panel is opened while the one before it is still open, so the check of the others
        // also shows that SetPanel closes the previous panel.
        menu.SetPanel(id);
        EXPECT_EQ(menu.currentPanel, id);
        for (int other : PanelIds) EXPECT_EQ(menu.PanelObject(other)->ActiveSelf(), other == id) << other;
        EXPECT_EQ(main.showroom_vehicle->tuning_buttons->ActiveSelf(), id == 3) << "the 3D buttons open with the upgrades";
        // The buttons are closed again by hand, so that those opened by panel 3 cannot be seen in
        // the round for panel 4.
        main.showroom_vehicle->ActivateTuning(false);
    }
    for (int id : {10, 13, -1}) {
        SCOPED_TRACE(id);
        // Panel 0 is opened first to give last_panel a known value. The unknown id must still
        // record it, although it has no panel of its own to show.
        menu.SetPanel(0);
        menu.SetPanel(id);
        EXPECT_EQ(menu.last_panel, 0);
        for (int other : PanelIds) EXPECT_FALSE(menu.PanelObject(other)->ActiveSelf()) << other;
    }
}

TEST_F(PauseMenuDriveTest, BackLeavesEachPanelForItsOwnReturn)
{
    PauseMenu& menu = StartPaused();
    MainGameplay& main = *menu.main;
    // The raw pointer is kept to compare identity: leaving the upgrades must keep this very model.
    ShowroomVehicle* model = main.showroom_vehicle.Get();
    // SetTuning makes the choice with its price of 900 and ChangePrice brings it into
    // total_upgrades_cost, so the two are called together.
    auto tryExhaust = [&menu] {
        menu.SetTuning(TuningCatalogue::Exhaust, 1, 900);
        menu.ChangePrice();
    };

    // From the upgrades: the stored tuning again, the truck on show kept.
    menu.SetPanel(3);
    tryExhaust();
    // Without a total above 0 here, the 0 expected after Back would prove nothing.
    ASSERT_GT(menu.total_upgrades_cost, 0);
    menu.Back();
    EXPECT_EQ(menu.currentPanel, 0);
    EXPECT_EQ(menu.total_upgrades_cost, 0) << "the untried choices are dropped";
    EXPECT_FALSE(model->tuning_buttons->ActiveSelf());
    EXPECT_EQ(main.showroom_vehicle.Get(), model);

    // From "not enough money" reached from the upgrades: back there with the basket as it was.
    menu.SetPanel(3);
    tryExhaust();
    const int basket = menu.total_upgrades_cost;
    // Opening panel 6 straight from 3 is what makes Back return to 3. From there a second Back
    // goes on to panel 0, which leaves the menu ready for the next part.
    menu.SetPanel(6);
    menu.Back();
    EXPECT_EQ(menu.currentPanel, 3);
    EXPECT_EQ(menu.total_upgrades_cost, basket);
    menu.Back();

    // From the truck change: the driven truck comes back on a new model.
    menu.SetPanel(2);
    menu.Back();
    EXPECT_EQ(menu.currentPanel, 0);
    // The pointer is fetched again because the one taken at the start belongs to the model that
    // was replaced. The checks below must use the new one.
    model = main.showroom_vehicle.Get();
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->tuning_buttons->ActiveSelf());

    // From any other panel: unused content goes.
    for (int id : {5, 7, 11}) {
        SCOPED_TRACE(id);
        // Loading a trailer that nothing uses puts something in the cache for Back to release. It
        // is loaded again in each round, before the count is taken, because the round before has
        // released it.
        ASSERT_NE(Resources::Load("Trailers/trailer7"), nullptr);
        const size_t cached = Resources::CachedCount();
        menu.SetPanel(id);
        // The buttons are switched on by hand, since these panels do not open them. Finding them
        // off afterwards is then the work of Back.
        model->tuning_buttons->SetActive(true);
        menu.Back();
        EXPECT_EQ(menu.currentPanel, 0);
        EXPECT_FALSE(model->tuning_buttons->ActiveSelf());
        EXPECT_LT(Resources::CachedCount(), cached) << "the trailer nobody drives is released";
    }
}

TEST_F(PauseMenuDriveTest, TheStatisticsReadTheStoredCareer)
{
    PauseMenu& menu = StartPaused();
    struct Hours {
        int seconds;
        const char* shown;
    };
    // The rows hold the edge of the count: 3601 s still reads 0 and 3602 s reads 1, while 36000 s
    // reads 9. A plain division by 3600 would give 1 for the first row and 10 for the last, and
    // fail.
    for (const Hours c : {Hours{3601, "0 Hours"}, Hours{3602, "1 Hours"}, Hours{36000, "9 Hours"}}) {
        Level::SetTotalTime(c.seconds);
        menu.SetPanel(5);
        EXPECT_EQ(menu.progress_hoursplayer->text, c.shown) << c.seconds;
    }
    struct Experience {
        int points;
        float bar;
    };
    Level::SetLevel(3);
    // At level 3 the bar is empty at 6000 points and half full at 7500. A straight line through
    // these is full at 9000, so 9100 lies beyond the end and must be held at 1.
    for (const Experience c : {Experience{7500, 0.5f}, Experience{6000, 0}, Experience{9100, 1}}) {
        Level::SetTotalXP(c.points);
        menu.UpdateStats();
        RunFrame(); // the bar takes its value in its late step
        EXPECT_FLOAT_EQ(menu.progress_slider->value, c.bar) << c.points;
    }
    Level::SetMoney(1234567);
    Level::SetTotalDistance(12345.6f);
    Level::SetTotalJobsDone(17);
    // The points are still the 9100 of the last row above and the level is still 3, which is where
    // those texts come from. The distance is rounded, not cut: 12345.6 reads 12,346.
    menu.UpdateStats();
    EXPECT_EQ(menu.val_money->text, "1,234,567 €");
    EXPECT_EQ(menu.progress_money->text, "1,234,567 €");
    EXPECT_EQ(menu.val_xp->text, "9,100");
    EXPECT_EQ(menu.progress_xp->text, "9,100 XP");
    EXPECT_EQ(menu.val_level->text, "3");
    EXPECT_EQ(menu.progress_distance->text, "12,346 KM");
    EXPECT_EQ(menu.progress_jobsdone->text, "17");
    EXPECT_EQ(menu.progress_curr_level->text, "Level 3");
    EXPECT_EQ(menu.progress_next_level->text, "Level 4");
}

TEST_F(PauseMenuDriveTest, TooLittleMoneyOpensGetMoneyAndMovesNothing)
{
    PauseMenu& menu = StartPaused();
    MainGameplay& main = *menu.main;
    // One below the fee of 2500, the highest sum that must still be refused.
    Level::SetMoney(2499);
    const Vector3 at = main.vehicle->transform().Position();
    menu.SetPanel(7);
    menu.Rescue();
    EXPECT_EQ(menu.currentPanel, 4);
    EXPECT_EQ(Level::GetMoney(), 2499);
    EXPECT_EQ(Level::GetMonthlyReportCurrentExpenses(), 0);
    EXPECT_TRUE(MainGameplay::paused);
    EXPECT_FALSE(menu.rescued);
    ExpectNear(main.vehicle->transform().Position(), at, 0.001f, "the truck stays");
}

TEST_F(PauseMenuDriveTest, ARescueBringsATiredDryTruckToTheEntryForTheFeeAndHoldsItASecond)
{
    PauseMenu& menu = StartPaused();
    MainGameplay& main = *menu.main;
    Vehicle& truck = *main.vehicle;
    // Exactly the fee, so the lowest sum that pays leaves 0. The month's expenses grow by the same
    // amount: 400 + 2500 = 2900.
    Level::SetMoney(2500);
    Level::SetMonthlyReportCurrentExpenses(400);
    // From here on, each thing that the rescue has to put right is first set wrong: little fuel, a
    // tired and yawning driver, a stopped engine, pressed pedals and a moving body. A value left
    // at its normal state would pass without the rescue doing anything.
    truck.current_fuel_left = 3;
    main.fatigue_seconds = 50;
    main.StartStopEngine(false);
    ASSERT_FALSE(main.engine_on);
    main.vController->brakeValue = main.vController->gas = 1;
    main.yawning->Owner().SetActive(true);
    main.was_yawning = true;
    RigidBody& body = *truck.Owner().GetComponent<RigidBody>();
    // A speed of 5, as 3, 0 and 4 make it. The rescue must clear it, or the truck would carry the
    // movement along to the entry.
    body.SetVelocity({3, 0, 4});

    menu.SetPanel(7);
    menu.Rescue();
    const Transform& entry = main.map->enter_spawn_points.at(0)->transform();
    EXPECT_EQ(Level::GetMoney(), 0);
    EXPECT_EQ(Level::GetMonthlyReportCurrentExpenses(), 2900);
    ExpectNear(truck.transform().Position(), entry.Position(), 0.001f, "at entry 0");
    EXPECT_LT(Quaternion::Angle(truck.transform().Rotation(), entry.Rotation()), 0.1f);
    EXPECT_EQ(body.Velocity().Magnitude(), 0);
    EXPECT_FLOAT_EQ(truck.current_fuel_left, truck.fuel_tank_capacity);
    EXPECT_EQ(main.fatigue_seconds, main.init_fatigue);
    EXPECT_TRUE(main.engine_on);
    EXPECT_EQ(main.vController->gas, 0);
    EXPECT_EQ(main.vController->brakeValue, 0);
    EXPECT_EQ(main.vController->handbrakeValue, 0);
    EXPECT_FALSE(MainGameplay::paused) << "the drive resumes";
    EXPECT_EQ(Clock::Scale(), 1);
    EXPECT_FALSE(main.yawning->Owner().ActiveSelf()) << "a rested driver does not yawn";

    // Held still for one second of game time, then free.
    EXPECT_TRUE(menu.rescued);
    EXPECT_TRUE(body.isKinematic);
    RunFrame(); // the frame delta of a running clock, for the stamp below
    EXPECT_TRUE(body.isKinematic);
    // The stamp is moved back instead of playing a whole second. The first frame after it must
    // still hold the truck, and the second is past RescueHoldSeconds and lets it go.
    menu.last_update_rescue = DueAfterTwoFrames(PauseMenu::RescueHoldSeconds);
    RunFrame();
    EXPECT_TRUE(body.isKinematic) << "not yet more than a second";
    RunFrame();
    EXPECT_FALSE(body.isKinematic);
    EXPECT_FALSE(menu.rescued);
}

TEST_F(PauseMenuDriveTest, OnlyACoupledTrailerComesAlongToTheHitch)
{
    struct Case {
        const char* name;
        bool trailer;
        bool coupled;
    };
    // Each row starts a drive of its own. A waiting trailer belongs to the job but is not
    // attached, so CoupledTrailer gives null for it just as it does with no job at all.
    for (const Case c : {Case{"coupled", true, true}, Case{"waiting", true, false}, Case{"no job", false, false}}) {
        SCOPED_TRACE(c.name);
        PauseMenu& menu = StartPaused();
        MainGameplay& main = *menu.main;
        Level::SetMoney(10000);
        SceneObject* trailer = c.trailer ? &JobTrailer(main, c.coupled) : nullptr;
        ASSERT_EQ(main.CoupledTrailer() != nullptr, c.coupled);
        const Vector3 trailerWas = trailer ? trailer->transform().Position() : Vector3{};
        // Only x and z of the marker follow the truck. Its own height is remembered here because
        // it has to stay.
        const Vector3 markerWas = main.minimap->gps_truck->transform().Position();
        // A route left from before: only a rescue of a coupled rig draws it anew.
        main.minimap->DestroyLine();
        if (c.trailer) {
            main.RecalculateMinimap(false);
            ASSERT_TRUE(main.minimap->myLine);
        }
        const Polyline* line = main.minimap->myLine.Get();
        // Ids are compared and not pointers, because a new line could be given the address of the
        // destroyed one. With no line at all the id is the default one, so "no job" can be
        // compared in the same way.
        const ObjectId lineWas = line ? line->Id() : ObjectId{};
        menu.Rescue();
        // A refused rescue leaves the game paused, so this shows that the rescue took place before
        // its effects are looked at.
        ASSERT_FALSE(MainGameplay::paused);
        const Vector3 truckAt = main.vehicle->transform().Position();
        const Vector3 marker = main.minimap->gps_truck->transform().Position();
        if (c.coupled) {
            ExpectNear(trailer->transform().Position(), main.vehicle->trailer_attach->transform().Position(), 0.001f,
                       "the trailer at the hitch");
            // The coupled trailer is held still together with the truck; the end of the loop
            // checks that it is let go with it.
            EXPECT_TRUE(trailer->GetComponent<RigidBody>()->isKinematic);
            ExpectNear(marker, {truckAt.x, markerWas.y, truckAt.z}, 0.001f, "the marker over the truck, at its height");
            ASSERT_TRUE(main.minimap->myLine);
            EXPECT_FALSE(main.minimap->myLine->Id() == lineWas) << "the route is drawn anew";
        } else {
            if (trailer) ExpectNear(trailer->transform().Position(), trailerWas, 0.001f, "the trailer waits where it was");
            ExpectNear(marker, markerWas, 0.001f, "the marker untouched");
            const Polyline* now = main.minimap->myLine.Get();
            EXPECT_TRUE((now ? now->Id() : ObjectId{}) == lineWas) << "the route untouched";
        }
        // As in the test before, one frame of the running clock comes first, so that the stamp
        // below is counted from a real frame delta.
        RunFrame();
        menu.last_update_rescue = DueNextFrame(PauseMenu::RescueHoldSeconds);
        RunFrame();
        if (c.coupled) {
            EXPECT_FALSE(trailer->GetComponent<RigidBody>()->isKinematic);
        }
    }
}

TEST_F(PauseMenuDriveTest, ARescueOnAMapWithoutEntriesMovesAndChargesNothing)
{
    PauseMenu& menu = StartPaused();
    MainGameplay& main = *menu.main;
    Level::SetMoney(5000);
    // The money is more than enough, so the empty list alone can stop the rescue. The untouched
    // 5000 also shows that nothing is charged before an entry is found.
    main.map->enter_spawn_points.clear();
    const Vector3 at = main.vehicle->transform().Position();
    menu.Rescue();
    EXPECT_EQ(Level::GetMoney(), 5000);
    EXPECT_TRUE(MainGameplay::paused);
    EXPECT_FALSE(menu.rescued);
    ExpectNear(main.vehicle->transform().Position(), at, 0.001f, "the truck stays");
}

TEST_F(PauseMenuDriveTest, TheGiftsOfferWhatWasNotTakenAndTheLastOneClosesThePanel)
{
    PauseMenu& menu = StartPaused();
    struct Case {
        int like, subscribe, photos, video;
    };
    // In both rows at least the video is still to be had, so the gift button has to stay. The
    // second row mixes taken and open gifts to show that each container follows its own mark.
    for (const Case c : {Case{0, 0, 0, 0}, Case{0, 1, 1, 0}}) {
        Level::SetFbLiked(c.like);
        Level::SetYoutubeSubscribed(c.subscribe);
        Level::SetInstagram(c.photos);
        Level::SetRewardVideo(c.video);
        menu.RefreshStats();
        EXPECT_EQ(menu.gift_like_container->ActiveSelf(), c.like == 0);
        EXPECT_EQ(menu.gift_subscribe_container->ActiveSelf(), c.subscribe == 0);
        EXPECT_EQ(menu.gift_instagram_container->ActiveSelf(), c.photos == 0);
        EXPECT_EQ(menu.gift_rewarded_container->ActiveSelf(), c.video == 0);
        EXPECT_TRUE(menu.btn_gift->ActiveSelf());
    }

    // The fourth: a video watched to its end.
    Level::SetFbLiked(1);
    Level::SetYoutubeSubscribed(1);
    Level::SetInstagram(1);
    Level::SetMoney(100);
    Advertising& ads = Advertising::Current();
    ads.Initialize("game");
    // A held show stays open until CompleteShow. That gives the moment between tap and end in
    // which no money may have arrived yet.
    ads.HoldShows(true);
    menu.SetPanel(11);
    TapOn(Child(*menu.gift_rewarded_container, "btn_watch"));
    EXPECT_EQ(Level::GetMoney(), 100) << "nothing for a tap alone";
    EXPECT_TRUE(menu.btn_gift->ActiveSelf());
    ads.CompleteShow(ShowResult::Finished);
    // The menu is paused and the game clock stands still, so the frames that bring the reward are
    // run on unscaled time. It adds 5000 to the 100.
    RunUnscaled(0.1);
    EXPECT_EQ(Level::GetMoney(), 5100);
    EXPECT_EQ(Level::GetRewardVideo(), 1);
    EXPECT_FALSE(menu.gift_rewarded_container->ActiveSelf());
    EXPECT_FALSE(menu.btn_gift->ActiveSelf()) << "nothing left to give";
    EXPECT_EQ(menu.currentPanel, 0);
}

TEST_F(PauseMenuDriveTest, TheVideoOfferComesBackAfterTwentyMinutesOfPlayNotOfPause)
{
    // The drive is not paused here, because the count under test runs on the game clock. The
    // written-out operator call is the plain dereference of the handle.
    PauseMenu& menu = StartQuiet().pause_menu.operator*();
    MainGameplay& main = *menu.main;
    Level::SetFbLiked(1);
    Level::SetYoutubeSubscribed(1);
    Level::SetInstagram(1);
    Level::SetRewardVideo(1);
    menu.RefreshStats();
    ASSERT_FALSE(menu.btn_gift->ActiveSelf());

    // The offer is now due on the second frame of play. The first one below must leave it closed,
    // then the pause comes between, and only the frame after it may bring the offer back.
    menu.last_update_reward_video = DueAfterTwoFrames(PauseMenu::RewardVideoSeconds);
    RunFrame();
    EXPECT_EQ(Level::GetRewardVideo(), 1) << "1200 s are not yet over";

    // Paused, the game clock stands still: the count waits.
    main.Pause(true);
    RunUnscaled(2);
    EXPECT_EQ(Level::GetRewardVideo(), 1);
    EXPECT_FALSE(menu.gift_rewarded_container->ActiveSelf());
    main.Pause(false);
    RunFrame();
    EXPECT_EQ(Level::GetRewardVideo(), 0);
    EXPECT_TRUE(menu.gift_rewarded_container->ActiveSelf());
    EXPECT_TRUE(menu.btn_gift->ActiveSelf());
}

TEST_F(PauseMenuDriveTest, FNineSavesTheScreenBesideEarlierPicturesOnlyWithTheTestKeys)
{
    TempFolder folder;
    // The data folder is a static setting, so the pictures go to the temporary folder and the
    // setting is put back at the end, while that folder still exists.
    StoredSettings::SetDataFolder(folder.Path());
    std::ofstream(folder.Path() / "screenshot0.png") << "earlier";
    // The round without the test keys has to come first. After the other one screenshot1.png would
    // already lie in the folder, and its absence could no longer be checked.
    for (const bool testKeys : {false, true}) {
        SCOPED_TRACE(testKeys);
        MainGameplay& main = StartQuiet();
        ASSERT_NE(SceneObject::Find("PauseMenu")->GetComponent<TakeScreenshot>(), nullptr);
        main.gameplayData->testModeKeys = testKeys;
        // The key events are only scheduled here. They happen inside RunUnscaled, whose 0.2 covers
        // both the press and the release at 0.05.
        In(0).Press(Key::F9);
        In(0.05).Release(Key::F9);
        RunUnscaled(0.2);
        EXPECT_EQ(std::filesystem::exists(folder.Path() / "screenshot1.png"), testKeys);
        main.gameplayData->testModeKeys = false;
    }
    std::ifstream earlier(folder.Path() / "screenshot0.png");
    std::string kept;
    earlier >> kept;
    EXPECT_EQ(kept, "earlier") << "never over a file";
    StoredSettings::SetDataFolder({});
}

// A player drives off, pauses with the HUD button, reads his figures, pays for a rescue, drives
// on, pauses again and takes the social page's gift.
TEST_F(PauseMenuDriveTest, APlayerRescuesHisTruckAndTakesAGiftByTouch)
{
    // The sum runs through the whole test: 12000 less the fee of 2500 is 9500, and the gift of
    // 5000 makes it 14500.
    Level::SetMoney(12000);
    Level::SetTotalXP(4500);
    Level::SetLevel(2);
    MainGameplay& main = StartQuiet();
    PauseMenu& menu = *main.pause_menu;
    const Vector3 start = main.vehicle->transform().Position();
    In(0).Press("w");
    RunFor(2);
    In(0).Release("w");
    RunFor(0.5f);
    ASSERT_GT((main.vehicle->transform().Position() - start).Magnitude(), 1) << "the truck drove off";

    TapOn(Child(*SceneObject::Find("HUD"), "Panel_Right/btn_pause"));
    ASSERT_TRUE(MainGameplay::paused);
    ASSERT_TRUE(Shows(menu.panel_mainpause.Get()));
    EXPECT_EQ(menu.val_money->text, "12,000 €");
    EXPECT_EQ(menu.val_xp->text, "4,500");
    EXPECT_EQ(menu.val_level->text, "2");

    TapOn(Child(*menu.panel_mainpause, "btn_rescue"));
    ASSERT_TRUE(Shows(menu.panel_rescue.Get()));
    TapOn(Child(*menu.panel_rescue, "btn_rescue_ok"));
    EXPECT_FALSE(MainGameplay::paused);
    EXPECT_EQ(Level::GetMoney(), 9500);
    ExpectNear(main.vehicle->transform().Position(), main.map->enter_spawn_points.at(0)->transform().Position(), 0.01f,
               "at the map's entry");

    // The rescued truck is held still for one second, and the key would not move it during that
    // time. The start of the second drive is measured only after the hold.
    RunFor(1.1f);
    const Vector3 rescuedAt = main.vehicle->transform().Position();
    In(0).Press("w");
    RunFor(2);
    In(0).Release("w");
    EXPECT_GT((main.vehicle->transform().Position() - rescuedAt).Magnitude(), 1) << "the truck drives on";

    TapOn(Child(*SceneObject::Find("HUD"), "Panel_Right/btn_pause"));
    ASSERT_TRUE(MainGameplay::paused);
    TapOn(*menu.btn_gift);
    ASSERT_TRUE(Shows(menu.panel_gifts.Get()));
    TapOn(Child(*menu.gift_like_container, "btn_like"));
    // An assertion that stops the test, because back() on an empty list is undefined.
    ASSERT_FALSE(Browser::Current().Opened().empty());
    EXPECT_EQ(Browser::Current().Opened().back(), ServicesConfig::Get()->social_page);
    // The tap itself pays, unlike the video, which pays only at its end.
    EXPECT_EQ(Level::GetMoney(), 14500);
    EXPECT_FALSE(menu.gift_like_container->ActiveSelf());
}

} // namespace
