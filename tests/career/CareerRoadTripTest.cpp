// A whole job across two map edges on the game's own content, headless: a fresh start in
// Amsterdam, an easy job to Bruxelles taken on the board and its trailer coupled, then only the
// scripted keys W, S, A and D drive the rig out of the yard and through the streets, over the edge
// onto the highway a1, over its far edge into Bruxelles and into the destination's auto-park zone.
#include "tests/career/DriveLoopFixture.h"

#include "career/City.h"
#include "career/Company.h"
#include "career/FlyPanel.h"
#include "career/Job.h"
#include "career/UIJob.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SwingTwistJoint.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"
#include "platform/vehicle/VehicleControllerBase.h"
#include "platform/vehicle/VehicleWheel.h"
#include "traffic/AI_Traffic.h"
#include "truck/InputController.h"
#include "truck/Trailer.h"
#include "truck/Vehicle.h"
#include "truck/VehicleController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int AmsterdamId = 0;
constexpr int BruxellesId = 5;
constexpr int PickUpCompany = 2;   // its yard opens onto the street z = -100, near the way out
constexpr int DeliveryCompany = 1; // its yard opens onto the street z = 100
constexpr float DegreesPerRadian = 57.29578f;

// The road ahead as points in the world frame, each with the speed to arrive there at.
struct RoutePoint {
    Vector3 at;
    float kmh;
};

// A corner of the route: straight legs meet at the corners and are rounded with the corner's
// radius (0 keeps it sharp). The leg into the corner is driven at `leg`, the corner at `turn`.
struct Corner {
    Vector3 at;
    float radius;
    float leg, turn;
};

float FlatDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
Vector3 Flat(Vector3 v) { return Vector3{v.x, 0, v.z}; }

// The corners, rounded, as points at most two metres apart.
std::vector<RoutePoint> Rounded(const std::vector<Corner>& corners)
{
    std::vector<RoutePoint> route;
    auto straightTo = [&](Vector3 to, float kmh) {
        const Vector3 from = route.empty() ? to : route.back().at;
        const int steps = std::max(1, static_cast<int>(std::ceil(FlatDistance(from, to) / 2)));
        for (int i = 1; i <= steps; ++i) route.push_back({from + (to - from) * (static_cast<float>(i) / steps), kmh});
    };
    for (size_t i = 0; i < corners.size(); ++i) {
        const Corner& c = corners[i];
        if (route.empty() || c.radius <= 0 || i + 1 >= corners.size()) {
            straightTo(c.at, c.leg);
            continue;
        }
        const Vector3 in = Flat(c.at - route.back().at).Normalized();
        const Vector3 out = Flat(corners[i + 1].at - c.at).Normalized();
        const float turn = std::acos(std::clamp(Vector3::Dot(in, out), -1.0f, 1.0f));
        const float tangent = c.radius * std::tan(turn / 2);
        const Vector3 arcStart = c.at - in * tangent;
        straightTo(arcStart, c.leg);
        // Round the centre of the arc, which lies on the inside of the turn.
        const bool left = in.z * out.x - in.x * out.z < 0;
        const Vector3 right{in.z, 0, -in.x};
        const Vector3 centre = arcStart + right * (left ? -c.radius : c.radius);
        const int steps = std::max(2, static_cast<int>(std::ceil(turn * c.radius / 2)));
        for (int k = 1; k <= steps; ++k) {
            const float angle = turn * static_cast<float>(k) / steps * (left ? -1.0f : 1.0f);
            const Quaternion spin = Quaternion::AngleAxis(angle * DegreesPerRadian, Vector3::up);
            route.push_back({centre + spin * (arcStart - centre), c.turn});
        }
    }
    return route;
}

class CareerRoadTripTest : public DriveLoopTest {
protected:
    // The scripted driver is blind to other traffic and would run into it: the roads are kept
    // empty, on every map the trip reaches.
    static void KeepTrafficOff(MainGameplay& main)
    {
        for (const Ref<AI_Traffic>& spawner : main.traffic_scripts) {
            if (!spawner || !spawner->Enabled()) continue;
            spawner->KillAllCars();
            spawner->SetEnabled(false);
        }
    }

    // Holds one of two opposite keys, or neither, pressing and releasing only what changes.
    void HoldKeys(const char* minus, const char* plus, int want, int& held)
    {
        if (want == held) return;
        if (held < 0) In(0).Release(minus);
        if (held > 0) In(0).Release(plus);
        if (want < 0) In(0).Press(minus);
        if (want > 0) In(0).Press(plus);
        held = want;
    }

    // The driver: each frame it looks a little way down the route and steers toward that point
    // with A and D, and keeps the route's speed with W and S, braking early for slow corners.
    class Driver {
    public:
        Driver(CareerRoadTripTest& test, MainGameplay& main, std::vector<RoutePoint> route)
            : test_(test), main_(main), route_(std::move(route))
        {
            // The wheelbase from the steered to the last fixed axle.
            float front = -1e9f, rear = 1e9f;
            for (const VehicleWheel* wheel : main.tempVehicle->GetComponentsInChildren<VehicleWheel>()) {
                const float z = main.tempVehicle->transform().InverseTransformPoint(wheel->transform().Position()).z;
                if (wheel->steerFactor > 0) front = std::max(front, z);
                else rear = std::min(rear, z);
            }
            wheelbase_ = front > rear ? front - rear : 4.0f;
        }

        bool Done() const { return next_ >= route_.size(); }
        size_t Next() const { return next_; }
        // The farthest the truck has been from the route's line, in metres.
        float WorstOffset() const { return worstOffset_; }

        void Step()
        {
            const Transform& truck = main_.tempVehicle->transform();
            const Vector3 position = Flat(truck.Position());
            // Points passed, or come by a switch's jump ahead, are behind the truck.
            while (next_ < route_.size()) {
                const Vector3 ahead = Flat(route_[next_].at) - position;
                if (ahead.Magnitude() > 3 && Vector3::Dot(ahead, Flat(truck.Forward())) > 0) break;
                ++next_;
            }
            if (Done()) {
                test_.HoldKeys("a", "d", 0, steering_);
                test_.HoldKeys("s", "w", -1, pedals_);
                return;
            }
            worstOffset_ = std::max(worstOffset_, OffsetFromRoute(position));
            const float speed = main_.vController->vehicleSpeed / 3.6f; // m/s
            Steer(position, truck, speed);
            KeepSpeed(position, speed);
        }

    private:
        // From the nearest of the legs round the next point: points count as passed a little early.
        float OffsetFromRoute(Vector3 position) const
        {
            float nearest = 1e9f;
            const size_t first = next_ > 3 ? next_ - 3 : 0;
            for (size_t i = first; i + 1 < route_.size() && i <= next_ + 1; ++i)
                nearest = std::min(nearest, OffsetFrom(position, route_[i].at, route_[i + 1].at));
            return nearest;
        }

        static float OffsetFrom(Vector3 point, Vector3 from, Vector3 to)
        {
            const Vector3 leg = Flat(to - from);
            const float along = std::clamp(Vector3::Dot(Flat(point - from), leg) / std::max(leg.SqrMagnitude(), 1e-4f), 0.0f, 1.0f);
            return FlatDistance(point, from + leg * along);
        }

        Vector3 LookAhead(Vector3 position, float distance) const
        {
            Vector3 from = position;
            for (size_t i = next_; i < route_.size(); ++i) {
                const Vector3 to = Flat(route_[i].at);
                const float leg = FlatDistance(from, to);
                if (leg >= distance) return from + (to - from) * (distance / leg);
                distance -= leg;
                from = to;
            }
            return Flat(route_.back().at);
        }

        void Steer(Vector3 position, const Transform& truck, float speed)
        {
            const float lookAhead = std::clamp(5 + 0.7f * speed, 7.0f, 24.0f);
            const Vector3 toward = LookAhead(position, lookAhead) - position;
            const Vector3 forward = Flat(truck.Forward()).Normalized();
            const float sine = (forward.z * toward.x - forward.x * toward.z) / std::max(toward.Magnitude(), 0.1f);
            const float wheelAngle = std::atan(2 * wheelbase_ * sine / lookAhead) * DegreesPerRadian;
            const float wanted = std::clamp(wheelAngle / main_.vController->maxSteerAngle, -1.0f, 1.0f);
            const float applied = main_.vController->AppliedSteering();
            int key = 0;
            if (wanted > applied + Band) key = 1;
            else if (wanted < applied - Band) key = -1;
            test_.HoldKeys("a", "d", key, steering_);
        }

        void KeepSpeed(Vector3 position, float speed)
        {
            // The slowest of the points ahead, as the speed to hold now to brake down to it in time.
            float target = route_[next_].kmh / 3.6f;
            float along = 0;
            Vector3 from = position;
            for (size_t i = next_; i < route_.size() && along < 150; ++i) {
                along += FlatDistance(from, route_[i].at);
                from = Flat(route_[i].at);
                const float there = route_[i].kmh / 3.6f;
                target = std::min(target, std::sqrt(there * there + 2 * Deceleration * along));
            }
            int pedal = pedals_;
            if (speed < target - 0.4f) pedal = 1;
            else if (speed > target + 1.2f) pedal = -1;
            else if ((pedal > 0 && speed > target) || (pedal < 0 && speed < target + 0.3f)) pedal = 0;
            test_.HoldKeys("s", "w", pedal, pedals_);
        }

        static constexpr float Band = 0.02f;        // of full steering
        static constexpr float Deceleration = 1.2f; // m/s², planned for slow corners

        CareerRoadTripTest& test_;
        MainGameplay& main_;
        std::vector<RoutePoint> route_;
        size_t next_ = 0;
        float wheelbase_ = 4;
        int steering_ = 0;
        int pedals_ = 0;
        float worstOffset_ = 0;
    };
};

Vector3 CentreOf(const MainGameplay& main, int city) { return main.cities.at(static_cast<size_t>(city))->transform().Position(); }

// The right-hand lane from Amsterdam to Bruxelles: the road out of Amsterdam, a1 and the road into
// Bruxelles lie on one straight line between the two cities, 3.5 m right of its middle.
struct Lane {
    Vector3 from, direction;
    Vector3 At(float along) const { return from + direction * along; }
    // Where the lane crosses the street line z = `z`.
    Vector3 AtZ(float z) const { return At((z - from.z) / direction.z); }
};

Lane AmsterdamToBruxelles(const MainGameplay& main)
{
    const Vector3 from = Flat(CentreOf(main, AmsterdamId));
    const Vector3 direction = Flat(CentreOf(main, BruxellesId) - from).Normalized();
    return {from + Vector3{direction.z, 0, -direction.x} * 3.5f, direction};
}

// Out of the pick-up yard (the rig faces south at the trailer's spawn), right round to the gate,
// east along z = -100, south along x = 300, west along z = -500, left onto the road out to a1,
// over both edges and into Bruxelles; there east along z = 500, south along x = 300, west along
// z = 100, up the destination's driveway and into its bay. Town streets at 40 km/h at most, under
// the speed camera's 50; the highway at 70, under its cameras' 80; corners slowly.
std::vector<Corner> RouteToTheBay(const MainGameplay& main)
{
    const Vector3 rig = Flat(main.tempVehicle->transform().Position());
    const Vector3 a = Flat(CentreOf(main, AmsterdamId));
    const Vector3 b = Flat(CentreOf(main, BruxellesId));
    auto in = [](Vector3 centre, float x, float z) { return centre + Vector3{x, 0, z}; };
    const Lane lane = AmsterdamToBruxelles(main);
    const Vector3 amsterdamTurn = lane.AtZ(a.z - 496.5f);
    const Vector3 bruxellesTurn = lane.AtZ(b.z + 496.5f);
    const float turnAlong = Vector3::Dot(amsterdamTurn - lane.from, lane.direction);
    const float endAlong = Vector3::Dot(bruxellesTurn - lane.from, lane.direction);
    return {
        {rig, 0, 8, 8},
        {in(a, 235, -176), 0, 8, 8},            // straight on from the trailer's place
        {in(a, 235, -196), 17.5f, 8, 8},        // round to the right, to face the gate
        {in(a, 200.5f, -196), 17.5f, 8, 8},
        {in(a, 200.5f, -140), 0, 12, 12},       // through the gate and down the driveway
        {in(a, 200.5f, -103.5f), 14, 12, 12},   // right, east on z = -100
        {in(a, 296.5f, -103.5f), 13, 30, 12},   // right, south on x = 300
        {in(a, 296.5f, -496.5f), 13, 40, 12},   // right, west on z = -500
        {amsterdamTurn, 16, 40, 14},            // left onto the road out
        {lane.At(turnAlong + 60), 0, 50, 50},
        // Over the edge onto a1, along it and over its far edge at speed: Bruxelles's 40 begins
        // behind its entry point.
        {lane.At(endAlong - 190), 0, 70, 70},
        {bruxellesTurn, 16, 40, 14},            // left, east on z = 500
        {in(b, 296.5f, 496.5f), 13, 40, 12},    // right, south on x = 300
        {in(b, 296.5f, 103.5f), 13, 40, 12},    // right, west on z = 100
        {in(b, 200.5f, 103.5f), 13, 30, 10},    // right, up the driveway
        {in(b, 200.5f, 160), 10, 10, 8},        // through the gate, then right toward the bay
        {in(b, 236, 166), 0, 6, 6},
        {in(b, 246, 166), 0, 0, 0},
    };
}

TEST_F(CareerRoadTripTest, AJobIsDrivenFromAmsterdamOverTwoMapEdgesIntoItsBayInBruxelles)
{
    Level::SetMoney(1000);
    Level::SetDrivingMode(1); // A and D steer
    MainGameplay& main = StartDrive();
    ASSERT_TRUE(RunUntil(2, [&] { return main.engine_on && !main.ignited_engine; })) << "the engine starts by itself";
    Vehicle& truck = *main.vehicle;
    Company& company = *main.cities[AmsterdamId]->companies.at(PickUpCompany);

    // The board's draw: the first easy job goes to the nearest place, Bruxelles; the seed picks
    // the company there and a trailer of ordinary length.
    std::optional<uint32_t> seed;
    for (uint32_t s = 1; s < 500 && !seed; ++s) {
        Random::Seed(s);
        company.GenerateAllJobs();
        const Job* job = company.easy_jobs.at(0).Get();
        if (job && job->dest_city_id == BruxellesId && job->dest_company_id == DeliveryCompany && job->job_cargo == 0) seed = s;
    }
    ASSERT_TRUE(seed) << "no draw gives company " << DeliveryCompany << " of Bruxelles";
    Random::Seed(*seed);
    company.GenerateAllJobs();

    // Into the warehouse, the board and the first easy job, by touch, as a player takes a job.
    const Transform& gate = company.transform();
    Teleport(truck, gate.Position() - gate.Forward() * 16, gate.Rotation());
    In(0).Press("w");
    ASSERT_TRUE(RunUntil(8, [&] { return main.Panel_Warehouse_0->active; })) << "no warehouse prompt";
    In(0).Release("w").Press("s");
    RunFor(3);
    In(0).Release("s");
    RunFor(0.5f);
    Tap(*main.Panel_Warehouse_0->Owner().transform().Find("btn_show_jobs")->Owner().GetComponent<ui::Sprite>(), 0);
    ASSERT_TRUE(main.Panel_Warehouse_1->active) << "no job board";
    RunFor(0.5f);
    UIJob& row = *main.ui_jobs.at(0);
    ASSERT_TRUE(row.job);
    Job& job = *row.job;
    ASSERT_EQ(job.dest_city_id, BruxellesId);
    ASSERT_EQ(job.dest_company_id, DeliveryCompany);
    const int reward = job.reward;
    Tap(*row.Owner().transform().Find("Take")->Owner().GetComponent<ui::Sprite>(), 1);
    ASSERT_EQ(main.current_job.Get(), &job) << "the job was not taken";
    SceneObject& trailerObject = *main.spawned_trailer;
    Trailer& trailer = *trailerObject.GetComponent<Trailer>();

    // Back under the kingpin in reverse, and couple.
    CoupleByReversing(truck, trailer);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(truck.trailer_joint);
    ASSERT_TRUE(main.current_point_unload) << "coupling marks the destination";

    // From here on only the keys drive.
    const std::vector<RoutePoint> route = Rounded(RouteToTheBay(main));
    Driver driver(*this, main, route);
    ScopedLogCapture log;
    float lowest = 1e9f, highest = -1e9f;
    int frames = 0;
    bool trailerStayed = true;
    constexpr int DriveFrameBudget = 60 * 60 * 8;
    while (!driver.Done() && frames++ < DriveFrameBudget && !main.Panel_AutoPark->active) {
        KeepTrafficOff(main);
        driver.Step();
        RunFrame();
        const float y = main.tempVehicle->transform().Position().y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
        trailerStayed = trailerStayed && main.CoupledTrailer() == &trailer && static_cast<bool>(truck.trailer_joint);
        if (!trailerStayed) break;
    }
    const Vector3 at = main.tempVehicle->transform().Position();
    SCOPED_TRACE("stopped at route point " + std::to_string(driver.Next()) + " of " + std::to_string(route.size()) +
                 " after " + std::to_string(frames) + " frames, at " + std::to_string(at.x) + ", " + std::to_string(at.z) +
                 ", at most " + std::to_string(driver.WorstOffset()) + " m off the route");
    EXPECT_TRUE(trailerStayed) << "the same trailer stays coupled throughout";
    EXPECT_LT(driver.WorstOffset(), 3) << "kept to its lane";
    ASSERT_TRUE(main.Panel_AutoPark->active) << "the rig did not reach the bay";
    EXPECT_EQ(main.total_maps_switch, 2);
    EXPECT_TRUE(log.Contains("switched to map a1 at entry 0")) << log.Text();
    EXPECT_TRUE(log.Contains("switched to map 5 at entry 0")) << log.Text();
    EXPECT_GT(lowest, -0.5f) << "the truck fell";
    EXPECT_LT(highest, 2.0f);
    EXPECT_TRUE(truck.flag_no_damage) << "no crash on the way";
    EXPECT_EQ(truck.damage, 0);
    EXPECT_EQ(trailer.damage, 0);

    // Stop in the bay and let the game park the trailer.
    In(0).Release("w").Release("a").Release("d").Press("s");
    RunFor(3);
    In(0).Release("s");
    RunFor(0.5f);
    const InputController* parkButton = nullptr;
    for (const InputController* button : main.Panel_AutoPark->Owner().GetComponentsInChildren<InputController>()) {
        if (button->autopark) parkButton = button;
    }
    ASSERT_NE(parkButton, nullptr);
    ASSERT_NE(parkButton->Owner().GetComponent<ui::Widget>(), nullptr) << parkButton->Owner().name;
    const float distance = job.distance;
    const bool noDamage = truck.flag_no_damage;
    Tap(*parkButton->Owner().GetComponent<ui::Widget>(), 2);
    ASSERT_FALSE(main.current_job) << "the job was not completed";

    const int experience = MainGameplay::ExperienceFor(distance, noDamage, true).Total();
    EXPECT_EQ(Level::GetMoney(), 1000 + reward);
    EXPECT_EQ(Level::GetTotalXP(), experience);
    EXPECT_EQ(Level::GetTotalJobsDone(), 1);
    EXPECT_EQ(Level::GetMap(), "5");
    EXPECT_EQ(Level::GetSavedOnce(), 1);
    EXPECT_LT(FlatDistance(Level::GetVehiclePos(), CentreOf(main, BruxellesId)), 800) << "the saved truck stands in Bruxelles";
}

} // namespace
