// The truck's trigger zones (service points, the warehouse, police, speed cameras, barriers,
// crossings, map edges, automatic parking) and the trailer coupling.
#include "truck/Vehicle.h"

#include "career/City.h"
#include "career/Company.h"
#include "career/FlyPanel.h"
#include "career/Job.h"
#include "career/Level.h"
#include "career/MainGameplay.h"
#include "career/Point.h"
#include "career/SwitchMap.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SwingTwistJoint.h"
#include "traffic/Barrier.h"
#include "traffic/CaleFerata.h"
#include "traffic/Police.h"
#include "traffic/Radar.h"
#include "truck/CameraController.h"
#include "truck/Trailer.h"
#include "truck/VehicleController.h"
#include "truck/VehicleLight.h"

#include <string_view>

namespace {

// The hitch: the trailer pitches over bumps and swings round corners, but never rolls apart
// from the truck.
constexpr float HitchSwingDegrees = 120;
constexpr float HitchRollDegrees = 0;
constexpr float HitchPitchDegrees = 20;

// The component a zone carries, on the zone's own object or on one above it.
template <class T> T* ZoneComponent(const Collider& zone) { return zone.Owner().GetComponentInParent<T>(); }

bool IsServicePoint(std::string_view tag) { return tag == "point_gas" || tag == "point_service" || tag == "point_sleep"; }

bool PanelShown(const Ref<FlyPanel>& panel) { return panel && panel->active; }

} // namespace

Trailer* Vehicle::TrailerScript() const { return trailer ? trailer->GetComponent<Trailer>() : nullptr; }

void Vehicle::OnTriggerEnter(Collider& zone)
{
    const std::string_view tag = zone.Owner().tag;
    if (tag == "Trailer_Attach") {
        CoupleAt(zone);
    } else if (tag == "switch_map") {
        const SwitchMap* target = ZoneComponent<SwitchMap>(zone);
        if (target && main) main->BeginSwitchMap(target->map_id, target->enter_spawn_id);
    } else if (IsServicePoint(tag)) {
        EnterPoint(zone);
    } else if (tag == "point_warehouse") {
        EnterWarehouse(zone);
    } else if (tag == "point_police") {
        EnterPoliceCheck(zone);
    } else if (tag == "police_trigger") {
        police_script = ZoneComponent<Police>(zone);
    } else if (tag == "auto_park") {
        EnterAutoPark(zone);
    } else if (tag == "barrier") {
        if (Barrier* barrier = ZoneComponent<Barrier>(zone)) barrier->Open();
    } else if (tag == "caleferata") {
        EnterCrossing(zone);
    } else if (tag == "radar") {
        EnterSpeedCamera(zone);
    }
}

void Vehicle::OnTriggerExit(Collider& zone)
{
    const std::string_view tag = zone.Owner().tag;
    if (IsServicePoint(tag) || tag == "point_warehouse") {
        LeavePoint();
    } else if (tag == "barrier") {
        if (Barrier* barrier = ZoneComponent<Barrier>(zone)) barrier->Close();
    } else if (tag == "police_trigger") {
        police_script = nullptr;
    }
    // A police check stays hidden once left: the truck has been stopped there.
}

// Only the trailer whose hitch was entered, and only while none is coupled: a coupled truck
// passing another hitch would otherwise take a second joint, and the job's trailer would jump
// from wherever it waits to whichever hitch the truck touched.
void Vehicle::CoupleAt(const Collider& hitch)
{
    const SceneObject* holder = hitch.Owner().Parent();
    SceneObject* trailerObject = holder ? holder->Parent() : nullptr;
    Trailer* hitched = trailerObject ? trailerObject->GetComponent<Trailer>() : nullptr;
    if (!hitched || hitched->IsCoupled() || trailer_joint) return;
    if (const Trailer* current = TrailerScript(); current && (current != hitched || current->IsCoupled())) return;
    trailer = trailerObject;
    AttachTrailer();
}

void Vehicle::AttachTrailer()
{
    Trailer* coupled = TrailerScript();
    if (!coupled) return;
    RigidBody* body = coupled->rigidbody.Get();
    const Vector3 hitch = trailer_attach ? trailer_attach->transform().Position() : transform().Position();
    if (body) {
        body->isKinematic = false;
        body->Teleport(hitch, coupled->transform().Rotation());
    } else {
        coupled->transform().SetPosition(hitch);
    }
    coupled->vehicle = this;

    SwingTwistJoint& joint = Owner().AddComponent<SwingTwistJoint>();
    joint.anchor = transform().InverseTransformPoint(hitch);
    joint.axis = Vector3::right;
    joint.swingAxis = Vector3::up;
    joint.connectedBody = body;
    joint.swing1Limit = HitchSwingDegrees;
    joint.swing2Limit = HitchRollDegrees;
    joint.highTwistLimit = HitchPitchDegrees;
    joint.lowTwistLimit = -HitchPitchDegrees;
    trailer_joint = &joint;

    if (headlight_phase > 0 && coupled->pozitii_spate) coupled->pozitii_spate->TurnLight(true);
    if (coupled->foot_collider) Destroy(coupled->foot_collider);
    if (main && main->main_camera) main->main_camera->ZoomTrailer(true);
    if (!main) return;
    main->UpdateDashbaord();
    StartJobClock();
}

void Vehicle::StartJobClock()
{
    const Job* job = main->current_job.Get();
    if (!job) return;
    if (job->job_type == Job::JobType::Timed && main->IsTimedCargo()) main->InitJobTimer();
    if (job->job_type == Job::JobType::Explosive && main->IsExplosiveCargo()) main->InitCargoDamage();
}

void Vehicle::DetachTrailer()
{
    if (Trailer* coupled = TrailerScript()) {
        if (coupled->rigidbody) coupled->rigidbody->constraints = BodyConstraints::FreezeAll;
        if (coupled->trailer_attach) Destroy(coupled->trailer_attach);
        if (main && main->main_camera) main->main_camera->ZoomTrailer(false);
        if (coupled->pozitii_spate) coupled->pozitii_spate->TurnLight(false);
        // Uncoupled, it no longer counts as delivered when it stands in an unload zone.
        coupled->vehicle = nullptr;
    }
    if (trailer_joint) Destroy(trailer_joint);
    trailer_joint = nullptr;
    trailer = nullptr;
}

void Vehicle::EnterPoint(const Collider& zone)
{
    current_point = ZoneComponent<Point>(zone);
    if (current_point) current_point->Hide();
    if (!main) return;
    const std::string_view tag = zone.Owner().tag;
    if (tag == "point_gas") main->PointFuel();
    else if (tag == "point_service") main->PointService();
    else main->PointSleep();
}

// With a job running, or online, the point only hides and shows again: no job board.
void Vehicle::EnterWarehouse(const Collider& zone)
{
    current_point = ZoneComponent<Point>(zone);
    if (!current_point) return;
    current_point->Hide();
    if (OffersJobBoard() && current_point->company) main->PointWarehouse(0, current_point->company->id);
}

bool Vehicle::OffersJobBoard() const { return main && !main->current_job && Level::multiplayer == 0; }

void Vehicle::EnterPoliceCheck(const Collider& zone)
{
    if (SpeedKmh() > PoliceCheckMaxKmh) {
        if (main) main->Radar();
        return;
    }
    current_point = ZoneComponent<Point>(zone);
    if (!current_point) return;
    current_point->Hide();
    if (current_point->police) {
        current_point->police->MoveToVehicle(police_check_point ? police_check_point->transform() : transform());
    }
    if (main) main->PointPolice();
}

// Only at the running job's destination and with its trailer on the hitch: a trailer still
// waiting at the pick-up must not be parked from the other end of the map, nor a blown-up one.
void Vehicle::EnterAutoPark(const Collider& zone)
{
    const Trailer* coupled = TrailerScript();
    const Company* company = ZoneComponent<Company>(zone);
    const Job* job = main ? main->current_job.Get() : nullptr;
    if (!coupled || !coupled->IsCoupled() || !coupled->Deliverable() || !company || !job || !company->current_city) return;
    if (company->id != job->dest_company_id || company->current_city->id != job->dest_city_id) return;
    if (main->Panel_AutoPark) main->Panel_AutoPark->Show(true);
}

void Vehicle::EnterCrossing(const Collider& zone)
{
    if (Level::multiplayer != 0) return;
    if (CaleFerata* crossing = ZoneComponent<CaleFerata>(zone)) crossing->Initiate();
}

void Vehicle::EnterSpeedCamera(const Collider& zone)
{
    const Radar* camera = ZoneComponent<Radar>(zone);
    if (camera && camera->Catches(SpeedKmh()) && main) main->Radar();
}

void Vehicle::LeavePoint()
{
    if (current_point) current_point->Unhide();
    if (!main) return;
    if (PanelShown(main->Panel_Warehouse_0) || PanelShown(main->Panel_Warehouse_1)) main->HideMainPanels(true);
    main->HidePoints();
}

float Vehicle::SpeedKmh() const
{
    const VehicleController* controller = Owner().GetComponent<VehicleController>();
    if (!controller) return 0;
    return controller->mph == 1 ? controller->vehicleSpeed / VehicleController::MphPerKmh : controller->vehicleSpeed;
}
