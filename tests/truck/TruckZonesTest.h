/*
 * Builds the smallest world in which zones and hitches can act: a truck with its controller, the
 * drive's main object with two panels and a camera, and trailers on demand. The constructor wires
 * these together by hand, since the main object's start-up does not do it. Tests then call trigger
 * handlers directly, or run frames through Step when physics has to move. The engine lives as long
 * as one test, and stored settings and Level are reset on both sides of it.
 */
#pragma once

#include "career/City.h"
#include "career/Company.h"
#include "career/FlyPanel.h"
#include "career/Job.h"
#include "career/Level.h"
#include "career/MainGameplay.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/StoredSettings.h"
#include "truck/CamTouchExt.h"
#include "truck/CameraController.h"
#include "truck/Trailer.h"
#include "truck/Vehicle.h"
#include "truck/VehicleController.h"
#include "truck/VehicleLight.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A truck, the drive's controller and trailers made by hand in an empty scene, without gravity:
// what the zones and the hitch do, apart from any map. The controller's object stays inactive,
// so its start-up never runs; its panels, camera and job are plain objects beside it.
class TruckZonesTest : public ::testing::Test {
public:
    static constexpr float HitchHeight = 1.25f;
    // As high as the kingpins that tests pass to SpawnTrailer, so with the truck at the origin the
    // two halves meet level.
    static inline const Vector3 HitchOnTruck{0, HitchHeight, -1.6f};

    TruckZonesTest()
    {
        // Settings and level state are cleared before the engine and the objects exist, so nothing
        // built below can pick up values from an earlier test.
        StoredSettings::UseInMemory();
        Level::ResetForTests();
        engine_ = std::make_unique<Engine>();

        SceneObject& mainObject = SceneObject::Create("Main");
        // Has to come before the component is added, so that MainGameplay never exists on an
        // active object.
        mainObject.SetActive(false);
        main = &mainObject.AddComponent<MainGameplay>();
        main->Panel_AutoPark = &MakePanel("Panel_AutoPark");
        main->Panel_Warehouse_0 = &MakePanel("Panel_Warehouse_0");
        SceneObject& cameraObject = SceneObject::Create("Main Camera");
        camera = &cameraObject.AddComponent<CameraController>();
        orbit = &cameraObject.AddComponent<CamTouchExt>();
        camera->cam_exterior = orbit;
        main->main_camera = camera;

        SceneObject& truckObject = SceneObject::Create("Truck");
        truckObject.transform().SetPosition({0, 0, 0});
        RigidBody& body = truckObject.AddComponent<RigidBody>();
        body.mass = 8000;
        body.useGravity = false;
        SceneObject& chassis = Child(truckObject, "Chassis", {0, 1.0f, -0.4f});
        // Reaches from z = -3.0 to 2.2, with its top at 1.175, just under the hitch height of
        // 1.25.
        chassis.AddComponent<BoxCollider>().size = {1, 0.35f, 5.2f};
        truck = &truckObject.AddComponent<Vehicle>();
        truck->trailer_attach = &Child(truckObject, "trailer_attach", HitchOnTruck);
        truck->police_check_point = &Child(truckObject, "police_check_point", {-1.8f, 0, 1.5f});
        // Truck and main object refer to each other; this link and main->vehicle below are both
        // needed.
        truck->main = main;
        controller = &truckObject.AddComponent<VehicleController>();
        main->vehicle = truck;
    }
    ~TruckZonesTest() override
    {
        // The engine goes first, so whatever its teardown might still write to settings or Level
        // is wiped by the two resets after it.
        engine_.reset();
        StoredSettings::UseInMemory();
        Level::ResetForTests();
    }

    static SceneObject& Child(SceneObject& parent, const char* name, Vector3 local)
    {
        SceneObject& child = SceneObject::Create(name);
        child.transform().SetParent(&parent.transform(), false);
        child.transform().SetLocalPosition(local);
        return child;
    }

    // The panel's component sits on an active holder, apart from the object it shows. That object
    // starts inactive, so the panel begins hidden while its script can still work.
    FlyPanel& MakePanel(const char* name)
    {
        SceneObject& object = SceneObject::Create(name);
        object.SetActive(false);
        SceneObject& holder = SceneObject::Create(std::string(name) + " holder");
        FlyPanel& panel = holder.AddComponent<FlyPanel>();
        panel.main_obj = &object;
        return panel;
    }

    // A waiting trailer as the job's template makes it: kinematic body, hitch trigger two levels
    // down, legs, four corners 2.5 m wide and 13.6 m long, and marker lamps that show a glow.
    Trailer& SpawnTrailer(Vector3 kingpin, const char* name = "Trailer")
    {
        // The template is built outside the scene and destroyed on return; only the copy lives on.
        // The returned trailer must therefore be the copy's, and its references have to point at
        // the copy's own children, which HitchOf and MarkersLit rely on.
        std::unique_ptr<SceneObject> root = SceneObject::CreateDetached(name);
        RigidBody& body = root->AddComponent<RigidBody>();
        body.mass = 20000;
        body.useGravity = false;
        Trailer& trailer = root->AddComponent<Trailer>();
        SceneObject& colliders = DetachedChild(*root, "Colliders", {});
        // Centred at z = -5.8 and 13.6 long, the box runs from 1.0 to -12.6, the same ends as the
        // four corner points below.
        DetachedChild(colliders, "Box", {0, 2.5f, -5.8f}).AddComponent<BoxCollider>().size = {2.5f, 2.4f, 13.6f};
        SceneObject& legs = DetachedChild(colliders, "SupportLegs", {0, -0.6f, -1.0f});
        legs.AddComponent<BoxCollider>().size = {2.2f, 1.2f, 0.3f};
        trailer.foot_collider = legs.GetComponent<BoxCollider>();
        // Both levels have no offset, so the trigger's centre lies exactly at the kingpin position
        // given by the caller.
        SceneObject& hitch = DetachedChild(DetachedChild(*root, "Hitch", {}), "trailer_attach", {});
        hitch.tag = "Trailer_Attach";
        BoxCollider& trigger = hitch.AddComponent<BoxCollider>();
        trigger.isTrigger = true;
        trigger.size = {1.5f, 1, 1.5f};
        trailer.trailer_attach = &hitch;
        SceneObject& corners = DetachedChild(*root, "CheckPoints", {});
        trailer.collider_check0 = &DetachedChild(corners, "CornerFL", {-1.25f, -1, 1});
        trailer.collider_check1 = &DetachedChild(corners, "CornerFR", {1.25f, -1, 1});
        trailer.collider_check2 = &DetachedChild(corners, "CornerRL", {-1.25f, -1, -12.6f});
        trailer.collider_check3 = &DetachedChild(corners, "CornerRR", {1.25f, -1, -12.6f});
        SceneObject& markers = DetachedChild(DetachedChild(*root, "Lights", {}), "Markers", {0, -0.35f, -12.6f});
        VehicleLight& lamp = markers.AddComponent<VehicleLight>();
        lamp.halo = lamp.has_flares = true;
        lamp.flares.push_back(&DetachedChild(markers, "Glow", {})); // lit, as a template may leave it
        trailer.pozitii_spate = &lamp;
        SceneObject* copy = Instantiate(*root, kingpin, Quaternion::Identity());
        return *copy->GetComponent<Trailer>();
    }

    static SceneObject& DetachedChild(SceneObject& parent, const char* name, Vector3 local)
    {
        std::unique_ptr<SceneObject> child = SceneObject::CreateDetached(name);
        child->transform().SetLocalPosition(local);
        // The reference is taken before ownership moves to the parent. The object itself stays
        // where it is in memory, so the reference remains good while the parent lives.
        SceneObject& kept = *child;
        parent.AdoptChild(std::move(child));
        return kept;
    }

    static Collider& HitchOf(const Trailer& trailer) { return *trailer.trailer_attach->GetComponent<Collider>(); }
    // Needs at least one flare on the lamp, which SpawnTrailer provides.
    static bool MarkersLit(const Trailer& trailer) { return trailer.pozitii_spate->flares.front()->ActiveSelf(); }

    // The new job replaces the current one. The default destination, city 3 and company 1, is the
    // one the parking rows use.
    Job& RunJob(Job::JobType type, int cargo, int destCity = 3, int destCompany = 1)
    {
        Job& job = SceneObject::Create("Job").AddComponent<Job>();
        job.job_type = type;
        job.job_cargo = cargo;
        job.dest_city_id = destCity;
        job.dest_company_id = destCompany;
        job.distance = 100;
        main->current_job = &job;
        return job;
    }

    // A trailer spawned well away and coupled by the truck's entering its hitch.
    Trailer& CoupledTrailer()
    {
        // The trailer's box starts at z = -29 and the chassis ends at -3, so 26 m lie between them
        // until the hitch is entered.
        Trailer& trailer = SpawnTrailer({0, HitchHeight, -30});
        truck->OnTriggerEnter(HitchOf(trailer));
        return trailer;
    }

    // Whole frames until the physics world has taken at least that many more fixed steps.
    void Step(int physicsSteps = 1)
    {
        // The small slack keeps rounding from costing an extra frame. With a fixed step of 0.02 s,
        // three steps from zero aim at 0.059999, which a clock reading slightly under 0.06 still
        // meets.
        const double target = engine_->ClockValues().fixedTime + physicsSteps * engine_->ClockValues().fixedDelta - 1e-6;
        while (engine_->ClockValues().fixedTime < target) engine_->RunFrame();
    }

    // The pointers below are not owning: they refer to components in this engine's scene and are
    // of no use once it is reset.
    std::unique_ptr<Engine> engine_;
    MainGameplay* main = nullptr;
    CameraController* camera = nullptr;
    CamTouchExt* orbit = nullptr;
    Vehicle* truck = nullptr;
    VehicleController* controller = nullptr;
};
