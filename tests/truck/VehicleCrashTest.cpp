/*
 * Hits the truck and its trailer against obstacles on chosen layers and checks what a crash costs
 * in damage, engine power, cargo, money, sparks and camera shake. Most tests call the fixture's
 * Hit with a speed, while the last one drives the truck into a wall through the physics. Truck and
 * trailer each count at most one crash a second, so a test lets the clock run or calls
 * ForgetLastCrash before a hit that has to count. Damage, cargo and money add up across hits
 * unless the test resets them.
 */
#include "tests/truck/TruckStateFixture.h"

#include "platform/deform/DeformablePart.h"
#include "platform/engine/Clock.h"
#include "truck/CamTouchExt.h"
#include "truck/CameraController.h"
#include "truck/CrashDamage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using VehicleCrashTest = TruckStateTest;

TEST_F(VehicleCrashTest, OneCrashCountsPerSecondAndCloserContactsOnlyThrowSparks)
{
    BoxCollider& wall = Obstacle(0);
    // The start of the truck counts like an earlier crash, so a first hit within a second of it
    // would not count.
    RunFor(1.2f); // more than a second since the truck's start
    struct Step {
        float after;   // seconds since the previous hit
        float speed;
        int damage;    // total afterwards
    };
    // The third hit comes 1.1 s after the first but just 0.6 s after the second, and it counts: 5
    // + 3 = 8. An uncounted hit therefore does not start the second over again.
    const Step steps[] = {{0, 80, 5}, {0.5f, 80, 5}, {0.6f, 40, 8}};
    for (const Step& step : steps) {
        RunFor(step.after);
        Hit(wall, step.speed);
        EXPECT_EQ(truck().damage, step.damage) << "after " << step.after << " s at " << step.speed;
        EXPECT_FALSE(truck().makeDamage);
    }
    EXPECT_EQ(SparkCount(), 1) << "each hit throws sparks, and they go once they have played";
    // The extra tenth of a second carries the clock safely past the end of the last spark.
    RunFor(CrashDamage::SparkLifetime(*truck().crash_particles) + 0.1f);
    EXPECT_EQ(SparkCount(), 0);
}

// Modes 1 and 7 stand for the cameras that must stay still although the crash counts. Mode 0 is
// the orbit around the truck.
TEST_F(VehicleCrashTest, ACountedCrashShakesOnlyTheOrbitAroundTheTruck)
{
    BoxCollider& wall = Obstacle(0);
    CameraController& camera = *main_->main_camera;
    ASSERT_TRUE(camera.cam_exterior);
    struct Case {
        int mode;
        float shake;
    };
    for (const Case c : {Case{0, Vehicle::CrashShake}, Case{1, 0}, Case{7, 0}}) {
        while (camera.curr_cam != c.mode) camera.NextCamera();
        // Cleared each time, so that the shake of mode 0 is not still there when the next mode is
        // checked.
        camera.cam_exterior->shake = 0;
        ForgetLastCrash();
        Hit(wall, 40);
        EXPECT_EQ(camera.cam_exterior->shake, c.shake) << "mode " << c.mode;
    }
    // No ForgetLastCrash this time: the hit follows right after the counted one in mode 7. The
    // camera returns to mode 0 first, since only there would a counted crash be seen.
    camera.cam_exterior->shake = 0;
    while (camera.curr_cam != 0) camera.NextCamera();
    Hit(wall, 40);
    EXPECT_EQ(camera.cam_exterior->shake, 0) << "within a second of the last: not counted";
}

// Each band includes its lower edge: below 15 gives 1 point, from 15 gives 2, from 30 gives 3,
// from 50 gives 4 and from 80 gives 5. Explosive cargo loses twice the points, so 29.9 costs 2
// points and leaves the cargo at 96, while 30 costs 3 and leaves 94.
TEST_F(VehicleCrashTest, DamageBandsAndExplosiveLossByShownSpeedAtTheirEdges)
{
    BoxCollider& wall = Obstacle(0);
    ExplosiveJob();
    struct Case {
        float speed;
        int points;
        float loss;
    };
    const Case cases[] = {{0, 1, 2},     {14.9f, 1, 2}, {15, 2, 4}, {29.9f, 2, 4}, {30, 3, 6},
                          {49.9f, 3, 6}, {50, 4, 8},    {79.9f, 4, 8}, {80, 5, 10}, {130, 5, 10}};
    for (const Case& c : cases) {
        // Damage and cargo are put back for each row, because both carry over from hit to hit.
        truck().damage = 0;
        main_->cargo_damage = 100;
        ForgetLastCrash();
        Hit(wall, c.speed);
        EXPECT_EQ(truck().damage, c.points) << c.speed;
        EXPECT_FLOAT_EQ(main_->cargo_damage, 100 - c.loss) << c.speed;
    }
}

TEST_F(VehicleCrashTest, OtherCargoLosesNoHealth)
{
    BoxCollider& wall = Obstacle(0);
    // Only the job type differs from the explosive case, where a hit at 60 would take 8 off the
    // cargo.
    ExplosiveJob().job_type = Job::JobType::Timed;
    ForgetLastCrash();
    Hit(wall, 60);
    EXPECT_FLOAT_EQ(main_->cargo_damage, 100);
}

// The total damage picks the share of the initial values: up to 30 leaves 0.95 of the power and
// full torque, 31 to 50 leaves 0.85 and 0.9, and from 51 on both stand at 0.8. The shares do not
// multiply from crash to crash: 31 gives 0.85 of the initial power, not 0.85 of the 0.95 before
// it.
TEST_F(VehicleCrashTest, EngineDeratesByTotalDamageFromTheInitialValues)
{
    BoxCollider& slow = Obstacle(0); // each hit below 15 adds exactly 1
    const float power = drivetrain().InitialMaxPower();
    const float torque = drivetrain().InitialMaxTorque();
    // With a power of 0 every share would be 0 too, and the comparisons would prove nothing.
    ASSERT_GT(power, 0);
    struct Case {
        int totalDamage;
        float power;  // shares of the initial values
        float torque;
    };
    for (Case c : {Case{1, 0.95f, 1}, Case{30, 0.95f, 1}, Case{31, 0.85f, 0.9f}, Case{50, 0.85f, 0.9f}, Case{51, 0.8f, 0.8f},
                   Case{80, 0.8f, 0.8f}}) {
        // The damage is set one point short, so the slow hit brings it exactly to the total under
        // test.
        truck().damage = c.totalDamage - 1;
        ForgetLastCrash();
        Hit(slow, 5);
        ASSERT_EQ(truck().damage, c.totalDamage);
        EXPECT_FLOAT_EQ(drivetrain().maxPower, power * c.power) << c.totalDamage;
        EXPECT_FLOAT_EQ(drivetrain().maxTorque, torque * c.torque) << c.totalDamage;
        // Another crash in the same range takes nothing more off.
        if (c.totalDamage != 30 && c.totalDamage != 50) {
            // 30 and 50 are left out because one more point would carry them into the next range,
            // at 31 and 51.
            ForgetLastCrash();
            Hit(slow, 5);
            EXPECT_FLOAT_EQ(drivetrain().maxPower, power * c.power) << c.totalDamage + 1;
        }
    }
}

TEST_F(VehicleCrashTest, UndamagedTruckKeepsItsEngineOnAHitThatNeverDamages)
{
    BoxCollider& kerb = Obstacle(CrashDamage::NeverDamagesLayer);
    // Half power matches none of the derating shares, so the check at the end would notice if the
    // hit set the power afresh.
    drivetrain().maxPower = drivetrain().InitialMaxPower() * 0.5f; // set by someone else: left alone
    ForgetLastCrash();
    Hit(kerb, 90);
    EXPECT_EQ(truck().damage, 0);
    EXPECT_FLOAT_EQ(drivetrain().maxPower, drivetrain().InitialMaxPower() * 0.5f);
}

// What the layer of the other object decides, one counted crash each.
TEST_F(VehicleCrashTest, LayersDecideDamageFinesAndTheOfficer)
{
    struct Case {
        int layer;
        float speed;
        bool inPoliceCheck;
        int damage;
        int paid;
        bool popup;
        bool sparks;
        bool coins;
    };
    // An officer costs 1000 only inside a police check and only from a speed of 12, so 11.9 is
    // free. Damage still follows the speed bands on his layer, but no sparks fly. The last row
    // shows that being in a check costs nothing when something other than an officer is hit.
    const Case cases[] = {
        {CrashDamage::NeverDamagesLayer, 60, false, 0, 0, false, true, false},
        {CrashDamage::CrashFineLayer, 20, false, 2, 50, true, true, false},
        {CrashDamage::PoliceLayer, 11.9f, true, 1, 0, false, false, false},
        {CrashDamage::PoliceLayer, 12, true, 1, 1000, false, false, true},
        {CrashDamage::PoliceLayer, 40, false, 3, 0, false, false, false}, // an officer outside any check
        {0, 40, true, 3, 0, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("layer " + std::to_string(c.layer) + " at " + std::to_string(c.speed));
        // Money, expenses, sound, popup and the truck's flags are all left over from the row
        // before. Each is put back so that a row shows its own crash alone.
        Level::SetMoney(StartMoney);
        Level::SetMonthlyReportCurrentExpenses(0);
        if (main_->coins_sound) main_->coins_sound->Stop();
        if (main_->Panel_CrashPopup) main_->Panel_CrashPopup->Hide(false);
        main_->crashpanel_on = false;
        truck().damage = 0;
        truck().flag_no_damage = true;
        truck().cruiseControl = true;
        truck().cruise_speed = 20;
        Police& officer = SceneObject::Create("officer").AddComponent<Police>();
        // A set police_script is what makes the truck count as being inside a check.
        truck().police_script = c.inPoliceCheck ? &officer : nullptr;
        BoxCollider& other = Obstacle(c.layer);
        ForgetLastCrash();
        // Sparks from earlier rows may still be playing, so the row looks for a rise in the count
        // rather than for a fixed number.
        const int sparksBefore = SparkCount();

        Hit(other, c.speed);

        EXPECT_EQ(truck().damage, c.damage);
        EXPECT_EQ(Level::GetMoney(), StartMoney - c.paid);
        EXPECT_EQ(Level::GetMonthlyReportCurrentExpenses(), c.paid);
        // Asserted before use because the next lines read through the reference.
        ASSERT_TRUE(main_->Panel_CrashPopup);
        EXPECT_EQ(main_->Panel_CrashPopup->active, c.popup);
        EXPECT_EQ(main_->crashpanel_on, c.popup);
        if (c.popup) {
            EXPECT_EQ(main_->last_update_crashpanel, Clock::Time());
        }
        EXPECT_EQ(SparkCount() > sparksBefore, c.sparks);
        ASSERT_TRUE(main_->coins_sound);
        EXPECT_EQ(main_->coins_sound->IsPlaying(), c.coins);
        // Every counted crash ends the no-damage bonus and the cruise control, layer 8 too.
        EXPECT_FALSE(truck().flag_no_damage);
        EXPECT_FALSE(truck().cruiseControl);
        EXPECT_EQ(truck().cruise_speed, 0);
        truck().police_script = nullptr;
    }
}

// The fine belongs to the check, not to the vehicle or the hit. The trailer counts its own
// crashes, so its hit right after the truck's does count, and the money stays put only because
// this check has been paid for.
TEST_F(VehicleCrashTest, AnOfficerFinesOnceAPoliceCheckWhoeverHitsHimAndHowOften)
{
    Police& officer = SceneObject::Create("officer").AddComponent<Police>();
    BoxCollider& body = Obstacle(CrashDamage::PoliceLayer);
    Trailer& trailer = SpawnTrailer(true);
    truck().police_script = &officer;
    trailer.police_script = &officer;
    RunFor(1.1f);

    Hit(body, 30);
    EXPECT_EQ(Level::GetMoney(), StartMoney - 1000);
    RunFor(1.1f);
    Hit(body, 30);         // the truck again
    Hit(trailer, body, 30); // and the trailer, the same officer
    EXPECT_EQ(Level::GetMoney(), StartMoney - 1000);
    EXPECT_EQ(Level::GetMonthlyReportCurrentExpenses(), 1000);

    // The check lasts while the truck or its trailer is in it; the next one fines again.
    truck().police_script = nullptr;
    // Lets frames pass with the truck outside, so that the check could end if the trailer were not
    // still in it.
    RunFor(0.1f);
    truck().police_script = &officer;
    // Makes sure the hit counts, so that a missing fine can be due only to the check that is still
    // going on.
    ForgetLastCrash();
    Hit(body, 30);
    EXPECT_EQ(Level::GetMoney(), StartMoney - 1000) << "the trailer kept the check going";
    truck().police_script = nullptr;
    trailer.police_script = nullptr;
    // With truck and trailer both outside, these frames end the check. The next hit opens a new
    // one, which brings the total to 2000.
    RunFor(0.1f);
    truck().police_script = &officer;
    ForgetLastCrash();
    Hit(body, 30);
    EXPECT_EQ(Level::GetMoney(), StartMoney - 2000);
}

// The wall lies on the layer that fines the truck, so the unchanged money at the end shows that a
// trailer crash skips the fine altogether.
TEST_F(VehicleCrashTest, TheTrailerCountsItsOwnCrashesAndCostsOnlyDamageAndCargo)
{
    BoxCollider& wall = Obstacle(CrashDamage::CrashFineLayer);
    BoxCollider& kerb = Obstacle(CrashDamage::NeverDamagesLayer);
    ExplosiveJob();
    Trailer& trailer = SpawnTrailer(true);
    truck().cruiseControl = true; // held at a standstill, so the truck stays where it is
    truck().cruise_speed = 0;
    controller().brakeValue = 0;
    const float power = drivetrain().maxPower;
    RunFor(1.1f);

    struct Step {
        float after;
        Collider* other;
        int trailerDamage;
        float cargo;
    };
    // A counted hit at 40 gives 3 points and takes 6 off the cargo. The hit after 0.5 s comes too
    // soon, and the kerb hit 1.1 s after the first damages nothing because of its layer. The last
    // wait is longer than a second by itself, so that hit counts however the kerb was treated.
    const Step steps[] = {{0, &wall, 3, 94}, {0.5f, &wall, 3, 94}, {0.6f, &kerb, 3, 94}, {1.1f, &wall, 6, 88}};
    for (const Step& step : steps) {
        RunFor(step.after);
        Hit(trailer, *step.other, 40);
        EXPECT_EQ(trailer.damage, step.trailerDamage) << "after " << step.after;
        EXPECT_FLOAT_EQ(main_->cargo_damage, step.cargo) << "after " << step.after;
        EXPECT_FALSE(trailer.makeDamage);
    }
    // The truck's own state is untouched: no fine or popup, no derating, bonus and cruise kept.
    EXPECT_EQ(truck().damage, 0);
    EXPECT_EQ(Level::GetMoney(), StartMoney);
    EXPECT_FALSE(main_->Panel_CrashPopup->active);
    EXPECT_FLOAT_EQ(drivetrain().maxPower, power);
    EXPECT_TRUE(truck().flag_no_damage);
    EXPECT_TRUE(truck().cruiseControl);

    // Truck and trailer counted apart: a truck crash at 40 in the same moment takes 6 more.
    Hit(wall, 40);
    EXPECT_FLOAT_EQ(main_->cargo_damage, 82);
    // The truck's crash took 6 more off the cargo but added nothing to the trailer's own damage.
    EXPECT_EQ(trailer.damage, 6);
}

// At 80 a coupled trailer would take 5 points and cost the cargo 10. Uncoupled, it leaves nothing
// but one more spark effect.
TEST_F(VehicleCrashTest, AnUncoupledTrailerOnlyThrowsSparks)
{
    BoxCollider& wall = Obstacle(0);
    ExplosiveJob();
    Trailer& trailer = SpawnTrailer(false);
    RunFor(1.1f);
    const int sparks = SparkCount();
    Hit(trailer, wall, 80);
    EXPECT_EQ(trailer.damage, 0);
    EXPECT_FLOAT_EQ(main_->cargo_damage, 100);
    EXPECT_EQ(SparkCount(), sparks + 1);
}

TEST_F(VehicleCrashTest, RepairRestoresDamageEngineBodyAndTrailer)
{
    BoxCollider& wall = Obstacle(0);
    Trailer& trailer = SpawnTrailer(true);
    ASSERT_FALSE(truck().damage_scripts.empty());
    for (int crash = 0; crash < 12; ++crash) {
        ForgetLastCrash();
        // The trailer keeps its own crash time, so it is moved back by hand alongside the truck's
        // to let both hits of every round count.
        trailer.last_update_crash = Clock::Time() - 5;
        Hit(wall, 85);
        Hit(trailer, wall, 85);
    }
    // Twelve crashes at 85 bring 5 points each. At 60 the engine is in the lowest range, so the
    // repair has something to restore on every count.
    ASSERT_EQ(truck().damage, 60);
    ASSERT_EQ(trailer.damage, 60);
    ASSERT_LT(drivetrain().maxPower, drivetrain().InitialMaxPower());
    bool dented = false;
    // Empty references are skipped while looking for a dent. After the repair each part has to
    // exist.
    for (const auto& part : truck().damage_scripts) dented = dented || (part && part->IsDented());
    ASSERT_TRUE(dented) << "the cab dents where it was hit";

    truck().Repair();

    EXPECT_EQ(truck().damage, 0);
    EXPECT_EQ(trailer.damage, 0);
    EXPECT_FLOAT_EQ(drivetrain().maxPower, drivetrain().InitialMaxPower());
    EXPECT_FLOAT_EQ(drivetrain().maxTorque, drivetrain().InitialMaxTorque());
    for (const auto& part : truck().damage_scripts) {
        ASSERT_TRUE(part);
        EXPECT_FALSE(part->IsDented()) << part->Owner().name;
    }
}

// Through the physics: the truck driven into a wall.
TEST_F(VehicleCrashTest, DrivingIntoAWallOnTheFineLayerCostsTheFineAndDentsTheCab)
{
    // Gives the truck time to settle on its wheels, and puts more than a second between its start
    // and the crash.
    RunFor(2.0f);
    EXPECT_TRUE(truck().flag_no_damage) << "standing on the road is no crash";
    EXPECT_EQ(truck().damage, 0);

    const Transform& frame = truck().transform();
    SceneObject& wall = SceneObject::Create("wall");
    wall.layer = CrashDamage::CrashFineLayer;
    // The wall is 4 high, so its centre is raised by 2 to stand it on the level of the truck's
    // origin. It takes the truck's rotation and so faces it squarely.
    wall.transform().SetPositionAndRotation(frame.Position() + frame.Forward() * 12.0f + Vector3{0, 2, 0}, frame.Rotation());
    wall.AddComponent<BoxCollider>().size = {8, 4, 1};
    // Both brakes are released, or the truck could lose its speed before it reaches the wall.
    controller().handbrakeValue = 0;
    controller().brakeValue = 0;
    RigidBody& body = *truck().Owner().GetComponent<RigidBody>();
    body.SetVelocity(frame.Forward() * 8.0f);

    // Stops at the first damage, so that one crash and one fine are looked at. The cap of 120
    // frames ends the test if the truck never arrives.
    for (int frameCount = 0; frameCount < 120 && truck().damage == 0; ++frameCount) RunFrame();

    EXPECT_GT(truck().damage, 0);
    EXPECT_FALSE(truck().flag_no_damage);
    EXPECT_EQ(Level::GetMoney(), StartMoney - 50);
    EXPECT_TRUE(main_->Panel_CrashPopup->active);
    EXPECT_GT(SparkCount(), 0);
    bool dented = false;
    for (const auto& part : truck().damage_scripts) dented = dented || (part && part->IsDented());
    EXPECT_TRUE(dented);
}

} // namespace
