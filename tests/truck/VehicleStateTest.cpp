/*
 * Drives a whole truck through the fixture, frame by frame, and checks what that leaves behind in
 * its fuel, cruise control, odometer, sounds, smoke, driver and flag. A test typically sets an
 * input on the controller, the body or main_, runs frames and then reads the truck's fields, so
 * the frames between setting and reading matter. The shader test starts the level anew for each
 * row. The last test does without the fixture and builds a bare truck in an engine of its own.
 */
#include "tests/truck/TruckStateFixture.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/render/AnimationPlayer.h"
#include "platform/render/MeshRenderer.h"
#include "truck/CrashDamage.h"
#include "truck/TouchSteeringWheel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using VehicleStateTest = TruckStateTest;

// The needle's turn about z, in -180..180.
float NeedleAngle(const Vehicle& truck)
{
    const float z = truck.fuel_needle_gauge->transform().LocalEulerAngles().z;
    // Euler angles come back as 0..360, so a needle a hair below zero reads about 359.999; folded,
    // it is -0.001 and still counts as near 0.
    return z > 180 ? z - 360 : z;
}

TEST_F(VehicleStateTest, FuelBurnsOneUnitASecondOfRunningEngineAndTheNeedleFollowsTheLevel)
{
    ASSERT_TRUE(truck().fuel_needle_gauge);
    const float capacity = truck().fuel_tank_capacity;
    RunFor(3);
    EXPECT_EQ(truck().current_fuel_left, capacity) << "no fuel burns with the engine off";
    EXPECT_NEAR(NeedleAngle(truck()), 90, 1e-3f) << "full";

    main_->engine_on = true;
    const float start = Clock::Time();
    RunFor(30);
    // Taken from the clock, since the frames need not add up to exactly 30 seconds.
    const float seconds = Clock::Time() - start;
    const float burnt = capacity - truck().current_fuel_left;
    // A unit once more than a second has passed since the last: just under one a second.
    EXPECT_GE(burnt, std::floor(seconds) - 1);
    // Each wait runs slightly over a second, so the count can fall behind the clock but not pass
    // it: 30.01 seconds allow 29 or 30 units.
    EXPECT_LE(burnt, std::floor(seconds));
    EXPECT_FLOAT_EQ(truck().fuel_percent, truck().current_fuel_left / capacity);
    EXPECT_NEAR(NeedleAngle(truck()), 90 * truck().current_fuel_left / capacity, 1e-3f);
}

TEST_F(VehicleStateTest, TheLastUnitStopsTheEngineAndShowsTheOutOfFuelPanel)
{
    ASSERT_TRUE(main_->Panel_OutOfFuel);
    const float capacity = truck().fuel_tank_capacity;
    truck().current_fuel_left = 2;
    // The fraction is a field of its own beside the level, so both are set by hand to agree.
    truck().fuel_percent = 2 / capacity;
    main_->engine_on = true;
    // Long enough for one burn, from 2 to 1. The further 1.1 seconds below make 2.3 in all, enough
    // for the second burn, which empties the tank.
    RunFor(1.2f);
    EXPECT_EQ(truck().current_fuel_left, 1);
    EXPECT_FALSE(main_->Panel_OutOfFuel->active);

    RunFor(1.1f);
    EXPECT_EQ(truck().current_fuel_left, 0);
    EXPECT_FALSE(main_->engine_on);
    EXPECT_EQ(controller().handbrakeValue, 1) << "the stopped engine holds the truck";
    EXPECT_TRUE(main_->Panel_OutOfFuel->active);
    EXPECT_TRUE(main_->Panel_OutOfFuel->main_obj->ActiveSelf());
    // The gauge's fraction keeps its last step; the needle shows the tank as it is.
    EXPECT_FLOAT_EQ(truck().fuel_percent, 1 / capacity);
    EXPECT_NEAR(NeedleAngle(truck()), 0, 1e-3f);
    RunFor(2);
    EXPECT_EQ(truck().current_fuel_left, 0) << "an empty tank stays empty";
}

TEST_F(VehicleStateTest, CruiseControlTakesOverAboveTenAndHoldsTheSpeedUntilACrashOrTheBrake)
{
    // The handbrake stays on: only the hold keeps the truck going.
    controller().handbrakeValue = 1;
    controller().brakeValue = 0;
    RigidBody& body = *truck().Owner().GetComponent<RigidBody>();
    const Vector3 forward = truck().transform().Forward();

    struct Case {
        float shownSpeed;
        bool engineOn;
        bool takesOver;
    };
    // Ten itself is too slow, and a stopped engine refuses even at 11. The accepting row comes
    // last because the others expect cruise control off and cruise_speed 0, and nothing in the
    // loop switches it off again.
    for (Case c : {Case{9, true, false}, Case{10, true, false}, Case{11, false, false}, Case{11, true, true}}) {
        main_->engine_on = c.engineOn;
        // The body's real speed differs from the shown one: the threshold looks at vehicleSpeed,
        // while the held speed, 3, comes from the body's velocity.
        body.SetVelocity(forward * 3.0f);
        controller().vehicleSpeed = c.shownSpeed;
        truck().CruiseControl(true);
        EXPECT_EQ(truck().cruiseControl, c.takesOver) << c.shownSpeed;
        EXPECT_FLOAT_EQ(truck().cruise_speed, c.takesOver ? 3.0f : 0.0f) << c.shownSpeed;
    }

    for (int frame = 0; frame < 30; ++frame) {
        RunFrame();
        // Only the part of the velocity along the truck's nose is held to 3, so bobbing on the
        // springs does not count.
        ASSERT_NEAR(Vector3::Dot(body.Velocity(), truck().transform().Forward()), 3.0f, 1e-3f) << "frame " << frame;
    }
    EXPECT_TRUE(truck().cruiseControl);

    // Any brake lets go, however little.
    controller().brakeValue = 0.05f;
    RunFrame();
    EXPECT_FALSE(truck().cruiseControl);
    EXPECT_EQ(truck().cruise_speed, 0);

    // And a counted crash, whatever it hits.
    controller().brakeValue = 0;
    // The frames run since may have changed the shown speed, and taking over again needs more than
    // ten.
    controller().vehicleSpeed = 11;
    truck().CruiseControl(true);
    ASSERT_TRUE(truck().cruiseControl);
    ForgetLastCrash();
    Hit(Obstacle(CrashDamage::NeverDamagesLayer), 11);
    EXPECT_FALSE(truck().cruiseControl);

    truck().CruiseControl(true);
    truck().CruiseControl(false);
    EXPECT_FALSE(truck().cruiseControl);
    EXPECT_EQ(truck().cruise_speed, 0);
}

TEST_F(VehicleStateTest, TheOdometerAddsTheStraightDistanceOfEveryFrame)
{
    RigidBody& body = *truck().Owner().GetComponent<RigidBody>();
    body.isKinematic = true; // moved by the script only
    // One frame goes by first, so that whatever settling into place adds is already in the
    // distance read below.
    RunFrame();
    const Vector3 start = truck().transform().Position();
    const float before = truck().distance;
    // 30 m east, then 40 m north in one jump, then back 10 m.
    for (int metre = 1; metre <= 30; ++metre) {
        truck().transform().SetPosition(start + Vector3{static_cast<float>(metre), 0, 0});
        RunFrame();
    }
    truck().transform().SetPosition(start + Vector3{30, 0, 40});
    RunFrame();
    truck().transform().SetPosition(start + Vector3{20, 0, 40});
    RunFrame();
    // The path is 30 + 40 + 10 = 80 metres, though start and end lie only about 44.7 apart:
    // driving back must add, not subtract.
    EXPECT_NEAR(truck().distance - before, 80, 1e-2f);
    // The factor applies to the whole distance, so these 80 metres add about 4.75 to it.
    EXPECT_NEAR(truck().distance_in_game_km, truck().distance * 0.0594f, 1e-4f);
}

TEST_F(VehicleStateTest, AirBrakesHissOnceAtTheStopAfterGoingFasterThanFifteen)
{
    ASSERT_EQ(truck().sounds_air.size(), 2u);
    // Counts the sources sounding now; an empty entry counts as silent.
    auto playing = [this] {
        int count = 0;
        for (const auto& sound : truck().sounds_air) count += sound && sound->IsPlaying() ? 1 : 0;
        return count;
    };
    struct Step {
        float speed;
        bool armedAfter;
        int playingAfter;
    };
    // The order matters, as each row builds on the one before: 0.5 without arming stays silent, 15
    // is not yet enough, 15.1 arms, 5 and 1 keep it armed, and 0.9 disarms it and plays one of the
    // two sounds.
    const Step steps[] = {{10, false, 0}, {0.5f, false, 0}, {15, false, 0}, {15.1f, true, 0},
                          {5, true, 0},   {1, true, 0},     {0.9f, false, 1}};
    for (const Step& step : steps) {
        HoldShownSpeed(step.speed);
        RunFrame();
        EXPECT_EQ(truck().air_trigger_speed, step.armedAfter) << step.speed;
        EXPECT_EQ(playing(), step.playingAfter) << step.speed;
    }
    // Standing on, nothing more plays once the hiss has ended.
    int starts = 0;
    // Starts true because the hiss of the last step is still sounding; false would count it as a
    // new start.
    bool wasPlaying = true;
    for (int frame = 0; frame < 150; ++frame) {
        RunFrame();
        const bool now = playing() > 0;
        if (now && !wasPlaying) ++starts;
        wasPlaying = now;
    }
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(playing(), 0);
}

TEST_F(VehicleStateTest, ExhaustSmokesOnlyUnderLoadInGearsTwoFiveAndSix)
{
    ASSERT_TRUE(truck().smoke_system);
    RunFrame();
    // The system plays even at idle; it is the emission rate that stops the smoke.
    EXPECT_TRUE(truck().smoke_system->IsPlaying());
    EXPECT_EQ(truck().smoke_system->emissionRate, 0) << "idling";

    main_->engine_on = true;
    controller().handbrakeValue = 0;
    controller().brakeValue = 0;
    controller().gas = 1;
    bool smoked = false;
    for (int frame = 0; frame < 600; ++frame) {
        RunFrame();
        const int gear = drivetrain().Gear();
        // Rpm and gear are read after the frame and must lead to the rate the truck set during it:
        // 10 when pulling, otherwise 0, with nothing between.
        const bool pulling = drivetrain().Rpm() > 1600 && (gear == 2 || gear == 5 || gear == 6);
        ASSERT_EQ(truck().smoke_system->emissionRate, pulling ? 10 : 0) << "frame " << frame << " gear " << gear;
        smoked = smoked || pulling;
    }
    // Without this, a run that never passed 1600 rpm would succeed having compared nothing but
    // zeros.
    EXPECT_TRUE(smoked) << "a pull-away revs the first gear past 1600";
}

TEST_F(VehicleStateTest, TheDriversArmsFollowTheAppliedSteering)
{
    ASSERT_TRUE(truck().driver_anim);
    const Transform* arms = truck().driver_anim->transform().Find("Arms");
    ASSERT_NE(arms, nullptr);
    controller().drivingMode = 2; // the touch wheel's value applies as it comes
    // Set here by hand: the wheel itself, left at the centre, would write 0 over it every frame.
    main_->steering_wheel->SetEnabled(false);
    // With no ramp either way, the applied steering need not creep towards its target, which five
    // frames might not be enough for.
    controller().steeringRampTime = controller().steeringReleaseTime = 0;
    struct Case {
        float steer;
        float roll;
    };
    // The roll is -35 degrees times the steering, so 0.5 gives -17.5. Each row differs from the
    // one before, so a pose left over from it cannot pass.
    for (Case c : {Case{-1, 35}, Case{0, 0}, Case{0.5f, -17.5f}, Case{1, -35}, Case{-0.5f, 17.5f}}) {
        controller().steer = c.steer;
        // The input reaches the pose through the next physics steps; give it a few frames.
        for (int frame = 0; frame < 5; ++frame) RunFrame();
        float roll = arms->LocalEulerAngles().z;
        // A roll of -35 is read back as 325 and has to be folded before comparing.
        if (roll > 180) roll -= 360;
        EXPECT_NEAR(roll, c.roll, 0.05f) << c.steer;
    }
}

TEST_F(VehicleStateTest, TheFlagWavesFasterWithSpeedWhileAFlagIsFitted)
{
    ASSERT_TRUE(truck().flagMaterial) << "the template gives the flag material";
    Material& flag = *truck().flagMaterial;
    // Fast enough for a wave speed of 10 with a flag fitted, so the 0.7 read below shows that the
    // speed was not applied.
    HoldShownSpeed(60);
    RunFrame();
    EXPECT_FLOAT_EQ(flag.GetFloat("_WaveSpeed"), 0.7f) << "no flag fitted: the material is left alone";

    // An empty object will do: the pointer being set is what counts as fitted.
    truck().part_small_flag = &SceneObject::Create("small_flag");
    struct Case {
        float speed;
        float waveSpeed;
        float strength;
    };
    // Each step begins strictly above its bound: 50 still gives 7, 35 gives 4, and 20 drops to
    // 0.7, where the strength halves as well.
    for (Case c : {Case{60, 10, 1}, Case{50.1f, 10, 1}, Case{50, 7, 1}, Case{35.1f, 7, 1}, Case{35, 4, 1}, Case{20.1f, 4, 1},
                   Case{20, 0.7f, 0.5f}, Case{0, 0.7f, 0.5f}}) {
        HoldShownSpeed(c.speed);
        RunFrame();
        EXPECT_FLOAT_EQ(flag.GetFloat("_WaveSpeed"), c.waveSpeed) << c.speed;
        EXPECT_FLOAT_EQ(flag.GetFloat("_WaveStrength"), c.strength) << c.speed;
    }
}

TEST_F(VehicleStateTest, BodyShaderAndShadowFollowTheQualityTierAndTheFrameCoverTakesThePlainPaint)
{
    struct Case {
        int tier;
        int truckId;
        const char* shader;
        bool shadow;
    };
    // Tier 0 gets the simple shader and no shadow. At the higher tiers the truck matters too: 27
    // takes Truck/CarPaint, while 28 takes Standard.
    for (Case c : {Case{0, 3, "Simple/Diffuse", false}, Case{1, 3, "Truck/CarPaint", true}, Case{2, 27, "Truck/CarPaint", true},
                   Case{1, 28, "Standard", true}}) {
        SCOPED_TRACE("tier " + std::to_string(c.tier) + ", truck " + std::to_string(c.truckId));
        // The store is renewed and the tier and truck chosen before Start, because the checks read
        // the truck that stands there after it.
        FreshStore();
        Level::SetDeviceRange(c.tier);
        Level::SetVehicle(c.truckId);
        Start();
        ASSERT_TRUE(main_->vehicle);
        const Vehicle& spawned = *main_->vehicle;
        ASSERT_TRUE(spawned.main_material && spawned.framecover_material && spawned.shadow);
        EXPECT_EQ(spawned.main_material->shader, c.shader);
        EXPECT_EQ(spawned.framecover_material->shader, c.shader);
        // The cover has a material object of its own: shader and colour match the body's, but it
        // carries no texture.
        EXPECT_NE(spawned.framecover_material, spawned.main_material);
        EXPECT_EQ(spawned.framecover_material->color, spawned.main_material->color);
        EXPECT_EQ(spawned.framecover_material->mainTexture, nullptr);
        EXPECT_EQ(spawned.shadow->ActiveSelf(), c.shadow);
        EXPECT_EQ(spawned.id, c.truckId);
    }
}

// A truck made by hand: the start takes the fitted big flag's own material, and only then.
// A fitted big flag is mounted, and its material taken, by the tuning build (VehicleTuningTest).
TEST(VehicleStartTest, TheBigFlagsMaterialIsTakenOnlyWhenABigFlagIsFitted)
{
    Engine engine;
    for (bool fitted : {false}) {
        SceneObject& truckObject = SceneObject::Create("truck");
        // Kept inactive while its fields are filled, so that the start, which follows activation
        // and a frame, finds flagMaterial already set.
        truckObject.SetActive(false);
        Vehicle& truck = truckObject.AddComponent<Vehicle>();
        const MaterialPtr templateFlag = std::make_shared<Material>("Flag/Wave");
        truck.flagMaterial = templateFlag;
        MeshRenderer* cloth = nullptr;
        if (fitted) {
            SceneObject& part = SceneObject::Create("big_flag_0");
            SceneObject& pole = SceneObject::Create("pole");
            SceneObject& mesh = SceneObject::Create("cloth");
            pole.transform().SetParent(&part.transform());
            mesh.transform().SetParent(&pole.transform());
            cloth = &mesh.AddComponent<MeshRenderer>();
            cloth->materials.push_back(std::make_shared<Material>("Flag/Wave"));
            truck.part_big_flag = &part;
        }
        truckObject.SetActive(true);
        engine.RunFrame();
        if (fitted) {
            EXPECT_EQ(truck.flagMaterial, cloth->SharedMaterial(0)) << "the flag's own instance, set back on it";
            EXPECT_NE(truck.flagMaterial, templateFlag);
        } else {
            // With no big flag the given material must stay in place, the same object and not a
            // copy.
            EXPECT_EQ(truck.flagMaterial, templateFlag);
        }
    }
}

} // namespace
