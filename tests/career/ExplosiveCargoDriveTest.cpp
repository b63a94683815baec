// A whole gas tanker job on the game's own content, headless, with scripted keys and touches: the
// job is taken on the board, the tanker fetched and coupled, and the rig driven into a house
// until the cargo's health bar is empty. The tanker blows up and burns, the job fails, the save
// keeps no trailer, and the retry stands a new tanker at the company.
#include "tests/career/ExplosiveCargoFixture.h"

#include "career/UIJob.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SwingTwistJoint.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"
#include "truck/VehicleController.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class ExplosiveCargoDriveTest : public ExplosiveCargoTest {
protected:
    const ui::Widget& Button(const FlyPanel& panel, const char* name)
    {
        const Transform* button = panel.Owner().transform().Find(name);
        EXPECT_NE(button, nullptr) << name;
        return *button->Owner().GetComponent<ui::Widget>();
    }

    // A house of the map with open ground to its west: the rig, heading east, meets its wall
    // after a run-up. The point where the middle of the trailer starts, and the house.
    std::optional<std::pair<Vector3, const Collider*>> RunUpToAHouse(float runUp)
    {
        const Transform* houses = main_->tempMap->transform().Find("Buildings");
        if (!houses) return std::nullopt;
        for (const auto& house : houses->Owner().Children()) {
            const Collider* wall = house->GetComponent<Collider>();
            if (!wall) continue;
            const Bounds box = wall->WorldBounds();
            const Vector3 from{box.Min().x - runUp, 1.5f, box.center.z};
            const auto hit = Physics::Raycast(from, Vector3::right, runUp + 1, AllLayers, QueryTriggers::Ignore);
            const bool clear = Physics::OverlapSphere(from, 1, AllLayers, QueryTriggers::Ignore).empty();
            if (clear && hit && hit->collider.Get() == wall) return std::pair{Vector3{from.x, 0, from.z}, wall};
        }
        return std::nullopt;
    }
};

TEST_F(ExplosiveCargoDriveTest, ATankerDrivenIntoAHouseBlowsUpTheJobFailsAndTheRetryStandsANewOne)
{
    MainGameplay& main = StartDrive();
    ASSERT_TRUE(RunUntil(2, [&] { return main.engine_on && !main.ignited_engine; })) << "the engine starts by itself";
    Vehicle& truck = *main.vehicle;
    Company& company = Offering();

    // Into the warehouse, and the board by touch.
    const Transform& gate = company.transform();
    truck.transform().SetPositionAndRotation(gate.Position() - gate.Forward() * 16, gate.Rotation());
    Still(truck.Owner());
    In(0).Press("w");
    ASSERT_TRUE(RunUntil(8, [&] { return main.Panel_Warehouse_0->active; })) << "no warehouse prompt";
    In(0).Release("w").Press("s");
    RunFor(3);
    In(0).Release("s");
    RunFor(0.5f);
    Tap(Button(*main.Panel_Warehouse_0, "btn_show_jobs"), 0);
    ASSERT_TRUE(main.Panel_Warehouse_1->active) << "no job board";
    RunFor(0.5f);

    // The explosive row of the first level; the board draws a gas or an oil tanker for it.
    UIJob& row = *main.ui_jobs.at(main.explosiveJobs[0]);
    ASSERT_TRUE(row.job);
    Job& job = *row.job;
    ASSERT_EQ(job.job_type, Job::JobType::Explosive);
    job.job_cargo = GasTanker;
    const Transform* take = row.Owner().transform().Find("Take");
    ASSERT_NE(take, nullptr);
    Tap(*take->Owner().GetComponent<ui::Widget>(), 1);
    ASSERT_EQ(main.current_job.Get(), &job) << "the job was not taken";
    ASSERT_TRUE(main.spawned_trailer);
    EXPECT_EQ(main.spawned_trailer->name, "trailer14");
    Trailer& trailer = *main.spawned_trailer->GetComponent<Trailer>();
    const Ref<ExplosiveCargo> cargo = main.spawned_trailer->GetComponent<ExplosiveCargo>();
    ASSERT_TRUE(cargo);

    // Backed under the kingpin in reverse, then forward gear again.
    CoupleByReversing(truck, trailer);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(main.explosive_cargo);
    EXPECT_EQ(main.cargo_damage, 100);
    EXPECT_TRUE(main.damage_panel->ActiveSelf());

    // Shaken on the way: a few points left, so that one crash into a house empties the bar.
    main.cargo_damage = 3;
    const auto house = RunUpToAHouse(60);
    ASSERT_TRUE(house) << "no house with a run-up on this map";
    for (int attempt = 0; attempt < 3 && !cargo->isExploded; ++attempt) {
        In(0).Release("w");
        MoveRig(truck, trailer, house->first, 90);
        RunFor(0.5f);
        In(0).Press("w");
        RunUntil(20, [&] { return cargo->isExploded; });
    }
    In(0).Release("w");
    ASSERT_TRUE(cargo->isExploded) << "the rig met the house without emptying the bar";
    EXPECT_LT(main.cargo_damage, 0);
    EXPECT_GE(main.damageBar->value, 1.0f) << "the bar showed an empty cargo";

    // It blows up and burns, and the job fails.
    ASSERT_TRUE(RunUntil(1, [&] { return !truck.trailer_joint; })) << "the rig was not torn apart";
    ASSERT_TRUE(cargo->fire_point);
    const auto flames = cargo->fire_point->GetComponentsInChildren<ParticleEmitter>();
    ASSERT_FALSE(flames.empty());
    for (const ParticleEmitter* flame : flames) EXPECT_TRUE(flame->IsPlaying());
    const std::vector<Ref<SceneObject>> debris = cargo->debris_objects;
    EXPECT_FALSE(debris.empty());
    ASSERT_TRUE(RunUntil(4, [&] { return main.Panel_ExplosiveJobFail->active; })) << "no fail panel";
    EXPECT_FALSE(main.current_job);
    EXPECT_EQ(Level::GetSavedOnce(), 1);
    EXPECT_EQ(Level::GetTrailer(), 0) << "the save holds no trailer";
    EXPECT_FALSE(main.damage_panel->ActiveSelf());

    // Retried by touch: a new tanker stands at the company.
    const Ref<SceneObject> wreck = main.spawned_trailer;
    RunFor(0.5f);
    Tap(Button(*main.Panel_ExplosiveJobFail, "btn_retry"), 0);
    EXPECT_EQ(main.current_job.Get(), &job);
    EXPECT_FALSE(wreck);
    ASSERT_TRUE(main.spawned_trailer);
    const Vector3 standing = main.spawned_trailer->transform().Position();
    const Vector3 spawn = company.trailer_spawn->transform().Position();
    EXPECT_LT(Vector2(standing.x - spawn.x, standing.z - spawn.z).Magnitude(), 0.05f);
    const auto* fresh = main.spawned_trailer->GetComponent<ExplosiveCargo>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->isExploded);
    EXPECT_EQ(Level::GetJobCargoDamage(), 100) << "a whole cargo again";
}

} // namespace
