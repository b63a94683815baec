/*
 * Runs whole drives on scripted input, frame by frame, and checks what the gameplay controller
 * does to the HUD, engine, weather, sky, cameras and truck. A typical test starts a drive, writes
 * the controller's public state or scripts a key, runs frames and reads the result back. Timers
 * are tested by moving their stamps into the past, so that they fall due on the next frame or the
 * one after, instead of waiting out the interval. Settings that a drive reads at its start must be
 * stored before StartDrive, and loops over several settings call FreshStore first. Static state
 * such as the pause and the multiplayer mode is shared by all drives.
 */
#include "tests/career/DriveLoopFixture.h"

#include "career/City.h"
#include "career/FlyPanel.h"
#include "menus/PauseMenu.h"
#include "career/GameplayData.h"
#include "career/HudFormat.h"
#include "career/Job.h"
#include "career/Minimap.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/LensFlare.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Texture.h"
#include "platform/sky/SkyController.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressBar.h"
#include "platform/vehicle/Drivetrain.h"
#include "truck/CameraController.h"
#include "truck/InputController.h"
#include "truck/TouchSteeringWheel.h"
#include "truck/Trailer.h"
#include "truck/Vehicle.h"
#include "truck/VehicleController.h"

#include "platform/render/Camera.h"
#include "truck/CamTouchExt.h"
#include "truck/VehicleCameras.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The expected colour is made by the controller's own conversion from six hex digits without a
// leading sign. Alpha is left out of the comparison.
void ExpectColour(const ui::Widget& widget, const char* hex, const std::string& what)
{
    const Color expected = MainGameplay::HexToColor(hex);
    EXPECT_FLOAT_EQ(widget.color.r, expected.r) << what << " should be " << hex;
    EXPECT_FLOAT_EQ(widget.color.g, expected.g) << what << " should be " << hex;
    EXPECT_FLOAT_EQ(widget.color.b, expected.b) << what << " should be " << hex;
}

// An unlinked reference counts as not active. A lone EXPECT_FALSE therefore does not prove that
// the link exists; a matching EXPECT_TRUE elsewhere in the test does.
bool Active(const Ref<SceneObject>& object) { return object && object->ActiveSelf(); }
bool Active(const ui::Widget* widget) { return widget && widget->Owner().ActiveSelf(); }

TEST_F(DriveLoopTest, TheDashboardShowsTheStoredMoneyAndTheSkysClock)
{
    MainGameplay& main = StartDrive();
    struct Case {
        int money;
        float hour;
        const char* moneyText;
        const char* clock;
    };
    // Minutes are cut off, not rounded: 0.999 of an hour is 59.94 minutes and shows as 59. A
    // balance of zero shows the currency sign without a digit, and the thousands separators appear
    // only from four digits on.
    const Case cases[] = {{0, 7.999f, " €", "7:59"}, {1234567, 13.05f, "1,234,567 €", "13:03"},
                          {-800, 9.1f, "-800 €", "9:06"}};
    for (const Case& c : cases) {
        Level::SetMoney(c.money);
        main.sky_script->hour = c.hour;
        RunFrame();
        EXPECT_EQ(main.val_money->text, c.moneyText);
        EXPECT_EQ(main.val_hour->text, c.clock);
    }
}

TEST_F(DriveLoopTest, NothingOfTheHudRunsBeforeTheDriveDoes)
{
    // Load alone brings up the scene without waiting for the drive to begin, so go is still false.
    MainGameplay& main = Load();
    Level::SetMoney(500);
    main.fatigue_seconds = 1;
    // The fatigue second is already due, which leaves the go flag as the only thing that can hold
    // the countdown back.
    main.last_update_fatigue = DueNextFrame(1);
    RunFrame();
    ASSERT_FALSE(main.go);
    EXPECT_EQ(main.val_money->text, "");
    EXPECT_EQ(main.fatigue_seconds, 1);
}

TEST_F(DriveLoopTest, TheEngineStartsOnceHalfASecondAfterStartUpWithTheStoredVolume)
{
    // Stored before the start, because the start-up takes the volume from the store when it starts
    // the engine.
    Level::SetVolume(0.6f);
    MainGameplay& main = StartDrive();
    const float startedAt = main.initial_last_update;
    EXPECT_FALSE(main.engine_on);
    // The delay is strict: at exactly 0.5 s the engine is still off. The loop ends on the first
    // frame past it, and the engine must be running in that same frame.
    while (Clock::Time() - startedAt <= 0.5f) {
        EXPECT_FALSE(main.engine_on) << "at " << Clock::Time() - startedAt << " s";
        EXPECT_EQ(AudioListener::Volume(), 0.0f);
        RunFrame();
    }
    EXPECT_TRUE(main.engine_on);
    EXPECT_TRUE(main.ignited_engine);
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.6f);
    EXPECT_EQ(main.vController->handbrakeValue, 0.0f);

    main.StartStopEngine(false); // the player stops it: the start-up must not start it again
    // Longer than the one second of ignition, so this wait shows two things: the ignition flag
    // runs out even with the engine stopped, and the delayed start does not come a second time.
    RunFor(1.1f);
    EXPECT_FALSE(main.engine_on);
    EXPECT_FALSE(main.ignited_engine) << "the ignition ends a second after the start";
}

TEST_F(DriveLoopTest, TheCoverFadesOutAndIsGoneOnceNearlyTransparent)
{
    MainGameplay& main = StartDrive();
    const ui::Widget* cover = main.transition->GetComponent<ui::Widget>();
    ASSERT_NE(cover, nullptr);
    // Half transparent after 1.25 s and gone by 2.55 s fits an even fade over about two and a half
    // seconds.
    RunFor(1.25f);
    EXPECT_TRUE(main.transition->ActiveSelf());
    EXPECT_NEAR(cover->alpha, 0.5f, 0.05f);
    RunFor(1.3f);
    EXPECT_FALSE(main.transition->ActiveSelf());
    EXPECT_FALSE(main.hide_transition_init);
}

TEST_F(DriveLoopTest, TheEngineNeedsFuelToStartAndStoppingHoldsTheTruck)
{
    MainGameplay& main = StartDrive();
    // Half a second until the engine starts, one second of ignition and a little margin.
    RunFor(1.6f); // started and past its ignition
    main.StartStopEngine(false);
    Vehicle& truck = *main.vehicle;
    VehicleController& controls = *main.vController;
    EXPECT_FALSE(main.engine_on);
    EXPECT_EQ(controls.handbrakeValue, 1.0f);
    EXPECT_EQ(controls.gas, 0.0f);
    EXPECT_TRUE(main.headlights_off->ActiveSelf());
    EXPECT_FALSE(main.headlights_low->ActiveSelf() || main.headlights_high->ActiveSelf());

    // An empty tank refuses the start and changes nothing else: the handbrake that the stop pulled
    // stays on.
    truck.current_fuel_left = 0;
    main.StartStopEngine(true);
    EXPECT_FALSE(main.engine_on) << "an empty tank";
    EXPECT_FALSE(main.ignited_engine);
    EXPECT_EQ(controls.handbrakeValue, 1.0f);

    // Any fuel above zero is enough. Cruise control is switched on here so that the stop at the
    // end has something to clear.
    truck.current_fuel_left = 0.5f;
    truck.cruiseControl = true;
    main.StartStopEngine(true);
    EXPECT_TRUE(main.engine_on);
    EXPECT_TRUE(main.ignited_engine);
    // The call is made between frames, so the stamp must equal the current clock exactly.
    EXPECT_FLOAT_EQ(main.engine_last_update, Clock::Time());
    EXPECT_EQ(controls.handbrakeValue, 0.0f);
    main.StartStopEngine(false);
    EXPECT_FALSE(truck.cruiseControl);
}

TEST_F(DriveLoopTest, HeadlightPhasesShowOneIconAndOtherPhasesChangeNothing)
{
    MainGameplay& main = StartDrive();
    // The position in this array is the phase number: 0 off, 1 low, 2 high.
    const Ref<SceneObject>* icons[] = {&main.headlights_off, &main.headlights_low, &main.headlights_high};
    // Goes down through the phases and then jumps from 0 to 2, so the high beam is reached without
    // passing low.
    for (int phase : {2, 1, 0, 2}) {
        main.HeadlightsPhase(phase);
        for (int i = 0; i < 3; ++i) EXPECT_EQ((*icons[i])->ActiveSelf(), i == phase) << "phase " << phase;
    }
    // Phases outside 0 to 2 are ignored, which leaves the high icon from the loop's last round.
    main.HeadlightsPhase(3);
    main.HeadlightsPhase(-1);
    EXPECT_TRUE(main.headlights_high->ActiveSelf());
}

TEST_F(DriveLoopTest, TheDriveReverseSwitchShowsItsIconsAndReverseIsHeld)
{
    MainGameplay& main = StartDrive();
    VehicleController& controls = *main.vController;
    main.AutoGearSwitch(-1);
    EXPECT_TRUE(main.gear_reverse);
    EXPECT_TRUE(main.gear_reverse_on->ActiveSelf() && main.gear_drive_off->ActiveSelf());
    EXPECT_FALSE(main.gear_reverse_off->ActiveSelf() || main.gear_drive_on->ActiveSelf());
    // gear_to_change is the request and the drivetrain's Gear() is what is engaged. The two
    // seconds between the checks give the change time to finish and show that the drivetrain does
    // not leave reverse on its own.
    EXPECT_EQ(controls.gear_to_change, VehicleController::ReverseGear);
    RunFor(2);
    EXPECT_EQ(controls.FindDrivetrain()->Gear(), VehicleController::ReverseGear);

    // Only -1 and 1 are directions. A 0 must leave the switch where it was, in reverse.
    main.AutoGearSwitch(0); // no such direction
    EXPECT_TRUE(main.gear_reverse);
    main.AutoGearSwitch(1);
    EXPECT_FALSE(main.gear_reverse);
    EXPECT_TRUE(main.gear_drive_on->ActiveSelf() && main.gear_reverse_off->ActiveSelf());
    EXPECT_FALSE(main.gear_drive_off->ActiveSelf() || main.gear_reverse_on->ActiveSelf());
    EXPECT_EQ(controls.gear_to_change, VehicleController::FirstGear);
}

TEST_F(DriveLoopTest, FatigueYawnsAtEachMarkAndTheIconFollowsTheWholeNumberPercentage)
{
    MainGameplay& main = StartDrive();
    struct Case {
        int before;
        int percent;
        const char* colour;
        bool yawns;
    };
    // The percentage is taken after the tick, from a full 2000 seconds, and cut to a whole number:
    // 1801 becomes 1800 and 90 percent, 1800 becomes 1799 and 89. A yawn comes only when the tick
    // lands on 600, 300, 100 or 0, so going from 100 to 99 is silent.
    const Case cases[] = {{2000, 99, "65D032", false}, {1801, 90, "65D032", false}, {1800, 89, "C7D032", false},
                          {601, 30, "D08A32", true},   {301, 15, "D07632", true},   {101, 5, "D03232", true},
                          {100, 4, "D03232", false},   {1, 0, "D03232", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        // A yawn from the case before would still be showing and would hide a missing or unwanted
        // one.
        main.yawning->Owner().SetActive(false);
        main.fatigue_seconds = c.before;
        // The stamp lies one and a half frames short of due. After one frame half a frame is still
        // missing; after two it is half a frame past, which pins the tick to a single frame.
        main.last_update_fatigue = DueAfterTwoFrames(1);
        RunFrame();
        EXPECT_EQ(main.fatigue_seconds, c.before) << "not before the second has passed";
        RunFrame();
        EXPECT_EQ(main.fatigue_seconds, c.before - 1);
        EXPECT_EQ(main.fatigue_percent, c.percent);
        ExpectColour(*main.sprite_fatigue, c.colour, "fatigue icon");
        EXPECT_EQ(Active(main.yawning.Get()), c.yawns);
        EXPECT_FLOAT_EQ(main.last_update_fatigue, Clock::Time());
    }
}

TEST_F(DriveLoopTest, EachYawnShowsForAboutThreeSecondsAndTheLastOneStays)
{
    MainGameplay& main = StartDrive();
    RunFor(2.6f); // the opening fade's end takes the yawn indicator with it
    // The tick takes 601 to 600, which is a yawn mark.
    main.fatigue_seconds = 601;
    main.last_update_fatigue = DueNextFrame(1);
    RunFrame();
    ASSERT_TRUE(Active(main.yawning.Get()));
    RunFor(1.1f);
    EXPECT_FLOAT_EQ(main.yawning->alpha, 1) << "faded in over a second";
    RunFor(2.5f);
    // 3.6 s after the yawn began, three further ticks have passed, from 600 to 597. The indicator
    // is still active because its fade has only just started.
    EXPECT_EQ(main.fatigue_seconds, 597) << "faded out from here";
    EXPECT_TRUE(Active(main.yawning.Get()));
    RunFor(1.1f);
    EXPECT_FALSE(Active(main.yawning.Get()));

    // The tick to zero starts a yawn that nothing ends. The counter also stops there: five seconds
    // later it is still 0, not negative.
    main.fatigue_seconds = 1;
    main.last_update_fatigue = DueNextFrame(1);
    RunFor(5);
    EXPECT_EQ(main.fatigue_seconds, 0);
    EXPECT_TRUE(Active(main.yawning.Get()));
    EXPECT_EQ(main.fatigue_percent, 0);
}

TEST_F(DriveLoopTest, DamageIconsTakeTheirBandAndTheTrailerIconOnlyWithATrailer)
{
    MainGameplay& main = StartDrive();
    Vehicle& truck = *main.vehicle;
    const std::pair<int, const char*> cases[] = {{9, "65D032"}, {89, "D07632"}, {90, "D03232"}};
    for (auto [damage, colour] : cases) {
        truck.damage = damage;
        // Bands are only looked at once a second, so each new damage value needs its stamp moved
        // back before one frame can show it.
        main.last_update_damage = DueNextFrame(1);
        RunFrame();
        ExpectColour(*main.sprite_damage_truck, colour, "truck icon at " + std::to_string(damage));
    }
    EXPECT_FALSE(Active(main.sprite_damage_trailer.Get()));

    // A bare object with nothing but a Trailer component, set on the truck directly. No coupling
    // takes place, so only the damage display reacts to it.
    SceneObject& trailer = SceneObject::Create("trailer");
    trailer.AddComponent<Trailer>().damage = 55;
    truck.trailer = &trailer;
    main.last_update_damage = DueAfterTwoFrames(1);
    RunFrame();
    EXPECT_FALSE(Active(main.sprite_damage_trailer.Get())) << "once a second";
    RunFrame();
    EXPECT_TRUE(Active(main.sprite_damage_trailer.Get()));
    ExpectColour(*main.sprite_damage_trailer, "D08A32", "trailer icon");

    truck.trailer = nullptr;
    main.last_update_damage = DueNextFrame(1);
    RunFrame();
    EXPECT_FALSE(Active(main.sprite_damage_trailer.Get()));
}

TEST_F(DriveLoopTest, TheJobTimerTurnsRedAtThirtySecondsAndFillsItsBarForATimedJob)
{
    MainGameplay& main = StartDrive();
    EXPECT_FALSE(Active(main.timer));
    SceneObject& record = SceneObject::Create("Job");
    Job& job = record.AddComponent<Job>();
    job.job_type = Job::JobType::Timed;
    // The length follows from the distance at 1.5 s per unit, so 100 gives the 150 that the bar is
    // divided by below.
    job.distance = 100; // 150 s in all
    main.current_job = &job;
    main.isTimerRunning = true;
    // Remembered before the countdown runs, to show that above thirty seconds the label keeps the
    // colour it came with.
    const Color own = main.timer_label->color;

    main.timeLeft = 30.5f;
    RunFrame();
    EXPECT_TRUE(Active(main.timer));
    EXPECT_TRUE(main.timerBar->Owner().ActiveSelf());
    EXPECT_FLOAT_EQ(main.timeLeft, 30.5f - Clock::Delta());
    // The text is cut to whole seconds: just under 30.5 already reads 00:30, yet the label turns
    // red only when 30.0 is reached.
    EXPECT_EQ(main.timer_label->text, "00:30");
    EXPECT_FLOAT_EQ(main.timerBar->value, main.timeLeft / 150);
    EXPECT_EQ(main.timer_label->color, own);

    // Exactly 30.0 s left: the frame clock stands still, so nothing is taken off.
    Clock::SetScale(0);
    main.timeLeft = 30.0f;
    RunFrame();
    EXPECT_EQ(main.timeLeft, 30.0f);
    EXPECT_EQ(main.timer_label->color, main.red);
    Clock::SetScale(1);

    // Below 0 the job fails in that same frame; the timer itself shows the end.
    main.timeLeft = 0.005f;
    RunFrame();
    EXPECT_LT(main.timeLeft, 0);
    EXPECT_EQ(main.timer_label->text, "00:00");
    // The failing frame stops the timer, moves the job from current_job to failed_job and opens
    // the panel. The timer's own objects are hidden one frame later.
    EXPECT_FALSE(main.isTimerRunning);
    EXPECT_FALSE(main.current_job);
    EXPECT_EQ(main.failed_job.Get(), &job);
    EXPECT_TRUE(main.Panel_TimedJobFail->active);

    RunFrame();
    EXPECT_FALSE(Active(main.timer));
    EXPECT_FALSE(main.timerBar->Owner().ActiveSelf());
}

TEST_F(DriveLoopTest, TheExplosiveCargoBarShowsTheHealthLostWhileTheJobRuns)
{
    MainGameplay& main = StartDrive();
    SceneObject& trailer = SceneObject::Create("trailer");
    trailer.AddComponent<Trailer>();
    main.vehicle->trailer = &trailer;
    main.explosive_cargo = true;
    main.cargo_damage = 60;
    RunFrame();
    EXPECT_TRUE(Active(main.damage_panel));
    // The bar shows the health that is left: 60 of 100 lost leaves 0.4.
    EXPECT_FLOAT_EQ(main.damageBar->value, 0.4f);
    main.explosive_cargo = false;
    RunFrame();
    EXPECT_FALSE(Active(main.damage_panel));
}

TEST_F(DriveLoopTest, ExperienceWorthSeveralLevelsRaisesOneLevelPerTenSecondTest)
{
    MainGameplay& main = StartDrive();
    Level::SetLevel(1);
    Level::SetTotalXP(10000); // worth level 4
    // A level is gained while level x 3000 is below the experience: 3000, 6000 and 9000 are below
    // 10000, so levels 1, 2 and 3 each move up by one.
    for (int expected : {2, 3, 4}) {
        main.last_update_levelup = DueAfterTwoFrames(10);
        RunFrame();
        EXPECT_EQ(Level::GetLevel(), expected - 1) << "not before ten seconds";
        RunFrame();
        EXPECT_EQ(Level::GetLevel(), expected);
        // The third frame shows that the raise has renewed the stamp; otherwise the next level
        // would follow at once.
        RunFrame();
        EXPECT_EQ(Level::GetLevel(), expected) << "one level per test";
    }
    main.last_update_levelup = DueNextFrame(10);
    RunFrame();
    EXPECT_EQ(Level::GetLevel(), 4) << "4 x 3000 is not below 10000";
}

TEST_F(DriveLoopTest, RandomWeatherIsDrawnOnlyInSinglePlayer)
{
    MainGameplay& main = StartDrive();
    struct Case {
        int multiplayer;
        bool alwaysRains;
        float interval;
        bool draws;
    };
    // The interval depends on the setting: 420 seconds normally and 10 when it always rains. Both
    // multiplayer modes leave the weather alone even when the draw is overdue.
    const Case cases[] = {{0, false, 420, true}, {0, true, 10, true}, {1, false, 420, false}, {2, true, 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.multiplayer) + (c.alwaysRains ? ", always rain" : ""));
        Level::multiplayer = c.multiplayer;
        main.gameplayData->alwaysRains = c.alwaysRains;
        // Not a weather id, so a draw is noticed whichever id it brings.
        main.weather = -1;
        const float stamp = DueAfterTwoFrames(c.interval);
        main.last_update_random_weather = stamp;
        RunFrame();
        EXPECT_EQ(main.weather, -1);
        RunFrame();
        if (!c.draws) {
            EXPECT_EQ(main.weather, -1);
            // Compared exactly: without a draw the stamp must not be touched either.
            EXPECT_EQ(main.last_update_random_weather, stamp);
            continue;
        }
        EXPECT_FLOAT_EQ(main.last_update_random_weather, Clock::Time());
        // With constant rain the draw is fixed to 2; otherwise it may be anything from 0 to 5.
        if (c.alwaysRains) {
            EXPECT_EQ(main.weather, 2);
        } else {
            EXPECT_GE(main.weather, 0);
            EXPECT_LE(main.weather, 5);
        }
    }
    // Every id from 0 to 5 comes up, and no other.
    Level::multiplayer = 0;
    main.gameplayData->alwaysRains = false;
    bool seen[6] = {};
    // With even odds, the chance that one given id stays away for 200 draws is (5/6)^200, about 1
    // in 10^16, so chance alone will not fail the test.
    for (int draw = 0; draw < 200; ++draw) {
        main.last_update_random_weather = DueNextFrame(420);
        RunFrame();
        ASSERT_GE(main.weather, 0);
        ASSERT_LE(main.weather, 5);
        seen[main.weather] = true;
    }
    for (int id = 0; id < 6; ++id) EXPECT_TRUE(seen[id]) << "weather " << id;
}

TEST_F(DriveLoopTest, SleepMovesTheSkyEightHoursInSinglePlayerOnlyAndEndsAfterFiveSeconds)
{
    MainGameplay& main = StartDrive();
    struct Case {
        int multiplayer;
        float hourAfter;
    };
    // The hour wraps at midnight: 20 + 8 is 28, which is 4. In the two multiplayer modes the sleep
    // runs its course but the sky keeps its 20.
    for (const Case c : {Case{0, 4}, Case{1, 20}, Case{2, 20}}) {
        SCOPED_TRACE("mode " + std::to_string(c.multiplayer));
        Level::multiplayer = c.multiplayer;
        Level::showads = 0;
        main.sky_script->hour = 20;
        main.sleeping = true;
        main.sleeping_label->SetActive(true);
        main.last_update_timer = Clock::Time();
        // The checks stand just before and just after the two moments that count, 3 s for the sky
        // and 5 s for the end. Each RunFor may overrun by up to a frame, which is why the waits
        // leave a small margin.
        RunFor(2.95f);
        EXPECT_FALSE(main.sky_updated);
        EXPECT_FLOAT_EQ(main.sky_script->hour, 20);
        RunFor(0.1f);
        EXPECT_TRUE(main.sky_updated);
        EXPECT_FLOAT_EQ(main.sky_script->hour, c.hourAfter);
        RunFor(1.9f);
        EXPECT_TRUE(main.sleeping);
        RunFor(0.1f);
        EXPECT_FALSE(main.sleeping);
        // Cleared at the end so that the next sleep can move the sky again.
        EXPECT_FALSE(main.sky_updated);
        EXPECT_FALSE(main.sleeping_label->ActiveSelf());
        EXPECT_EQ(Level::showads, 1);
        EXPECT_FLOAT_EQ(main.sky_script->hour, c.hourAfter) << "once per sleep";
    }
}

TEST_F(DriveLoopTest, RefuelAndRepairWaitsEndAfterFiveSeconds)
{
    MainGameplay& main = StartDrive();
    // A pointer to member runs the same steps on both flags. They share the last_update_timer
    // stamp, so only one wait is set at a time.
    for (bool MainGameplay::*wait : {&MainGameplay::refilling, &MainGameplay::repairing}) {
        Level::showads = 0;
        main.*wait = true;
        main.last_update_timer = DueAfterTwoFrames(5);
        RunFrame();
        EXPECT_TRUE(main.*wait);
        RunFrame();
        EXPECT_FALSE(main.*wait);
        EXPECT_EQ(Level::showads, 1);
        EXPECT_FLOAT_EQ(main.interstitial_last_update, Clock::Time());
    }
}

TEST_F(DriveLoopTest, AMapSwitchStartsMoreThanOneAndAHalfSecondsAfterItWasBegun)
{
    MainGameplay& main = StartDrive();
    main.switching_map = true;
    main.switchmap_last_update = Clock::Time();
    // RunFor stops at the first frame at or past its target, so aiming one and a half frames early
    // ends at least half a frame before the limit. The two further frames then end safely beyond
    // it.
    RunFor(1.5f - 1.5f * Clock::Delta());
    EXPECT_TRUE(main.switching_map);
    RunFor(2 * Clock::Delta());
    EXPECT_FALSE(main.switching_map);
}

TEST_F(DriveLoopTest, TimedPopupsCloseAfterTheirSeconds)
{
    MainGameplay& main = StartDrive();
    // Both popups are made due in the same frame, the radar message after three seconds and the
    // police check after seven.
    main.Panel_Radar->Show(false);
    main.radar_msg_on = true;
    main.last_update_radar = DueAfterTwoFrames(3);
    main.Panel_Police_0->Show(false);
    main.police_checking = true;
    main.last_update_police = DueAfterTwoFrames(7);
    // Set by hand, so the zeros at the end prove that closing the points lets go of both brakes.
    main.vController->brakeValue = main.vController->handbrakeValue = 1;
    main.current_point_id = 2;
    main.engine_on = true; // a pending point waits for the engine to stop
    RunFrame();
    EXPECT_TRUE(main.radar_msg_on && main.police_checking);
    EXPECT_EQ(main.current_point_id, 2);
    RunFrame();
    EXPECT_FALSE(main.radar_msg_on);
    EXPECT_FALSE(main.police_checking);
    // Closing starts a slide, so right after it the panel may still be active while it moves out.
    EXPECT_TRUE(main.Panel_Radar->IsSlidingOut() || !main.Panel_Radar->active);
    EXPECT_EQ(main.current_point_id, 0) << "the radar message closes the points";
    EXPECT_EQ(main.vController->brakeValue, 0.0f);
    EXPECT_EQ(main.vController->handbrakeValue, 0.0f);
}

TEST_F(DriveLoopTest, ClosingThePointsReleasesTheTruckAndRemembersTheTutorialStep)
{
    MainGameplay& main = StartDrive();
    // A mixed choice: a tutorial step, a station prompt and a report must all be closed by the one
    // call.
    main.Panel_Tutorial_1->Show(false);
    main.Panel_Fuel_0->Show(false);
    main.Panel_JobDone->Show(false);
    main.current_point_id = 1;
    InputController::menuPressed = true;
    VehicleController& controls = *main.vController;
    controls.gas = controls.brakeValue = controls.handbrakeValue = 1;
    main.HidePoints();
    EXPECT_EQ(Level::GetTutorial(), 2);
    EXPECT_EQ(main.current_point_id, 0);
    EXPECT_FALSE(InputController::menuPressed);
    EXPECT_EQ(controls.gas + controls.brakeValue + controls.handbrakeValue, 0.0f);
    EXPECT_EQ(controls.gear_to_change, VehicleController::FirstGear);
    // Gives the slides time to finish; only then are the panel flag and its object off.
    RunFor(1);
    for (const FlyPanel* panel : {main.Panel_Tutorial_1.Get(), main.Panel_Fuel_0.Get(), main.Panel_JobDone.Get()}) {
        EXPECT_FALSE(panel->active) << panel->Owner().name;
        EXPECT_FALSE(panel->Owner().ActiveSelf()) << panel->Owner().name;
    }
    EXPECT_EQ(Level::GetTutorial(), 2) << "a closed tutorial step stays as it was";
}

TEST_F(DriveLoopTest, TheSteeringControlsFollowTheDrivingModeAndThePanels)
{
    struct Case {
        int mode;
        bool pad;
        bool arrows, wheel;
    };
    // Mode 0 tilts and needs no control on the screen, mode 1 shows the two arrows and mode 2 the
    // wheel. With a pad connected, all of them go, along with both side panels, and only the
    // dashboard is left.
    const Case cases[] = {{0, false, false, false}, {1, false, true, false}, {2, false, false, true},
                          {1, true, false, false}, {2, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.pad ? " with a pad" : ""));
        // The order matters: the store first, then the mode written to it, then the start that
        // reads the mode.
        FreshStore();
        Level::SetDrivingMode(c.mode);
        MainGameplay& main = StartDrive(c.pad);
        ASSERT_EQ(MainGameplay::controller_connected, c.pad);
        // Despite the method's name, true shows the panels and false closes them.
        main.HideMainPanels(true);
        EXPECT_EQ(main.btn_steer_left->ActiveSelf(), c.arrows);
        EXPECT_EQ(main.btn_steer_right->ActiveSelf(), c.arrows);
        // The wheel is switched through its own visible flag, the arrows through their objects.
        EXPECT_EQ(main.steering_wheel->visible, c.wheel);
        EXPECT_TRUE(main.Panel_Dashboard->active);
        EXPECT_EQ(main.Panel_Left->active, !c.pad);
        EXPECT_EQ(main.Panel_Right->active, !c.pad);
        main.HideMainPanels(false);
        EXPECT_FALSE(main.steering_wheel->visible) << "no wheel over a closed HUD";
        EXPECT_FALSE(main.Panel_Dashboard->active || main.Panel_Left->active || main.Panel_Right->active);
    }
}

// A desktop has no accelerometer: in tilt mode the arrows tilt, ramped as a keyboard axis, and a
// pad's left stick tilts as far as it is pushed.
TEST_F(DriveLoopTest, TheArrowsAndALeftStickTiltInTiltMode)
{
    Level::SetDrivingMode(0);
    MainGameplay& main = StartDrive();
    const VehicleController& truck = *main.vController;
    // Read again at each use, since the truck's latest input changes from frame to frame.
    auto steering = [&truck] { return truck.LatestInput().steering; };
    ASSERT_EQ(steering(), 0.0f) << "lying flat";

    In(0).Press(Key::RightArrow);
    RunFrame();
    RunFrame();
    // The bounds catch both mistakes: no reaction after two frames, and a key that jumps straight
    // to full lock.
    EXPECT_GT(steering(), 0.0f);
    EXPECT_LT(steering(), 0.2f) << "ramped, not at once";
    RunFor(0.5f);
    EXPECT_NEAR(steering(), 1.0f, 0.01f) << "full tilt at the stored sensitivity 1 (the truck barely rolls)";

    // Both keys change in one moment. After two frames the value must already be negative, so it
    // cannot be ramping down from the full right of before.
    In(0).Release(Key::RightArrow).Press(Key::LeftArrow);
    RunFrame();
    RunFrame();
    EXPECT_LT(steering(), 0.0f) << "turning the other way starts from the middle";
    RunFor(0.5f);
    EXPECT_NEAR(steering(), -1.0f, 0.01f);

    In(0).Release(Key::LeftArrow);
    RunFor(0.5f);
    EXPECT_FLOAT_EQ(steering(), 0.0f) << "back to the middle";

    // The stick is not ramped: two frames are enough to pass 0.6, where the arrow key was still
    // below 0.2.
    In(0).Axis(1, 0, 0.8f);
    RunFrame();
    RunFrame();
    EXPECT_GT(steering(), 0.6f);
    In(0).Axis(1, 0, 0.0f);
    RunFrame();
    RunFrame();
    EXPECT_FLOAT_EQ(steering(), 0.0f);
}

// The arrows tilt only: the buttons and the wheel steer as before.
TEST_F(DriveLoopTest, TheArrowsLeaveTheButtonsAndTheWheelAlone)
{
    for (int mode : {1, 2}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        FreshStore();
        Level::SetDrivingMode(mode);
        MainGameplay& main = StartDrive();
        VehicleController& truck = *main.vController;
        In(0).Press(Key::RightArrow);
        RunFor(0.5f);
        // The arrow key must reach neither the steering itself nor the button value that D sets.
        EXPECT_EQ(truck.LatestInput().steering, 0.0f);
        EXPECT_EQ(truck.steerButton, 0.0f);
        In(0).Release(Key::RightArrow).Press(Key::D);
        RunFor(0.5f);
        EXPECT_EQ(truck.steerButton, 1.0f) << "D is the right button";
        // One comparison covers both modes: mode 1 has to steer, and mode 2 must not, although the
        // button value is 1 in both.
        EXPECT_EQ(truck.LatestInput().steering > 0, mode == 1) << "which steers in button mode only";
        In(0).Release(Key::D);
        RunFor(0.5f);
    }
}

TEST_F(DriveLoopTest, TheDashboardStaysAsItIsInTheCabView)
{
    MainGameplay& main = StartDrive();
    // Set directly, without stepping the camera, because the panels only look at the mode number.
    // Closing the HUD then takes the side panels and leaves the dashboard.
    main.main_camera->curr_cam = 1;
    main.HideMainPanels(false);
    EXPECT_TRUE(main.Panel_Dashboard->active);
    EXPECT_FALSE(main.Panel_Left->active);
}

TEST_F(DriveLoopTest, TheGearboxPanelFollowsTheStoredChoiceAndManualGoesToTheDrivetrain)
{
    for (int gearbox : {0, 1}) {
        SCOPED_TRACE(gearbox ? "manual" : "automatic");
        FreshStore();
        Level::SetGear(gearbox);
        MainGameplay& main = StartDrive();
        EXPECT_EQ(main.manual_gearbox->ActiveSelf(), gearbox == 1);
        EXPECT_EQ(main.automatic_gearbox->ActiveSelf(), gearbox == 0);
        RunFrame();
        // The controller's manual_transmission flag only carries the choice over. One frame later
        // it is cleared, and the drivetrain alone says which gearbox is in use.
        EXPECT_EQ(main.vController->FindDrivetrain()->automatic, gearbox == 0);
        EXPECT_FALSE(main.manual_transmission) << "handed to the drivetrain";
    }
}

TEST_F(DriveLoopTest, TheDrivingModePromptIsAnsweredOnce)
{
    MainGameplay& main = StartDrive();
    // Starting the drive marks the prompt as answered, so it has to be reset afterwards or the
    // test would find the 1 it is looking for already stored.
    Level::SetSetDrivingPopup(0);
    Level::SetDrivingMode(1);
    main.Panel_DrivingMode->Show(false);
    main.DrivingModeSet();
    EXPECT_EQ(Level::GetSetDrivingPopup(), 1);
    // The answer takes the stored mode into the truck's controls and goes on to the first tutorial
    // panel.
    EXPECT_EQ(main.vController->drivingMode, 1);
    EXPECT_TRUE(main.Panel_Tutorial_0->active);
    RunFor(1);
    EXPECT_FALSE(main.Panel_DrivingMode->active);
}

TEST_F(DriveLoopTest, EveryTruckGetsItsBrandsWheelPicture)
{
    for (int truck : {0, 9, 24}) {
        FreshStore();
        // The picture is chosen while the drive starts, so each truck needs a drive of its own.
        Level::SetVehicle(truck);
        MainGameplay& main = StartDrive();
        ASSERT_TRUE(main.steering_wheel->wheelTexture) << "truck " << truck;
        EXPECT_GT(main.steering_wheel->wheelTexture->Width(), 0);
    }
}

TEST_F(DriveLoopTest, TheLoadingWheelSpinsWhileAskedTo)
{
    MainGameplay& main = StartDrive();
    main.spinn_wheel = true;
    // The task checks the flag at each step, so clearing it ends the spin by itself and the handle
    // only has to be watched.
    const TaskHandle spinning = main.StartTask(main.SpinnWheel());
    RunFor(0.5f);
    const float angle = Math::DeltaAngle(0, main.spinningwheel->transform().LocalEulerAngles().z);
    // Half a second holds ten or eleven steps, depending on the last frame, so the angle is -50 or
    // -55. DeltaAngle turns the 305 that may be stored into -55.
    EXPECT_NEAR(angle, -52.5f, 5) << "-5 degrees at once and every 0.05 s after";
    main.spinn_wheel = false;
    RunFor(0.1f);
    EXPECT_FALSE(spinning.IsRunning());
}

TEST_F(DriveLoopTest, TheVolumeFadesInToTheStoredVolumeAndOutToSilence)
{
    Level::SetVolume(0.8f);
    MainGameplay& main = StartDrive();
    // The engine's start sets the volume half a second into the drive, so the fade must wait until
    // that is over.
    RunFor(0.6f);
    // The second argument is the length in seconds: half-way through one second, 0.8 has dropped
    // to 0.4. The fade in takes two seconds and meets 0.4 after one.
    main.StartTask(main.VolumeFader(false, 1));
    RunFor(0.5f);
    EXPECT_NEAR(AudioListener::Volume(), 0.4f, 0.03f);
    RunFor(0.6f);
    EXPECT_EQ(AudioListener::Volume(), 0.0f);
    main.StartTask(main.VolumeFader(true, 2));
    RunFor(1);
    EXPECT_NEAR(AudioListener::Volume(), 0.4f, 0.03f);
    RunFor(1.1f);
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.8f);
}

// The pad's axes and keys, latched: a push acts once and the axis must come back to rest first.
TEST_F(DriveLoopTest, TheBlinkerAndEngineHazardsAxesActOncePerPush)
{
    MainGameplay& main = StartDrive();
    RunFor(0.6f);
    ASSERT_TRUE(main.engine_on);
    struct Step {
        float axis; // the pad's axis; past the dead zone the value is stretched
        bool latched;
        bool engineOn;
    };
    // The engine flips on the first push and ignores the rest until the axis has been back at
    // rest. Easing to -0.3 is not rest, so the push after it does nothing; 0 is, so the next one
    // starts the engine. 0.05 falls inside the dead zone and counts as rest, and -0.8 is far
    // enough for a push.
    const Step steps[] = {{-1, true, false}, {-1, true, false}, {-0.3f, true, false}, {-1, true, false},
                          {0, false, false}, {-1, true, true},  {0.05f, false, true}, {-0.8f, true, false}};
    constexpr int BlinkerAxis = 5, EngineHazardsAxis = 6;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.axis);
        In(0).Axis(1, BlinkerAxis, s.axis).Axis(1, EngineHazardsAxis, s.axis);
        RunFrame();
        // Without the latch, the second frame would flip the engine back.
        RunFrame(); // held over several frames
        EXPECT_EQ(main.pressed_blink, s.latched);
        EXPECT_EQ(main.pressed_ehz, s.latched);
        EXPECT_EQ(main.engine_on, s.engineOn);
    }
}

TEST_F(DriveLoopTest, AGamepadCountsWhileOneIsPluggedIn)
{
    MainGameplay& main = StartDrive();
    EXPECT_FALSE(MainGameplay::controller_connected);
    In(0).ConnectPad("First").ConnectPad("Second");
    RunFrame();
    EXPECT_TRUE(MainGameplay::controller_connected);
    In(0).DisconnectPad(1);
    RunFrame();
    EXPECT_TRUE(MainGameplay::controller_connected);
    // The pad that is left is again addressed as number 1. Only when the last one has gone does
    // the flag fall.
    In(0).DisconnectPad(1);
    RunFrame();
    EXPECT_FALSE(MainGameplay::controller_connected);

    // While one is in, its triggers are the pedals.
    In(0).Axis(1, 9, 1).Axis(1, 8, 0.5f);
    RunFrame();
    EXPECT_TRUE(MainGameplay::controller_connected);
    EXPECT_FLOAT_EQ(main.vController->gas, 1);
    EXPECT_GT(main.vController->brakeValue, 0.3f);
}

TEST_F(DriveLoopTest, TheGearButtonsFollowTheStoredGearboxThroughout)
{
    for (int gearbox : {0, 1}) {
        SCOPED_TRACE(gearbox ? "manual" : "automatic");
        FreshStore();
        Level::SetGear(gearbox);
        MainGameplay& main = StartDrive();
        // By now the drivetrain has taken the manual flag and it reads false, so the gear buttons
        // cannot rely on it to tell the two gearboxes apart.
        RunFor(1);
        ASSERT_FALSE(main.manual_transmission) << "the late step has taken it";
        VehicleController& controls = *main.vController;
        const int gear = controls.FindDrivetrain()->Gear();
        // One key has two meanings: with the manual gearbox it asks for the next lower gear, with
        // the automatic one it puts the switch in reverse.
        In(0).Press("left ctrl");
        In(0.1).Release("left ctrl");
        RunFor(0.15f);
        if (gearbox == 1) {
            EXPECT_EQ(controls.gear_to_change, gear - 1) << "one gear down";
            EXPECT_FALSE(main.gear_reverse);
        } else {
            EXPECT_TRUE(main.gear_reverse);
            EXPECT_TRUE(main.gear_reverse_on->ActiveSelf());
        }
        // The gear read next is the base for the expected one, so it must be the gear that is
        // really engaged and not one still changing.
        RunFor(1); // the gear change is done
        const int now = controls.FindDrivetrain()->Gear();
        In(0).Press("left shift");
        In(0.1).Release("left shift");
        RunFor(0.15f);
        if (gearbox == 1) {
            EXPECT_EQ(controls.gear_to_change, now + 1) << "one gear up";
        } else {
            EXPECT_FALSE(main.gear_reverse);
            EXPECT_EQ(controls.gear_to_change, VehicleController::FirstGear);
        }
    }
}

TEST_F(DriveLoopTest, TheJobsAreRegeneratedByTheNKeyOnlyInTestMode)
{
    for (bool testKeys : {false, true}) {
        SCOPED_TRACE(testKeys ? "test keys" : "no test keys");
        FreshStore();
        MainGameplay& main = StartDrive();
        main.gameplayData->testModeKeys = testKeys;
        ASSERT_FALSE(main.points_warehouse.empty());
        // A copy of the reference, kept to tell the old marker from a new one in the same place.
        const Ref<SceneObject> marker = main.points_warehouse.front();
        In(0).Press("n");
        RunFrame();
        RunFrame();
        EXPECT_EQ(main.points_warehouse.front() != marker, testKeys);
        // Regenerating replaces the markers and does not add to them: there is still one for each
        // company of the first city.
        EXPECT_EQ(main.points_warehouse.size(), main.cities[0]->companies.size());
    }
}

TEST_F(DriveLoopTest, TheNeedlesSweepOnIgnitionThenFollowRpmAndFuel)
{
    MainGameplay& main = StartDrive();
    auto angle = [](const Ref<SceneObject>& needle) {
        return Math::DeltaAngle(0, needle->transform().LocalEulerAngles().z);
    };
    // Just past the half second at which the engine starts, so the ignition second has only begun.
    RunFor(0.55f);
    ASSERT_TRUE(main.engine_on && main.ignited_engine);
    RunFor(0.9f);
    EXPECT_LT(angle(main.rpm_needle), -25) << "swept toward -33 while the engine catches";
    // About 1.65 s into the drive: the ignition is over and the needle reads the engine speed.
    RunFor(0.2f);
    ASSERT_FALSE(main.ignited_engine);
    const float rpm = main.vController->FindDrivetrain()->Rpm();
    ASSERT_GT(rpm, 0);
    // The dial turns 147 degrees over 2500 rpm, clockwise as negative: 500 rpm would be -29.4.
    EXPECT_NEAR(angle(main.rpm_needle), -rpm * 147 / 2500, 0.01f);

    // Half a tank: the truck keeps the fraction as it burns, and the needle follows it.
    main.vehicle->current_fuel_left = main.vehicle->fuel_tank_capacity / 2;
    main.vehicle->fuel_percent = 0.5f;
    // The fuel needle moves slowly, so it gets six seconds to settle near -56.5, half of its 113
    // degrees.
    RunFor(6);
    EXPECT_NEAR(angle(main.fuel_needle), -113 * main.vehicle->fuel_percent, 1);
    EXPECT_LT(main.vehicle->fuel_percent, 0.5f);
    main.StartStopEngine(false);
    RunFor(8);
    EXPECT_NEAR(angle(main.fuel_needle), 0, 1) << "rests at empty with the engine off";
    EXPECT_NEAR(angle(main.rpm_needle), 0, 3);
}

TEST_F(DriveLoopTest, TheRainFollowsTheTruckAndDiesAwayWhenItStops)
{
    MainGameplay& main = StartDrive();
    ASSERT_FALSE(main.fx_rain->ActiveSelf());
    main.isRaining = true;
    // One frame is enough to switch the rain on and place it ten units above the truck; its
    // strength then grows over the following seconds.
    RunFrame();
    EXPECT_TRUE(main.fx_rain->ActiveSelf());
    EXPECT_GT(main.rain_system->emissionRate, 0);
    const Vector3 truck = main.tempVehicle->transform().Position();
    const Vector3 rain = main.fx_rain->transform().Position();
    EXPECT_NEAR(rain.x, truck.x, 0.5f);
    EXPECT_NEAR(rain.y, truck.y + 10, 0.5f);
    RunFor(20);
    const float rate = main.rain_system->emissionRate;
    EXPECT_GT(rate, 40);
    EXPECT_LT(rate, 250);
    EXPECT_GT(main.rain_sound->volume, 0.1f);
    EXPECT_TRUE(main.rain_sound->Enabled());

    main.isRaining = false;
    RunFor(20);
    EXPECT_LT(main.rain_system->emissionRate, rate);
    EXPECT_TRUE(main.fx_rain->ActiveSelf()) << "until the last drop";
    // Ends the fade by hand. The object is switched off only when the emission has reached zero,
    // not when the rain stops.
    main.rain_system->emissionRate = 0;
    RunFrame();
    EXPECT_FALSE(main.fx_rain->ActiveSelf());
}

TEST_F(DriveLoopTest, TheRainOutsideIsNotHeardInTheCabView)
{
    MainGameplay& main = StartDrive();
    // The first step leads from the outside view to the cab, the second to the view after it. The
    // sound is switched off as a component, not turned down.
    main.main_camera->NextCamera();
    main.isRaining = true;
    RunFor(1);
    EXPECT_FALSE(main.rain_sound->Enabled());
    main.main_camera->NextCamera();
    RunFor(1);
    EXPECT_TRUE(main.rain_sound->Enabled());
}

TEST_F(DriveLoopTest, TheMarkersTheSkyAndTheSunFollowTheTruckAndTheHour)
{
    MainGameplay& main = StartDrive();
    RunFrame();
    const Transform& truck = main.tempVehicle->transform();
    const Vector3 marker = main.minimap->gps_truck->transform().Position();
    EXPECT_NEAR(marker.x, truck.Position().x, 0.01f);
    EXPECT_NEAR(marker.z, truck.Position().z, 0.01f);
    // The marker takes the truck's place on the ground and its heading, but not its height, so it
    // stays on the map's own level.
    EXPECT_NEAR(marker.y, 1005, 0.01f) << "keeps its own height";
    EXPECT_NEAR(Math::DeltaAngle(main.minimap->gps_truck->transform().EulerAngles().y, truck.EulerAngles().y), 0, 0.1f);
    EXPECT_NEAR(Vector3::Distance(main.sky_script->transform().Position(), truck.Position()), 0, 0.01f);

    SceneObject& pauseMap = SceneObject::Create("pause_map_truck");
    main.pause_map_truck = &pauseMap;
    RunFrame();
    EXPECT_EQ(pauseMap.transform().LocalPosition(), Vector3::zero) << "only while paused";
    // The flag is set directly, so no pause menu is involved. It is static and has to be cleared
    // again below, or later tests would start paused.
    MainGameplay::paused = true;
    RunFrame();
    const Vector3 onMap = pauseMap.transform().LocalPosition();
    // The map's axes are swapped and scaled by 0.012: a truck at x 100 and z 50 would stand at 0.6
    // across and -1.2 up.
    EXPECT_NEAR(onMap.x, truck.Position().z * 0.012f, 0.01f);
    EXPECT_NEAR(onMap.y, truck.Position().x * -0.012f, 0.01f);
    MainGameplay::paused = false;

    // Both ends of the range belong to it: the flare is on at exactly 11 and exactly 14.
    const std::pair<float, bool> hours[] = {{10.99f, false}, {11, true}, {14, true}, {14.01f, false}};
    for (auto [hour, flare] : hours) {
        main.sky_script->hour = hour;
        RunFrame();
        EXPECT_EQ(main.sun_light->GetComponentInChildren<LensFlare>(true)->Enabled(), flare) << hour;
    }
}

TEST_F(DriveLoopTest, TheMirrorsTakeTheSkysColourEveryFiveSeconds)
{
    MainGameplay& main = StartDrive();
    // Two plain cameras take the mirrors' places, so the colour can be read from them without
    // rendering.
    Camera* mirrors[] = {&SceneObject::Create("RearCamL").AddComponent<Camera>(), &SceneObject::Create("RearCamR").AddComponent<Camera>()};
    main.vehicle->RearCamL = mirrors[0];
    main.vehicle->RearCamR = mirrors[1];
    main.sky_script->SetHour(0);
    main.last_update_rearcams_color = DueNextFrame(5);
    RunFrame();
    const Color night = main.sky_script->SampleSkyColor();
    for (Camera* mirror : mirrors) EXPECT_EQ(mirror->backgroundColor, night);

    // The sky changes at once, but the mirrors must keep the night colour until their five seconds
    // are over, counted from the update just made.
    main.sky_script->SetHour(12);
    RunFor(4.5f);
    for (Camera* mirror : mirrors) EXPECT_EQ(mirror->backgroundColor, night) << "not before five seconds";
    RunFor(0.6f);
    for (Camera* mirror : mirrors) EXPECT_EQ(mirror->backgroundColor, main.sky_script->SampleSkyColor());
}

TEST_F(DriveLoopTest, EscapeFlipsThePauseAndConvoyPlayHasNoCancelButton)
{
    MainGameplay& main = StartDrive();
    main.Panel_PhotoMode->Show(false);
    // A panel other than the first, so finding panel 0 after the key shows that opening the menu
    // resets it.
    main.pause_menu->SetPanel(3);
    In(0).Press("escape");
    RunFrame();
    EXPECT_TRUE(MainGameplay::paused);
    EXPECT_EQ(main.pause_menu->currentPanel, 0) << "the pause menu opens on its first panel";
    EXPECT_FALSE(main.Panel_PhotoMode->active);
    // The key has to come up for a frame before a second press can count as a new one.
    In(0).Release("escape");
    RunFrame();
    In(0).Press("escape");
    RunFrame();
    EXPECT_FALSE(MainGameplay::paused);

    // Switched on by hand, so that the next frame in mode 2 has something to take away.
    main.btn_cancel_job->SetActive(true);
    Level::multiplayer = 2;
    RunFrame();
    EXPECT_FALSE(main.btn_cancel_job->ActiveSelf());
}

TEST_F(DriveLoopTest, TheWeatherTestKeysWorkOnlyInTestMode)
{
    for (bool testKeys : {false, true}) {
        SCOPED_TRACE(testKeys ? "test keys" : "no test keys");
        FreshStore();
        MainGameplay& main = StartDrive();
        main.gameplayData->testModeKeys = testKeys;
        // Different from what either key sets, so both a change and the lack of one can be seen.
        main.weather = 1;
        In(0).Press("9");
        RunFrame();
        EXPECT_EQ(main.weather, testKeys ? 2 : 1);
        In(0).Press("0");
        RunFrame();
        EXPECT_EQ(main.weather, testKeys ? 0 : 1);
    }
}

// Headless, end to end: the keys drive the truck and the HUD reads it.
TEST_F(DriveLoopTest, WDrivesTheTruckForwardTheHudShowsItAndSBrakesItToAStop)
{
    MainGameplay& main = StartDrive();
    VehicleController& controls = *main.vController;
    const Transform& truck = main.tempVehicle->transform();
    RunFor(0.6f);
    ASSERT_TRUE(main.engine_on);
    // Place and heading are kept from before the start, because the truck's transform changes as
    // it drives. The product further down measures the distance along the old heading only, so a
    // slide to the side or backwards does not count.
    const Vector3 from = truck.Position();
    const Vector3 ahead = truck.Forward();

    In(0).Press("w");
    RunFor(12);
    EXPECT_EQ(controls.gas, 1.0f);
    const float speed = controls.vehicleSpeed;
    EXPECT_GT(speed, 15) << "km/h after twelve seconds";
    EXPECT_GT(Vector3::Dot(truck.Position() - from, ahead), 20) << "it went forward";
    // The display cuts the speed to whole km/h, as the cast here does.
    EXPECT_EQ(main.val_speed->text, std::to_string(static_cast<int>(speed)));
    const int gear = controls.FindDrivetrain()->Gear();
    EXPECT_GE(gear, VehicleController::FirstGear);
    EXPECT_EQ(main.val_gear->text, HudFormat::GearText(gear));
    EXPECT_FALSE(main.btn_start_stop->ActiveSelf()) << "no engine button while moving";

    In(0).Release("w").Press("s");
    // Braking must end in a standstill and not go on into reverse. The display then reads 0 and
    // the engine button returns.
    RunFor(15);
    EXPECT_EQ(controls.gas, 0.0f);
    EXPECT_EQ(controls.brakeValue, 1.0f);
    EXPECT_LT(controls.vehicleSpeed, 1);
    EXPECT_EQ(main.val_speed->text, "0");
    EXPECT_TRUE(main.btn_start_stop->ActiveSelf());
    In(0).Release("s");
    RunFrame();
    RunFrame();
    EXPECT_EQ(controls.brakeValue, 0.0f);
}

TEST_F(DriveLoopTest, TheMainCameraFollowsTheDrivingTruckFromBehind)
{
    MainGameplay& main = StartDrive();
    Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr) << "the gameplay scene draws through its main camera";
    ASSERT_NE(main.main_camera->cam_exterior, nullptr);
    // The camera follows a point on the truck and not the truck's origin, so the distances below
    // are measured from there.
    const SceneObject* lookAt = main.main_camera->cam_exterior->target.Get();
    ASSERT_NE(lookAt, nullptr);
    EXPECT_EQ(lookAt->name, "CameraLookAtPoint");

    RunFor(0.6f);
    In(0).Press("w");
    RunFor(8);
    const Transform& truck = main.tempVehicle->transform();
    const Vector3 offset = camera->transform().Position() - lookAt->transform().Position();
    // The orbit keeps 7 to 13 units from its target, and the half unit on either side allows for
    // movement while driving.
    EXPECT_GE(offset.Magnitude(), 7 - 0.5f);
    EXPECT_LE(offset.Magnitude(), 13 + 0.5f);
    EXPECT_LT(Vector3::Dot(offset, truck.Forward()), -5) << "behind the truck";
    EXPECT_GT(offset.y, 1) << "above it";
    // Both directions have length one, so 0.95 means that the view is at most about 18 degrees off
    // the target.
    EXPECT_GT(Vector3::Dot(camera->transform().Forward(), -offset.Normalized()), 0.95f) << "looking at it";
}

TEST_F(DriveLoopTest, ThePlayerStepsThroughTheEightCameraModesWhileDriving)
{
    MainGameplay& main = StartDrive();
    CameraController& controller = *main.main_camera;
    const Camera& camera = *Camera::Main();
    const VehicleCameras& anchors = *main.vehicle->veh_cameras;
    ASSERT_TRUE(anchors.exteriorMesh);
    // The label counts from one while the modes count from zero.
    EXPECT_EQ(main.val_curr_camera->text, "1/8");
    RunFor(0.6f);
    In(0).Press("w");
    RunFor(3);

    // How far the camera may stand from what it follows: exactly at a fixed anchor, inside the
    // band of an orbit (with room for a crash's shake).
    auto distanceFrom = [&](const Ref<SceneObject>& anchor) {
        return Vector3::Distance(camera.transform().Position(), anchor->transform().Position());
    };
    // Seven presses go through modes 1 to 7, and the eighth wraps round to 0. The throttle stays
    // pressed all the while.
    for (int press = 1; press <= 8; ++press) {
        const int mode = press % 8;
        SCOPED_TRACE("mode " + std::to_string(mode));
        In(0).Press("c");
        In(0.1).Release("c");
        RunFor(1.5f);
        ASSERT_EQ(controller.curr_cam, mode);
        EXPECT_EQ(main.val_curr_camera->text, std::to_string(mode + 1) + "/8");
        EXPECT_EQ(Level::GetCamera(), mode);
        // Asked through the layer that the mesh is on at this moment, so it holds whether the mesh
        // or the camera's layers were changed. Only the cab view may lose the exterior.
        EXPECT_EQ(camera.DrawsLayer(anchors.exteriorMesh->layer), mode != CameraController::CabMode) << "the cab from inside";
        EXPECT_EQ(camera.orthographic, mode == CameraController::OverheadMode);
        switch (mode) {
        case CameraController::ExteriorMode:
            EXPECT_GE(distanceFrom(anchors.CameraLookAtPoint), 7 - 0.3f);
            EXPECT_LE(distanceFrom(anchors.CameraLookAtPoint), 13 + 0.3f);
            break;
        case CameraController::CabMode: EXPECT_LE(distanceFrom(anchors.interiorCamera), 0.26f); break;
        case CameraController::TopMode: EXPECT_LT(distanceFrom(anchors.topCamera), 0.01f); break;
        case CameraController::FrontMode:
            EXPECT_GE(distanceFrom(anchors.frontCamera), 7 - 0.3f);
            EXPECT_LE(distanceFrom(anchors.frontCamera), 13 + 0.3f);
            break;
        case CameraController::LeftMode: EXPECT_LT(distanceFrom(anchors.leftCamera), 0.01f); break;
        case CameraController::RightMode: EXPECT_LT(distanceFrom(anchors.rightCamera), 0.01f); break;
        case CameraController::OverheadMode: EXPECT_LT(distanceFrom(anchors.upCamera), 0.01f); break;
        case CameraController::RoadsideMode:
            EXPECT_LT(distanceFrom(controller.drop_camera_object), 0.01f);
            // The roadside camera stands still while the truck drives on, so this bound shows that
            // it was put down near the truck and not left far behind.
            EXPECT_LE(Vector3::Distance(camera.transform().Position(), main.tempVehicle->transform().Position()), 75);
            break;
        }
    }
    // Guards the loop above: with a standing truck, the distances could hold without any camera
    // following.
    EXPECT_GT(main.vController->vehicleSpeed, 5) << "driven all along";
}

} // namespace
