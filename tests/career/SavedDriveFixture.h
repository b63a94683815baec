#pragma once

#include "tests/career/DriveStartFixture.h"

#include "career/Job.h"
#include "platform/resources/Resources.h"
#include "truck/Trailer.h"
#include "truck/Vehicle.h"

#include <string>

// Drives that are saved and started again on the same store, with jobs and trailers set up the way
// the job board and the coupling leave them.
class SavedDriveTest : public DriveStartTest {
protected:
    static constexpr float Close = 0.01f;

    static void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what)
    {
        EXPECT_NEAR(actual.x, expected.x, Close) << what;
        EXPECT_NEAR(actual.y, expected.y, Close) << what;
        EXPECT_NEAR(actual.z, expected.z, Close) << what;
    }

    // A job taken at a company: its record and its trailer, which the truck's lamps and hitch go by.
    static SceneObject& TakeJob(MainGameplay& main, int cargo, Job::JobType type, Vector3 trailerAt, Vector3 trailerEuler)
    {
        Job& job = SceneObject::Create("Job").AddComponent<Job>();
        job.job_cargo = cargo;
        job.dest_city_id = 4;
        job.dest_company_id = 2;
        job.reward = 7300;
        job.distance = 321.5f;
        job.job_type = type;
        main.current_job = &job;
        const SceneObject* original = Resources::Load<SceneObject>("Trailers/trailer" + std::to_string(cargo));
        EXPECT_NE(original, nullptr);
        SceneObject& trailer = *Instantiate(*original, trailerAt, Quaternion::FromEuler(trailerEuler));
        main.spawned_trailer = &trailer;
        main.vehicle->trailer = &trailer;
        return trailer;
    }

    // What the coupling leaves: the trailer names its truck. The trailer templates do not carry
    // their component yet, so it is added here when missing.
    static Trailer& Couple(MainGameplay& main, SceneObject& trailer)
    {
        Trailer* component = trailer.GetComponent<Trailer>();
        if (!component) component = &trailer.AddComponent<Trailer>();
        component->vehicle = main.vehicle;
        return *component;
    }
};
