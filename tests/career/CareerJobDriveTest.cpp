// A whole job on the game's own content, headless, with scripted keys and touches: the truck
// drives into a warehouse, the board is opened and a job taken with fingers on the HUD, the truck
// backs onto the job's trailer and couples, the rig arrives at the destination company's bay, and
// the delivery lands in the settings store.
#include "tests/career/DriveLoopFixture.h"

#include "career/City.h"
#include "career/Company.h"
#include "career/FlyPanel.h"
#include "career/Job.h"
#include "menus/ServicesConfig.h"
#include "platform/gameservices/GameServices.h"
#include "career/MapNames.h"
#include "career/UIJob.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SwingTwistJoint.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiSystem.h"
#include "truck/Trailer.h"
#include "truck/Vehicle.h"
#include "truck/VehicleController.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using CareerJobDriveTest = DriveLoopTest;

TEST_F(CareerJobDriveTest, ATakenJobIsFetchedCoupledDeliveredAndPaidIntoTheStore)
{
    Level::SetMoney(1000);
    MainGameplay& main = StartDrive();
    GameServices::Current().SignIn(nullptr);
    ASSERT_TRUE(RunUntil(2, [&] { return main.engine_on && !main.ignited_engine; })) << "the engine starts by itself";
    Vehicle& truck = *main.vehicle;
    ASSERT_FALSE(main.cities.empty());
    Company& company = *main.cities[0]->companies.at(0);

    // Into the warehouse: from the driveway, straight on through the gate.
    const Transform& gate = company.transform();
    Teleport(truck, gate.Position() - gate.Forward() * 16, gate.Rotation());
    In(0).Press("w");
    ASSERT_TRUE(RunUntil(8, [&] { return main.Panel_Warehouse_0->active; })) << "no warehouse prompt";
    In(0).Release("w").Press("s");
    RunFor(3);
    In(0).Release("s");
    EXPECT_EQ(main.current_company_id, 0);

    // The board, then the first easy job, by touch.
    RunFor(0.5f); // the prompt has slid in
    const Transform* showJobs = main.Panel_Warehouse_0->Owner().transform().Find("btn_show_jobs");
    ASSERT_NE(showJobs, nullptr);
    Tap(*showJobs->Owner().GetComponent<ui::Sprite>(), 0);
    ASSERT_TRUE(main.Panel_Warehouse_1->active) << "no job board";
    EXPECT_TRUE(MainGameplay::jobspanel_on);
    RunFor(0.5f);
    UIJob& row = *main.ui_jobs.at(0);
    ASSERT_TRUE(row.job);
    Job& job = *row.job;
    const int reward = job.reward;
    const Transform* take = row.Owner().transform().Find("Take");
    ASSERT_NE(take, nullptr);
    Tap(*take->Owner().GetComponent<ui::Sprite>(), 1);
    ASSERT_EQ(main.current_job.Get(), &job) << "the job was not taken";
    ASSERT_TRUE(main.spawned_trailer);
    EXPECT_FALSE(MainGameplay::jobspanel_on);
    Trailer& trailer = *main.spawned_trailer->GetComponent<Trailer>();
    EXPECT_FALSE(trailer.IsCoupled());

    // To the trailer: in front of it, then back under the kingpin in reverse.
    CoupleByReversing(truck, trailer);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(truck.trailer_joint);
    EXPECT_TRUE(truck.flag_no_damage) << "backing under a trailer and coupling it is no crash";
    EXPECT_EQ(truck.damage, 0);
    ASSERT_TRUE(main.current_point_unload) << "coupling marks the destination";

    // The destination's map is loaded (a map switch would), and the rig stands in its bay.
    const std::string destination = MapNames::GetMapName(std::to_string(job.dest_city_id));
    ASSERT_FALSE(destination.empty());
    ASSERT_TRUE(Scenes::Load("Maps/" + destination, LoadSceneMode::Additive));
    RunFrame();
    const Transform& bay = main.current_point_unload->transform();
    const bool noDamage = truck.flag_no_damage;
    const float distance = job.distance;
    MoveRig(truck, trailer, bay.Position(), bay.EulerAngles().y);
    EXPECT_TRUE(GameServices::Current().ReportedProgress().empty()) << "a new career has no milestone yet";
    ASSERT_TRUE(RunUntil(2, [&] { return !main.current_job; })) << "the parked trailer was not delivered";
    ASSERT_FALSE(GameServices::Current().ReportedProgress().empty());
    EXPECT_EQ(GameServices::Current().ReportedProgress()[0].achievement, ServicesConfig::Get()->achievements.at(0))
        << "the first delivery is reported with it";

    // Paid, counted and saved.
    const int experience = MainGameplay::ExperienceFor(distance, noDamage, false).Total();
    EXPECT_EQ(Level::GetMoney(), 1000 + reward);
    EXPECT_EQ(Level::GetTotalXP(), experience);
    EXPECT_EQ(Level::GetTotalJobsDone(), 1);
    EXPECT_EQ(Level::GetMonthlyReportCurrentReward(), reward);
    EXPECT_EQ(Level::GetSavedOnce(), 1);
    EXPECT_EQ(Level::GetTrailer(), 0) << "the delivered trailer is uncoupled before the save";
    EXPECT_TRUE(main.Panel_JobDone->active);
    EXPECT_FALSE(trailer.IsCoupled());
}

} // namespace
