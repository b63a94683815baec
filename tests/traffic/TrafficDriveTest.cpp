#include "tests/traffic/TrafficDriveFixture.h"

#include "platform/physics/RigidBody.h"
#include "platform/pool/ObjectPool.h"
#include "platform/pool/Pools.h"
#include "traffic/AI_Car.h"
#include "traffic/AI_Traffic.h"
#include "truck/Vehicle.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

bool Lit(const Ref<SceneObject>& lamp) { return lamp && lamp->ActiveSelf(); }

using TrafficDriveTest = TrafficDriveFixture;

TEST_F(TrafficDriveTest, ACityCarDrivesItsRouteWaitsBehindTheTruckAndGoesBackToThePoolWhenLeftFarBehind)
{
    MainGameplay& main = StartDrive();
    ASSERT_EQ(Level::GetMap(), "0");
    ASSERT_FALSE(main.traffic_scripts.empty());
    AI_Traffic& inner = *main.traffic_scripts[0]; // the inner loop, anticlockwise round the centre
    // The car alone on the map: the spawners' own cars would queue in front of it.
    inner.KillAllCars();
    for (const Ref<AI_Traffic>& spawner : main.traffic_scripts) spawner->SetEnabled(false);
    const Transform& map = main.tempMap->transform();
    ObjectPool& pool = *Pools::Find(AI_Car::PoolName);

    // The truck stands in the loop's lane on the street south of the centre, heading east.
    Vehicle& truck = *main.vehicle;
    truck.transform().SetPositionAndRotation(map.TransformPoint({30, 0.3f, -103.5f}), Quaternion::FromEuler(0, 90, 0));
    RigidBody& truckBody = *truck.GetComponent<RigidBody>();
    truckBody.SetVelocity({});
    truckBody.SetAngularVelocity({});
    RunFor(1);

    // The car starts on the west street, drives south, turns left into the truck's street.
    AI_Car& car = TakeCar(inner, PointNear(inner, map, {-103.5f, 0, 0}), "traffic3");
    RigidBody& body = *car.GetComponent<RigidBody>();
    int passed = 0;
    int target = car.currentWaypoint;
    bool indicated = false;
    auto standing = [&] { return (car.obstacle || car.obstacleL || car.obstacleR) && body.Velocity().Magnitude() < 0.1f; };
    ASSERT_TRUE(RunUntil(60, [&] {
        if (car.currentWaypoint != target) {
            ++passed;
            target = car.currentWaypoint;
        }
        indicated = indicated || car.blinking_left;
        return passed >= 4 && standing();
    })) << "passed " << passed << " points, at " << map.InverseTransformPoint(car.transform().Position()).x;
    EXPECT_TRUE(indicated) << "the corner's trigger put the left indicator on";
    EXPECT_FALSE(car.blinking_left) << "and the one after it put it out";
    EXPECT_TRUE(Lit(car.stop0) && Lit(car.stop1));
    EXPECT_FALSE(car.avarii) << "it stopped short of the truck";
    const float gap = Vector3::Distance(car.transform().Position(), truck.transform().Position());
    EXPECT_GT(gap, 8);
    EXPECT_LT(gap, 14);
    EXPECT_NEAR(map.InverseTransformPoint(car.transform().Position()).z, -103.5f, 1) << "in the truck's lane";
    EXPECT_NEAR(Vector3::Dot(car.transform().Up(), Vector3::up), 1, 1e-3f);

    RunFor(3);
    EXPECT_TRUE(standing()) << "it waits while the truck stands";
    EXPECT_TRUE(pool.IsSpawned(&car.Owner()));

    // The truck drives off east; the car follows its loop north and is left behind.
    const int cars = inner.totalCars;
    In(0).Press("w");
    ASSERT_TRUE(RunUntil(60, [&] { return Vector3::Distance(car.transform().Position(), truck.transform().Position()) > 255; }))
        << "the truck never got 250 m away";
    In(0).Release("w").Press("s");
    EXPECT_TRUE(RunUntil(3.5f, [&] { return !pool.IsSpawned(&car.Owner()); })) << "the 3-second check sends it back";
    EXPECT_FALSE(car.Owner().ActiveSelf());
    EXPECT_FALSE(car.go);
    EXPECT_EQ(inner.totalCars, cars - 1);
}

} // namespace
