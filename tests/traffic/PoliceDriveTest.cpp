// The police check of a city on the game's own content, headless, with scripted keys: a truck
// that rolls in slowly is checked by the officer, one that passes too fast is fined, and one that
// runs into the officer knocks him over and pays for it.
#include "tests/career/DriveLoopFixture.h"

#include "career/Point.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SwingTwistJoint.h"
#include "platform/render/AnimationPlayer.h"
#include "platform/spline/SplineMover.h"
#include "traffic/Police.h"
#include "truck/CrashDamage.h"
#include "truck/Vehicle.h"
#include "truck/VehicleController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Starts a real drive, finds the map's police check and keeps its parts for the cases. RollIn
// brings the truck to the check at a set speed; the cases then read the outcome from the money,
// the officer's clip and path, and his rigid bodies.
class PoliceDriveTest : public DriveLoopTest {
protected:
    void SetUp() override
    {
        main_ = &StartDrive();
        RunFor(1);
        // Known starting figures let the cases compare exact amounts, such as 19500 left and 500
        // spent after one fine.
        Level::SetMoney(20000);
        Level::SetMonthlyReportCurrentExpenses(0);
        zone_ = SceneObject::FindWithTag("point_police");
        ASSERT_NE(zone_, nullptr) << "no police check on the start map";
        const Point* point = zone_->GetComponent<Point>();
        ASSERT_TRUE(point && point->police);
        police_ = point->police.Get();
        ASSERT_TRUE(police_->anim && police_->path_follow && police_->last_point && police_->policeman);
    }

    Vehicle& Truck() const { return *main_->vehicle; }

    // Puts the truck `before` metres short of the check heading into it, `side` metres right of
    // the street's middle, and holds it rolling at the speed until `done` (or the seconds run out).
    bool RollIn(float kmh, float side, float before, float seconds, const std::function<bool()>& done)
    {
        const Vector3 centre = zone_->transform().Position();
        const Vector3 ground = Truck().transform().Position();
        // The identity rotation faces +z, so `before` is taken off z and the speed below is set
        // along +z. The truck keeps its present height, to stay on its wheels.
        Teleport(Truck(), {centre.x + side, ground.y, centre.z - before}, Quaternion::Identity());
        RigidBody* body = Truck().Owner().GetComponent<RigidBody>();
        In(0).Press("w");
        // The condition is asked before the speed is written, so once it holds the truck is no
        // longer pushed and the check's braking can take effect.
        const bool reached = RunUntil(seconds, [&] {
            if (done()) return true;
            const Vector3 velocity = body->Velocity();
            // Sideways drift is zeroed while the vertical speed is kept, so gravity still acts.
            // Dividing by 3.6 turns km/h into m/s: 10 becomes 2.78, which covers 16 m in about 6
            // s, within the 10 s allowed.
            body->SetVelocity({0, velocity.y, kmh / 3.6f});
            return false;
        });
        In(0).Release("w");
        return reached;
    }

    // The true asks for inactive objects as well, so the parts can still be listed after the
    // officer is sent away. The chest is expected to come first.
    std::vector<RigidBody*> Bodies() const { return police_->policeman->GetComponentsInChildren<RigidBody>(true); }

    MainGameplay* main_ = nullptr;
    SceneObject* zone_ = nullptr;
    Police* police_ = nullptr;
};

TEST_F(PoliceDriveTest, ATruckRollingInSlowlyIsCheckedByTheOfficerWhoGoesAfterSevenSeconds)
{
    ASSERT_GE(Bodies().size(), 4u);
    int joints = 0;
    for (const RigidBody* body : Bodies()) {
        EXPECT_TRUE(body->isKinematic) << "he stands";
        EXPECT_EQ(body->Owner().layer, CrashDamage::PoliceLayer) << body->Owner().name;
        joints += body->Owner().GetComponent<SwingTwistJoint>() ? 1 : 0;
    }
    // The chest is the root and has no joint of its own, so there is one joint fewer than there
    // are bodies.
    EXPECT_EQ(joints, static_cast<int>(Bodies().size()) - 1) << "every part joined to the chest";
    // The walk's end and the officer's zone stay where they were put while he walks.
    const Transform& walker = police_->path_follow->transform();
    // If the end point hung below the walker it would move along with him, and he would never get
    // closer to it.
    EXPECT_FALSE(police_->last_point->transform().IsChildOf(walker));
    const Transform* zone = police_->Owner().transform().Find("PoliceZone");
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->Owner().tag, "police_trigger");
    EXPECT_FALSE(zone->IsChildOf(walker));
    for (const char* clip : {Police::StandClip, Police::WalkClip, Police::CheckClip}) EXPECT_TRUE(police_->anim->FindClip(clip)) << clip;
    EXPECT_EQ(police_->anim->CurrentClipName(), Police::StandClip);

    ASSERT_TRUE(RollIn(10, 3.5f, 16, 10, [&] { return main_->police_checking; })) << "never stopped at the check";
    const float checkStarted = main_->last_update_police;
    EXPECT_EQ(Truck().current_point.Get(), zone_->GetComponent<Point>());
    EXPECT_EQ(Level::GetMoney(), 20000) << "no fine below 15 km/h";
    EXPECT_EQ(police_->anim->CurrentClipName(), Police::WalkClip);
    EXPECT_TRUE(police_->path_follow->IsMoving());
    const Vector3 checkPoint = police_->last_point->transform().Position();
    EXPECT_LT(Vector3::Distance(checkPoint, Truck().police_check_point->transform().Position()), 1.5f)
        << "he walks to the truck's door, where it stood as it stopped";

    ASSERT_TRUE(RunUntil(6, [&] { return police_->done_once; })) << "he never reached the truck";
    EXPECT_LT(Clock::Time() - checkStarted, 6) << "well inside the check";
    EXPECT_EQ(police_->anim->CurrentClipName(), Police::CheckClip);
    EXPECT_LE(Vector3::Distance(police_->path_follow->transform().Position(), checkPoint), Police::ArrivedDistance);
    EXPECT_TRUE(police_->Owner().ActiveSelf());
    EXPECT_EQ(main_->vController->brakeValue, 1.0f) << "held while he checks";

    // Waits until 7.1 s after the check began, not after the arrival: if he took 4 s to walk, 3.1
    // s remain. The bound of 6 s above keeps this positive.
    RunFor(checkStarted + 7.1f - Clock::Time());
    EXPECT_FALSE(main_->police_checking);
    EXPECT_FALSE(police_->Owner().ActiveSelf()) << "sent away";
    EXPECT_FALSE(police_->anim->IsPlaying());
    EXPECT_EQ(main_->vController->brakeValue, 0.0f);
    for (const RigidBody* body : Bodies()) EXPECT_TRUE(body->isKinematic) << "he never touched the truck";
    EXPECT_EQ(Level::GetMoney(), 20000);
}

TEST_F(PoliceDriveTest, ATruckPassingAtThirtyIsFinedAndNobodyWalks)
{
    const Vector3 stood = police_->path_follow->transform().Position();
    // Any change of the money ends the roll, so the exact amount is checked separately.
    ASSERT_TRUE(RollIn(30, 3.5f, 16, 5, [&] { return Level::GetMoney() != 20000; })) << "passed without a fine";
    EXPECT_EQ(Level::GetMoney(), 19500);
    EXPECT_EQ(Level::GetMonthlyReportCurrentExpenses(), 500);
    // Gives a check that started late time to show itself before the officer is compared with
    // where he stood.
    RunFor(2);
    EXPECT_FALSE(main_->police_checking);
    EXPECT_FALSE(police_->path_follow->IsMoving());
    EXPECT_EQ(police_->path_follow->transform().Position(), stood);
    EXPECT_EQ(police_->anim->CurrentClipName(), Police::StandClip);
    EXPECT_FALSE(police_->done_once);
}

TEST_F(PoliceDriveTest, ATruckRunningIntoTheOfficerKnocksHimOverAndPaysTheFine)
{
    const Vector3 officer = police_->path_follow->transform().Position();
    // The officer's offset from the zone's centre becomes the truck's side offset, so its straight
    // path leads through him.
    const float side = officer.x - zone_->transform().Position().x;
    RigidBody* chest = Bodies().front();
    const Vector3 chestAt = chest->transform().Position();
    const int damageBefore = Truck().damage;
    // His bodies are kinematic while he stands, so the chest turning dynamic marks the hit. At 25
    // km/h, 6.94 m/s, the 25 m take about 3.6 s of the 6 allowed.
    ASSERT_TRUE(RollIn(25, side, 25, 6, [&] { return !chest->isKinematic; })) << "never hit him";
    RunFor(1.5f);
    for (const RigidBody* body : Bodies()) EXPECT_FALSE(body->isKinematic) << body->Owner().name;
    EXPECT_GT(Vector3::Distance(chest->transform().Position(), chestAt), 0.5f) << "knocked away";
    EXPECT_LT(chest->transform().Position().y, chestAt.y) << "and down";
    // At least the fine, not exactly, so other expenses booked during the same run do not fail the
    // case.
    EXPECT_GE(Level::GetMonthlyReportCurrentExpenses(), CrashDamage::PoliceFine) << "the fine for hitting the police";
    EXPECT_GT(Truck().damage, damageBefore) << "a crash like any other";
}

} // namespace
