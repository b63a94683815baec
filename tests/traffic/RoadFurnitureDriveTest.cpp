// Traffic lights and a railway crossing on the game's own maps, headless, with scripted keys: the
// player's truck sets a crossing's train off and a traffic car waits for it, and a city car stops
// at a red head and drives on at green.
#include "tests/traffic/TrafficDriveFixture.h"

#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/AnimationPlayer.h"
#include "traffic/Barrier.h"
#include "traffic/CaleFerata.h"
#include "traffic/Semafor.h"
#include "traffic/SemaforPart.h"
#include "truck/Vehicle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using RoadFurnitureDriveTest = TrafficDriveFixture;

// The road's frame at a crossing: z along the road, x along the track, origin where they cross.
const Transform& RoadOf(const CaleFerata& crossing)
{
    const Transform* road = crossing.transform().Find("Road");
    EXPECT_NE(road, nullptr);
    return road ? *road : crossing.transform();
}

TEST_F(RoadFurnitureDriveTest, ATruckSetsOffACrossingsTrainAndATrafficCarWaitsAtTheLineUntilTheBarriersRise)
{
    Level::SetMap("a2"); // a highway with a railway crossing
    MainGameplay& main = StartDrive();
    ClearTraffic(main);
    CaleFerata* crossing = SceneObject::FindFirst<CaleFerata>();
    ASSERT_NE(crossing, nullptr);
    ASSERT_TRUE(crossing->train && crossing->bariera0 && crossing->bariera1);
    const Transform& road = RoadOf(*crossing);
    EXPECT_TRUE(crossing->traffic_go);
    const Vector3 trainStart = crossing->train->transform().Position();

    // The truck comes down the road (toward -z) in its right lane, through the zone 40 m out.
    Vehicle& truck = *main.vehicle;
    const Quaternion down = road.Rotation() * Quaternion::FromEuler(0, 180, 0);
    Teleport(truck, road.TransformPoint({-3.5f, 0.3f, 90}), down);
    RunFor(1);
    In(0).Press("w");
    ASSERT_TRUE(RunUntil(20, [&] { return crossing->already_done; })) << "the truck never reached the crossing's zone";
    In(0).Release("w").Press("s");
    EXPECT_TRUE(crossing->bariera0->anim->IsPlaying(Barrier::CloseClip));
    EXPECT_TRUE(crossing->bariera1->anim->IsPlaying(Barrier::CloseClip));
    EXPECT_FALSE(crossing->traffic_go);
    EXPECT_EQ(crossing->dont_cross0->Owner().tag, CaleFerata::StopTag);
    EXPECT_TRUE(crossing->bell->IsPlaying());
    RunFor(3);
    In(0).Release("s");
    EXPECT_GT(road.InverseTransformPoint(truck.transform().Position()).z, 15) << "the truck stopped short of the track";

    // A traffic car comes up the road the other way, in the lane of the first stop line.
    AI_Traffic* lane = nullptr;
    int start = -1;
    float best = std::numeric_limits<float>::max();
    for (const Ref<AI_Traffic>& route : main.traffic_scripts) {
        for (size_t i = 0; i + 1 < route->waypoints.size(); ++i) {
            const Vector3 at = road.InverseTransformPoint(route->waypoints[i]->transform().Position());
            const Vector3 next = road.InverseTransformPoint(route->waypoints[i + 1]->transform().Position());
            if (at.x < 0 || next.z <= at.z || at.z > -40 || std::abs(at.x) > 8) continue;
            if (std::abs(at.z + 90) < best) {
                best = std::abs(at.z + 90);
                lane = route.Get();
                start = static_cast<int>(i);
            }
        }
    }
    ASSERT_NE(lane, nullptr) << "no route up the road toward the crossing";
    AI_Car& car = TakeCar(*lane, start, "traffic3");
    RigidBody& body = *car.GetComponent<RigidBody>();
    auto carZ = [&] { return road.InverseTransformPoint(car.transform().Position()).z; };
    ASSERT_TRUE(RunUntil(30, [&] { return car.caleferata.Get() == crossing; })) << "the car never reached the stop line, at " << carZ();
    ASSERT_FALSE(crossing->traffic_go) << "the train must still be on its way";

    // It waits at the line while the train runs.
    float farthest = -1000;
    bool stood = false;
    ASSERT_TRUE(RunUntil(60, [&] {
        farthest = std::max(farthest, carZ());
        stood = stood || body.Velocity().Magnitude() < 0.2f;
        return crossing->traffic_go;
    })) << "the train never reached the crossing's trigger";
    EXPECT_TRUE(stood) << "the car stopped";
    EXPECT_LT(farthest, -8) << "short of the barrier";
    EXPECT_GT(Vector3::Distance(crossing->train->transform().Position(), trainStart), 50) << "the train ran";
    EXPECT_TRUE(crossing->bariera0->anim->IsPlaying(Barrier::OpenClip));
    EXPECT_EQ(crossing->dont_cross0->Owner().tag, "Untagged");
    EXPECT_FALSE(crossing->bell->IsPlaying());

    // The barriers rise: the car crosses, and the train is removed once past the trigger.
    EXPECT_TRUE(RunUntil(15, [&] { return carZ() > 5; })) << "the car stayed at " << carZ();
    EXPECT_TRUE(RunUntil(15, [&] { return !crossing->train; })) << "the train was never removed";
    EXPECT_FALSE(crossing->train_go);
    EXPECT_FALSE(crossing->train_sound) << "its sound went with it";
}

TEST_F(RoadFurnitureDriveTest, ACityCarOfTheInnerRouteStopsAtARedHeadAndDrivesOnAtGreen)
{
    MainGameplay& main = StartDrive();
    ASSERT_EQ(Level::GetMap(), "0");
    ClearTraffic(main);
    AI_Traffic& inner = *main.traffic_scripts[0]; // the inner loop, anticlockwise round the centre
    const Transform& map = main.tempMap->transform();
    // The truck stands in the other lane of the car's street, out of its way but near enough
    // that the car is not sent back to the pool.
    Teleport(*main.vehicle, map.TransformPoint({-50, 0.3f, -96.5f}), Quaternion::FromEuler(0, 270, 0));

    // The car comes east along the street south of the centre, to the junction at (100, -100).
    SemaforPart* head = nullptr;
    Semafor* junction = nullptr;
    float nearest = std::numeric_limits<float>::max();
    for (Semafor* light : SceneObject::FindAll<Semafor>()) {
        for (size_t n = 0; n < light->semafoare.size(); ++n) {
            SemaforPart* part = light->semafoare[n].Get();
            const Vector3 local = map.InverseTransformPoint(part->transform().Position());
            const float d = std::hypot(local.x - 85, local.z + 102);
            if (d < nearest) {
                nearest = d;
                head = part;
                junction = light;
            }
        }
    }
    ASSERT_NE(head, nullptr);
    ASSERT_LT(nearest, 2) << "no head on the approach";
    int ours = 0;
    while (junction->semafoare[static_cast<size_t>(ours)].Get() != head) ++ours;
    // Two turns before ours: red for 11 to 22 s yet.
    junction->semOn = (ours + 2) % static_cast<int>(junction->semafoare.size());
    junction->startTime = static_cast<int>(std::floor(Clock::Time()));
    junction->ChangeLights();
    ASSERT_FALSE(head->isOn);

    AI_Car& car = TakeCar(inner, PointNear(inner, map, {0, 0, -103.5f}), "traffic3");
    RigidBody& body = *car.GetComponent<RigidBody>();
    ASSERT_TRUE(RunUntil(15, [&] { return car.semafor.Get() == head; })) << "the car never reached the head's line";
    ASSERT_FALSE(head->isOn);
    EXPECT_EQ(head->Owner().tag, SemaforPart::OffTag);
    bool stood = false;
    float farthest = -1000;
    ASSERT_TRUE(RunUntil(25, [&] {
        stood = stood || body.Velocity().Magnitude() < 0.2f;
        farthest = std::max(farthest, map.InverseTransformPoint(car.transform().Position()).x);
        return head->isOn;
    })) << "the head never turned green";
    EXPECT_TRUE(stood) << "the car stopped at red";
    EXPECT_LT(farthest, 90) << "in the line, short of the junction";
    EXPECT_EQ(head->Owner().tag, SemaforPart::OnTag);
    EXPECT_TRUE(RunUntil(10, [&] { return map.InverseTransformPoint(car.transform().Position()).x > 100; }))
        << "green: it drives on into the junction";
}

} // namespace
