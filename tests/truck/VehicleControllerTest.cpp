/*
 * Checks how the truck's controller turns pedals, steering sources, gear requests and stored
 * settings into the DriverInput that the vehicle acts on. A test stores its settings through
 * Level, builds a truck, writes a road speed into the drivetrain and asks for an answer by hand.
 * The speed that an answer works with comes from the answer before, so tests that depend on speed
 * ask twice. Pause flag, settings store and input backend are shared by the whole process, and the
 * fixture puts them into a known state for each test.
 */
#include "truck/VehicleController.h"

#include "career/Level.h"
#include "career/MainGameplay.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/StoredSettings.h"
#include "platform/vehicle/Drivetrain.h"
#include "platform/vehicle/VehicleDynamics.h"
#include "truck/Vehicle.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr float KmhPerMs = 3.6f;

// A truck with its controller over a fresh store, and the drive's controller on an inactive
// object: it holds engine_on but brings no drive up. The answer is asked for by hand
// (OnFrame), with the road speed written straight into the drivetrain.
class VehicleControllerTest : public ::testing::Test {
protected:
    // The raw script pointer is taken before the backend moves into the input module, which owns
    // it from then on. Tests steer the device through that pointer, so it is good only while the
    // module keeps this backend.
    VehicleControllerTest()
    {
        StoredSettings::UseInMemory();
        Level::ResetForTests();
        MainGameplay::paused = false;
        auto backend = std::make_unique<ScriptedInputBackend>();
        script = backend.get();
        Input::Module().SetBackend(std::move(backend));
    }
    // The pause flag and the stored settings are static and outlive the fixture, so they are put
    // back here for whatever test runs next in the process.
    ~VehicleControllerTest() override
    {
        MainGameplay::paused = false;
        StoredSettings::UseInMemory();
        Level::ResetForTests();
    }

    // Settings are read when the controller is created, so the tests store theirs first.
    VehicleController& MakeTruck()
    {
        // Each call builds a new game object and a new truck and points the fixture's pointers at
        // them. Helpers such as SetRoadSpeed and Answer therefore work on the newest truck only,
        // even where a test still holds a reference to an earlier one.
        SceneObject& game = SceneObject::Create("GameController");
        game.SetActive(false);
        main = &game.AddComponent<MainGameplay>();
        main->engine_on = true;
        SceneObject& object = SceneObject::Create("Truck");
        body = &object.AddComponent<RigidBody>();
        body->mass = 7000;
        // Without gravity the truck does not fall in the tests that run engine frames.
        body->useGravity = false;
        drivetrain = &object.AddComponent<Drivetrain>();
        vehicle = &object.AddComponent<Vehicle>();
        vehicle->main = main;
        controller = &object.AddComponent<VehicleController>();
        controller->vehicle = vehicle;
        return *controller;
    }

    // The drivetrain as the last physics step left it.
    void SetRoadSpeed(float kmh) { drivetrain->Step(0.02f, 0, 0, 0, 0, kmh / KmhPerMs, kmh / KmhPerMs); }

    // Runs one controller frame and hands back its result. The first call after SetRoadSpeed takes
    // in the new speed, and the second is the first one to act on it.
    const DriverInput& Answer()
    {
        controller->OnFrame();
        return controller->LatestInput();
    }

    // Members are built before the constructor body runs, so the engine already exists when the
    // body installs the input backend.
    Engine engine;
    ScriptedInputBackend* script = nullptr;
    MainGameplay* main = nullptr;
    RigidBody* body = nullptr;
    Drivetrain* drivetrain = nullptr;
    Vehicle* vehicle = nullptr;
    VehicleController* controller = nullptr;
};

// The flag changed_gear means done: true says that no request is waiting, and false says that
// gear_to_change still has to be answered. A later request simply overwrites gear_to_change, so
// there is no queue.
TEST_F(VehicleControllerTest, GearRequestsWaitOnceAndTheLastOfAFrameWins)
{
    // A bare controller, with no vehicle or drivetrain beside it, is enough here because the test
    // calls nothing but the request methods. The local name hides the fixture's pointer.
    auto& controller = SceneObject::Create("Truck").AddComponent<VehicleController>();
    EXPECT_TRUE(controller.changed_gear) << "nothing pending at construction";
    EXPECT_EQ(controller.gear_to_change, VehicleController::NeutralGear);
    EXPECT_TRUE(controller.speedlimiter);

    controller.GearReverse();
    controller.GearForward();
    EXPECT_FALSE(controller.changed_gear);
    EXPECT_EQ(controller.gear_to_change, VehicleController::FirstGear);
    controller.GearReverse();
    EXPECT_EQ(controller.gear_to_change, VehicleController::ReverseGear);
}

TEST_F(VehicleControllerTest, TheCreationStepTakesTheStoredControlSettings)
{
    {
        // This truck must be built before anything is stored, so that it shows the values of an
        // empty store. The second truck is built after the setters because a controller takes its
        // settings at creation.
        VehicleController& defaults = MakeTruck();
        EXPECT_EQ(defaults.steerSensitivity, 1.0f);
        EXPECT_EQ(defaults.mph, 0);
        EXPECT_FALSE(defaults.manual);
        EXPECT_TRUE(defaults.speedlimiter);
        EXPECT_EQ(defaults.drivingMode, 0);
        EXPECT_TRUE(defaults.changed_gear);
        EXPECT_EQ(defaults.gear_to_change, VehicleController::NeutralGear);
    }
    Level::SetSensitivity(1.7f);
    Level::SetSpeed(1);
    Level::SetGear(1);
    Level::SetSpeedLimiter(0);
    Level::SetDrivingMode(2);
    VehicleController& stored = MakeTruck();
    EXPECT_EQ(stored.steerSensitivity, 1.7f);
    EXPECT_EQ(stored.mph, 1);
    EXPECT_TRUE(stored.manual);
    EXPECT_FALSE(stored.speedlimiter);
    EXPECT_EQ(stored.drivingMode, 2);
}

// Full gas becomes 0.2 under cruise control, and also at 95 km/h with the limiter, which in
// addition cuts the body's speed to 90 km/h, or 90 / 3.6 = 25 m/s. With gas at 0 neither the
// throttle nor the velocity is touched, even at 95 km/h.
TEST_F(VehicleControllerTest, ThrottleByEngineCruiseControlAndLimiter)
{
    struct Case {
        const char* what;
        bool engineOn, cruise;
        int mph;
        float gas, kmh;
        float throttle;
        bool clamped;
    };
    // The mph rows prove that the limit is held in km/h: 95 km/h is shown as about 59 mph and is
    // limited all the same, while 85 km/h is not.
    const Case cases[] = {
        {"engine off", false, false, 0, 1.0f, 40, 0.0f, false},
        {"cruise control on", true, true, 0, 1.0f, 60, 0.2f, false},
        {"limiter in km/h", true, false, 0, 1.0f, 95, 0.2f, true},
        {"limiter in mph acts from 90 km/h, not a shown 90", true, false, 1, 1.0f, 95, 0.2f, true},
        {"mph below 90 km/h", true, false, 1, 1.0f, 85, 1.0f, false},
        {"gas 0 at 95 km/h", true, false, 0, 0.0f, 95, 0.0f, false},
        {"plain gas", true, false, 0, 0.6f, 50, 0.6f, false},
    };
    for (const Case& c : cases) {
        Level::SetSpeed(c.mph);
        VehicleController& truck = MakeTruck();
        main->engine_on = c.engineOn;
        vehicle->cruiseControl = c.cruise;
        SetRoadSpeed(c.kmh);
        Answer(); // the speed the limiter reads is the last answer's
        // The slanted direction shows that the limiter shortens the velocity without turning it.
        // {3, 0, 4} normalises to {0.6, 0, 0.8}, so a clamped truck must end at {15, 0, 20}. It is
        // set after the first answer, so only the answer under test can change it.
        const Vector3 velocity = Vector3{3, 0, 4}.Normalized() * (c.kmh / KmhPerMs);
        body->SetVelocity(velocity);
        truck.gas = c.gas;
        EXPECT_FLOAT_EQ(Answer().throttle, c.throttle) << c.what;
        const Vector3 expected = c.clamped ? Vector3{3, 0, 4}.Normalized() * 25.0f : velocity;
        EXPECT_NEAR((body->Velocity() - expected).Magnitude(), 0.0f, 1e-3f) << c.what;
    }
}

// The driving mode picks the source of the steering: mode 0 takes the tilt, mode 1 steerButton and
// mode 2 steer. Only the tilt fades with speed, by 1 - kmh / 150, so 0.4 * 1.5 = 0.6 at a
// standstill becomes 0.3 at 75 km/h. All three sources are given different values, so a wrong
// choice shows up.
TEST_F(VehicleControllerTest, SteeringByDrivingMode)
{
    script->At(0).Acceleration({0.4f, 0, -0.9f});
    // One engine frame lets the input module take over the scripted acceleration before the first
    // truck asks for it.
    engine.RunFrame();
    struct Case {
        int mode;
        float kmh;
        float steering;
    };
    // Tilt 0.4 at sensitivity 1.5; the fade stops at 0 instead of inverting past 150.
    const Case cases[] = {{0, 0, 0.6f}, {0, 75, 0.3f}, {0, 150, 0.0f}, {0, 200, 0.0f}, {1, 200, -1.0f}, {2, 200, 0.35f}};
    for (const Case& c : cases) {
        Level::SetDrivingMode(c.mode);
        Level::SetSensitivity(1.5f);
        VehicleController& truck = MakeTruck();
        truck.steerButton = -1;
        truck.steer = 0.35f;
        SetRoadSpeed(c.kmh);
        Answer();
        EXPECT_NEAR(Answer().steering, c.steering, 1e-5f) << "mode " << c.mode << " at " << c.kmh;
    }
}

TEST_F(VehicleControllerTest, SteeringTimesFollowTheMode)
{
    VehicleController& truck = MakeTruck();
    // The truck is built in the default mode 0, and the value 0.7 differs from everything the
    // modes set. That makes it visible which of the two times a mode leaves alone: mode 1 changes
    // just the ramp, mode 2 sets both to 0.
    truck.steeringRampTime = truck.steeringReleaseTime = 0.7f; // as a template sets them
    Level::SetDrivingMode(1);
    truck.RefreshSteeringMode();
    EXPECT_EQ(truck.drivingMode, 1);
    EXPECT_EQ(truck.steeringRampTime, 2.0f);
    EXPECT_EQ(truck.steeringReleaseTime, 0.7f) << "the template's";
    Level::SetDrivingMode(2);
    truck.RefreshSteeringMode();
    EXPECT_EQ(truck.steeringRampTime, 0.0f);
    EXPECT_EQ(truck.steeringReleaseTime, 0.0f);
}

// The controller passes on 0.8 * 2.0 = 1.6 unclamped, and the steering that is applied stops at 1.
// The truck stands still, so no speed fade lowers the value.
TEST_F(VehicleControllerTest, TiltTimesSensitivityBeyondFullLockIsClampedByTheBase)
{
    script->At(0).Acceleration({0.8f, 0, -0.6f});
    Level::SetSensitivity(2.0f);
    VehicleController& truck = MakeTruck();
    truck.Owner().AddComponent<VehicleDynamics>();
    // Engine frames take the place of Answer here, because the applied steering comes about only
    // when the vehicle side runs as well.
    engine.RunFrames(3);
    EXPECT_FLOAT_EQ(truck.LatestInput().steering, 1.6f);
    EXPECT_FLOAT_EQ(truck.AppliedSteering(), 1.0f);
}

TEST_F(VehicleControllerTest, AGearRequestIsAnsweredOnceAndASecondInTheFrameReplacesIt)
{
    VehicleController& truck = MakeTruck();
    drivetrain->SetGear(4);
    truck.gas = 0.05f; // no pull-away help
    truck.GearReverse();
    truck.GearForward();
    // Answering a request also sets changed_gear back to true. The drivetrain is not stepped in
    // between and stays in gear 4, which is why the next answer names 4 again.
    EXPECT_EQ(Answer().targetGear, VehicleController::FirstGear);
    EXPECT_TRUE(truck.changed_gear);
    EXPECT_EQ(Answer().targetGear, 4) << "then the drivetrain's own gear again";
}

// Gears are indexed from reverse at the bottom to GearCount() - 1 at the top. A shift past either
// end leaves no request at all, so changed_gear stays true.
TEST_F(VehicleControllerTest, ManualShiftsStopAtTheEndsOfTheGearbox)
{
    VehicleController& truck = MakeTruck();
    drivetrain->SetGear(drivetrain->GearCount() - 1);
    truck.ManualUp();
    EXPECT_TRUE(truck.changed_gear) << "no gear above the top";
    truck.ManualDown();
    EXPECT_EQ(truck.gear_to_change, drivetrain->GearCount() - 2);
    // Uses up the waiting downshift. Otherwise changed_gear would still be false at the check
    // below reverse.
    Answer();
    drivetrain->SetGear(VehicleController::ReverseGear);
    truck.ManualDown();
    EXPECT_TRUE(truck.changed_gear) << "no gear below reverse";
    truck.ManualUp();
    EXPECT_EQ(truck.gear_to_change, VehicleController::NeutralGear);
}

// The help remembers which direction was asked for last, even after that request has been
// answered. The truck starts in reverse every time, so first gear in the second answer can come
// only from the help.
TEST_F(VehicleControllerTest, PullAwayHelpPutsAnAutomaticInFirstUnlessReverseWasAskedFor)
{
    struct Case {
        const char* what;
        int mph;
        bool reverseAsked;
        float kmh;
        int target;
    };
    // The threshold lies at 5 km/h whatever unit is shown. 4.5 km/h is below it and brings first
    // gear, while at 6 km/h the drivetrain's reverse gear stays.
    const Case cases[] = {
        {"after GearForward", 0, false, 0, VehicleController::FirstGear},
        {"after GearReverse", 0, true, 0, VehicleController::ReverseGear},
        {"in mph below 5 km/h (3.1 shown)", 1, false, 4.5f, VehicleController::FirstGear},
        {"at 5 km/h and more", 0, false, 6, VehicleController::ReverseGear},
    };
    for (const Case& c : cases) {
        Level::SetSpeed(c.mph);
        VehicleController& truck = MakeTruck();
        drivetrain->SetGear(VehicleController::ReverseGear);
        SetRoadSpeed(c.kmh);
        c.reverseAsked ? truck.GearReverse() : truck.GearForward();
        // Takes in the road speed and uses up the gear request while the gas is still untouched,
        // so the next answer shows the help alone.
        Answer();
        truck.gas = 1;
        EXPECT_EQ(Answer().targetGear, c.target) << c.what;
    }
}

TEST_F(VehicleControllerTest, ThePauseKeepsTheShownSpeed)
{
    Level::SetSpeed(1);
    VehicleController& truck = MakeTruck();
    SetRoadSpeed(100);
    Answer();
    // The shown speed in mph is km/h times 0.62, so 100 km/h reads 62.
    EXPECT_NEAR(truck.vehicleSpeed, 62.0f, 1e-3f);
    MainGameplay::paused = true;
    SetRoadSpeed(0);
    Answer();
    // A second paused answer makes sure that the new speed of 0 does not come through one frame
    // late.
    Answer();
    EXPECT_NEAR(truck.vehicleSpeed, 62.0f, 1e-3f);
}

// Pedal values pass through as they were set, while the starter and the clutch keep their resting
// values even with both brakes in use.
TEST_F(VehicleControllerTest, TheAnswerNeverStartsTheEngineNorUsesTheClutch)
{
    VehicleController& truck = MakeTruck();
    truck.brakeValue = 0.4f;
    truck.handbrakeValue = 1;
    const DriverInput& answer = Answer();
    EXPECT_FALSE(answer.startEngine);
    EXPECT_EQ(answer.clutch, 0.0f);
    EXPECT_EQ(answer.brake, 0.4f);
    EXPECT_EQ(answer.handbrake, 1.0f);
}

} // namespace
