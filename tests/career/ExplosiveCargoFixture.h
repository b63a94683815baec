#pragma once

#include "tests/career/DriveLoopFixture.h"

#include "career/City.h"
#include "career/Company.h"
#include "career/ExplosiveCargo.h"
#include "career/FlyPanel.h"
#include "career/Job.h"
#include "platform/physics/RigidBody.h"
#include "truck/Trailer.h"
#include "truck/Vehicle.h"

#include <functional>

// Explosive jobs on a running drive of the game's own content: the gas tanker taken at the start
// city's first company, for its second, and coupled at the truck's hitch.
class ExplosiveCargoTest : public DriveLoopTest {
protected:
    static constexpr int GasTanker = 14;

    Company& Offering() const { return *main_->cities[0]->companies[0]; }
    Company& Destination() const { return *main_->cities[0]->companies[1]; }

    Job& MakeJob(int cargo = GasTanker)
    {
        Job& job = SceneObject::Create("TestJob").AddComponent<Job>();
        job.company = &Offering();
        job.job_cargo = cargo;
        job.dest_city_id = 0;
        job.dest_company_id = 1;
        job.reward = 9000;
        job.distance = 300;
        job.job_type = Job::JobType::Explosive;
        return job;
    }

    // The job taken: its trailer waits at the company, its pieces not yet armed (no frame has run).
    ExplosiveCargo& Take(int cargo = GasTanker)
    {
        main_->TakeJob(MakeJob(cargo));
        EXPECT_TRUE(main_->spawned_trailer);
        ExplosiveCargo* explosive = main_->spawned_trailer->GetComponent<ExplosiveCargo>();
        EXPECT_NE(explosive, nullptr);
        return *explosive;
    }

    // Puts the truck straight in front of the waiting trailer with its hitch under the kingpin
    // and couples, as backing under it would; the rig settles for a moment.
    void Couple()
    {
        Vehicle& truck = *main_->vehicle;
        Trailer& trailer = *main_->spawned_trailer->GetComponent<Trailer>();
        StandHitchAt(truck, trailer.transform());
        truck.AttachTrailer();
        RunFor(0.5f);
        EXPECT_TRUE(trailer.IsCoupled());
        EXPECT_TRUE(main_->explosive_cargo);
    }

    static void StandHitchAt(Vehicle& truck, const Transform& kingpin)
    {
        Transform& body = truck.transform();
        const Vector3 hitchInTruck = body.Rotation().Inverse() * (truck.trailer_attach->transform().Position() - body.Position());
        const Quaternion heading = Quaternion::FromEuler(0, kingpin.EulerAngles().y, 0);
        Vector3 at = kingpin.Position() - heading * hitchInTruck;
        at.y = body.Position().y;
        body.SetPositionAndRotation(at, heading);
        Still(truck.Owner());
    }

    // Runs frames until the condition holds, up to the seconds given; the frame clock then, or a
    // negative time when it never held.
    float RunUntilHeld(float seconds, const std::function<bool()>& condition)
    {
        const float until = Clock::Time() + seconds;
        while (Clock::Time() < until) {
            RunFrame();
            if (condition()) return Clock::Time();
        }
        return -1;
    }

    static bool Shown(const Ref<FlyPanel>& panel) { return panel && panel->active; }
};
