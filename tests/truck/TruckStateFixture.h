#pragma once

#include "tests/career/DriveStartFixture.h"

#include "career/FlyPanel.h"
#include "career/Job.h"
#include "career/Level.h"
#include "career/MainGameplay.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Clock.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/resources/Resources.h"
#include "platform/vehicle/Drivetrain.h"
#include "traffic/Police.h"
#include "truck/Trailer.h"
#include "truck/Vehicle.h"
#include "truck/VehicleController.h"

#include <gtest/gtest.h>

#include <string>

// A drive on the game's own content with its truck standing at the start, and the means to hit
// it: contacts made by hand against an object on a chosen layer, at a chosen shown speed.
class TruckStateTest : public DriveStartTest {
protected:
    static constexpr int StartMoney = 10000;

    void SetUp() override
    {
        Level::SetMoney(StartMoney);
        Start();
        ASSERT_TRUE(main_->vehicle && main_->vController);
        truck_ = main_->vehicle.Get();
        controller_ = main_->vController.Get();
        ASSERT_NE(truck_->FindDrivetrain(), nullptr);
        // The drive starts its engine by itself half a second in: let it, then stop it again with
        // a full tank, so every test begins parked with the engine off.
        while (!main_->doneOnce && frames_ < 2 * FrameBudget) RunFrame();
        ASSERT_TRUE(main_->doneOnce);
        main_->StartStopEngine(false);
        truck_->current_fuel_left = truck_->fuel_tank_capacity;
        truck_->fuel_percent = 1;
    }

    Vehicle& truck() { return *truck_; }
    VehicleController& controller() { return *controller_; }
    Drivetrain& drivetrain() { return *truck_->FindDrivetrain(); }

    // A static box on the layer, out of the truck's way; hand-made contacts name it.
    BoxCollider& Obstacle(int layer, const std::string& name = "obstacle")
    {
        SceneObject& object = SceneObject::Create(name);
        object.layer = layer;
        object.transform().SetPosition(truck_->transform().Position() + Vector3{0, -50, 0});
        return object.AddComponent<BoxCollider>();
    }

    // One contact event with a single point on the front of the cab, pushed straight back.
    Contact ContactWith(Collider& other, float impactSpeed = 10) const
    {
        Contact contact;
        contact.collider = &other;
        const Transform& frame = truck_->transform();
        const Vector3 back = frame.Forward() * -1.0f;
        contact.relativeVelocity = back * impactSpeed;
        contact.points.push_back(ContactPoint{CabCorner(), back, -0.01f, nullptr, &other});
        return contact;
    }

    // A front corner of the cab box, where a dentable part has a vertex.
    Vector3 CabCorner() const
    {
        const SceneObject* cab = truck_->transform().Find("Body/Cab") ? &truck_->transform().Find("Body/Cab")->Owner() : nullptr;
        return cab ? cab->transform().TransformPoint({0.5f, 0.5f, 0.5f}) : truck_->transform().Position();
    }

    // The truck meets the other object at this shown speed, now.
    void Hit(Collider& other, float speed)
    {
        controller_->vehicleSpeed = speed;
        truck_->OnContactEnter(ContactWith(other));
    }
    void Hit(Trailer& trailer, Collider& other, float speed)
    {
        controller_->vehicleSpeed = speed;
        trailer.OnContactEnter(ContactWith(other));
    }

    // The last counted crash lies long enough back for the next contact to count.
    void ForgetLastCrash() { truck_->last_update_crash = Clock::Time() - 5; }

    // Only the test sets the shown speed: the controller's answer would set it every frame.
    void HoldShownSpeed(float speed)
    {
        controller_->SetEnabled(false);
        controller_->vehicleSpeed = speed;
    }

    Job& ExplosiveJob()
    {
        Job& job = SceneObject::Create("job").AddComponent<Job>();
        job.job_type = Job::JobType::Explosive;
        main_->current_job = &job;
        main_->cargo_damage = 100;
        return job;
    }

    // A trailer of the game's content, standing well away from the truck.
    Trailer& SpawnTrailer(bool coupled)
    {
        const SceneObject* source = Resources::Load<SceneObject>("Trailers/trailer0");
        EXPECT_NE(source, nullptr);
        const Transform& frame = truck_->transform();
        SceneObject* copy = Instantiate(*source, frame.Position() + frame.Right() * 40.0f, frame.Rotation());
        Trailer* trailer = copy ? copy->GetComponent<Trailer>() : nullptr;
        EXPECT_NE(trailer, nullptr);
        truck_->trailer = copy;
        if (coupled) trailer->vehicle = truck_;
        return *trailer;
    }

    // Spark copies still in the world.
    static int SparkCount()
    {
        int count = 0;
        for (const ParticleEmitter* emitter : SceneObject::FindAll<ParticleEmitter>()) {
            if (emitter->Owner().name == "crash_sparks") ++count;
        }
        return count;
    }

    void RunFor(float seconds) { engine_->RunFor(seconds); }

    Vehicle* truck_ = nullptr;
    VehicleController* controller_ = nullptr;
};
