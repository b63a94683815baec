// The roadside services of a city on the game's own content, headless, with scripted keys and
// touches: the truck drives into the fuel station, the service garage and the motel, stops its
// engine with the "EngineHazards" control and takes the offer with a finger; then it passes the
// town's speed camera too fast.
#include "tests/career/DriveLoopFixture.h"

#include "career/FlyPanel.h"
#include "career/Point.h"
#include "platform/physics/RigidBody.h"
#include "platform/sky/SkyController.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiSystem.h"
#include "truck/Vehicle.h"
#include "truck/VehicleController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

bool Shown(const Ref<FlyPanel>& panel) { return panel && panel->active && panel->Owner().ActiveSelf(); }

class ServiceDriveTest : public DriveLoopTest {
protected:
    void SetUp() override
    {
        main_ = &StartDrive();
        RunFor(1);
        ASSERT_TRUE(main_->engine_on);
        Level::SetMoney(20000);
        Level::SetMonthlyReportCurrentExpenses(0);
    }

    // A finger down on the middle of the widget and up again a few frames later.
    void Tap(const SceneObject& button, int finger = 1)
    {
        const auto* sprite = button.GetComponent<ui::Sprite>();
        ASSERT_NE(sprite, nullptr) << button.name;
        const ui::PixelRect rect = sprite->ScreenRect();
        ASSERT_FALSE(rect.Empty()) << button.name << " is not on the screen";
        const float height = static_cast<float>(ui::UiSystem::Current().ScreenArea().height);
        const Vector2 at{rect.x + rect.width * 0.5f, height - (rect.y + rect.height * 0.5f)};
        In(0).Touch(finger, TouchPhase::Began, at);
        In(0.1).Touch(finger, TouchPhase::Ended, at);
        RunFor(0.2f);
    }

    // One push of the engine's side of the "EngineHazards" control.
    void PushEngineControl()
    {
        In(0).Press("i");
        RunFor(0.1f);
        In(0).Release("i");
        RunFor(0.1f);
    }

    // Puts the truck on the street a little before the zone of the tag, heading into it, and
    // drives in with the throttle until the zone asks for the engine to stop; then brakes to a halt.
    void DriveInto(const char* tag, int pointId)
    {
        SceneObject* zone = SceneObject::FindWithTag(tag);
        ASSERT_NE(zone, nullptr) << "no " << tag << " on the start map";
        Vehicle& truck = *main_->vehicle;
        const Vector3 centre = zone->transform().Position();
        const Vector3 ground = truck.transform().Position();
        truck.transform().SetPositionAndRotation({centre.x, ground.y, centre.z - 16}, Quaternion::FromEuler(0, 0, 0));
        if (auto* body = truck.Owner().GetComponent<RigidBody>()) {
            body->SetVelocity({});
            body->SetAngularVelocity({});
        }
        RunFor(0.5f);
        if (!main_->engine_on) PushEngineControl();
        RunFor(1.2f);
        ASSERT_TRUE(main_->engine_on);
        In(0).Press("w");
        const bool entered = RunUntil(25, [&] { return main_->current_point_id == pointId; });
        In(0).Release("w").Press("s");
        ASSERT_TRUE(entered) << "the truck never reached the " << tag;
        RunUntil(10, [&] { return main_->vController->vehicleSpeed < 0.5f; });
        In(0).Release("s");
        RunFrame();
        EXPECT_EQ(main_->vehicle->current_point.Get(), zone->GetComponent<Point>()) << "it stopped inside";
    }

    MainGameplay* main_ = nullptr;
};

TEST_F(ServiceDriveTest, TheFuelStationFillsTheTankForItsPrice)
{
    Vehicle& truck = *main_->vehicle;
    truck.current_fuel_left = truck.fuel_tank_capacity / 2;
    DriveInto("point_gas", 1);
    EXPECT_TRUE(Shown(main_->Panel_Fuel_0));
    PushEngineControl();
    EXPECT_FALSE(main_->engine_on);
    ASSERT_TRUE(Shown(main_->Panel_Fuel_1));
    const int price = static_cast<int>((truck.fuel_tank_capacity - truck.current_fuel_left) * 1.7f);
    EXPECT_EQ(main_->refill_cost, price);
    EXPECT_GT(price, 0);
    RunFor(0.5f); // the slide in
    Tap(*SceneObject::Find("HUD/Panels/Panel_Fuel_1/btn_refill"));
    EXPECT_TRUE(main_->refilling);
    RunFor(5.2f);
    EXPECT_FALSE(main_->refilling);
    EXPECT_EQ(truck.current_fuel_left, truck.fuel_tank_capacity);
    EXPECT_EQ(Level::GetMoney(), 20000 - price);
    EXPECT_EQ(Level::GetMonthlyReportCurrentExpenses(), price);
    EXPECT_EQ(Level::showads, 1);
}

TEST_F(ServiceDriveTest, TheServiceGarageRepairsTheTruckForItsPrice)
{
    Vehicle& truck = *main_->vehicle;
    truck.damage = 30;
    DriveInto("point_service", 2);
    EXPECT_TRUE(Shown(main_->Panel_Service_0));
    PushEngineControl();
    ASSERT_TRUE(Shown(main_->Panel_Service_1));
    const int price = truck.damage * 25;
    EXPECT_EQ(main_->repair_cost, price);
    RunFor(0.5f);
    Tap(*SceneObject::Find("HUD/Panels/Panel_Service_1/btn_repair"));
    EXPECT_TRUE(main_->repairing);
    RunFor(5.2f);
    EXPECT_FALSE(main_->repairing);
    EXPECT_EQ(truck.damage, 0);
    EXPECT_EQ(Level::GetMoney(), 20000 - price);
    EXPECT_EQ(Level::GetMonthlyReportCurrentExpenses(), price);
}

TEST_F(ServiceDriveTest, TheMotelMovesTheClockEightHoursOn)
{
    main_->fatigue_seconds = 100;
    DriveInto("point_sleep", 3);
    PushEngineControl();
    ASSERT_TRUE(Shown(main_->Panel_Sleep_1));
    RunFor(0.5f);
    const float hour = main_->sky_script->hour;
    Tap(*SceneObject::Find("HUD/Panels/Panel_Sleep_1/btn_sleep"));
    EXPECT_TRUE(main_->sleeping);
    EXPECT_EQ(main_->fatigue_seconds, 2000);
    RunFor(5.2f);
    EXPECT_FALSE(main_->sleeping);
    EXPECT_NEAR(main_->sky_script->hour, std::fmod(hour + 8, 24.0f), 0.1f);
    EXPECT_EQ(Level::GetMoney(), 20000) << "sleeping costs nothing";
}

TEST_F(ServiceDriveTest, TheTownSpeedCameraFinesATruckAtSixty)
{
    SceneObject* camera = SceneObject::FindWithTag("radar");
    ASSERT_NE(camera, nullptr);
    Vehicle& truck = *main_->vehicle;
    const Vector3 at = camera->transform().Position();
    const Vector3 ground = truck.transform().Position();
    // Along the street across the camera's zone, at 60 km/h from the start.
    truck.transform().SetPositionAndRotation({at.x - 20, ground.y, at.z}, Quaternion::FromEuler(0, 90, 0));
    RigidBody* body = truck.Owner().GetComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    const Vector3 velocity = truck.transform().Forward() * (60 / 3.6f);
    In(0).Press("w");
    const bool fined = RunUntil(3, [&] {
        body->SetVelocity(velocity);
        return Level::GetMoney() != 20000;
    });
    In(0).Release("w");
    ASSERT_TRUE(fined) << "passed the camera at " << main_->vController->vehicleSpeed << " km/h";
    EXPECT_EQ(Level::GetMoney(), 19500);
    EXPECT_EQ(Level::GetMonthlyReportCurrentExpenses(), 500);
    EXPECT_TRUE(Shown(main_->Panel_Radar));
}

} // namespace
