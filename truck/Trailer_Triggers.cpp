// The trailer's trigger zones (unload zone, barriers, police) and its delivery check.
#include "truck/Trailer.h"

#include "career/MainGameplay.h"
#include "platform/engine/Clock.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "traffic/Barrier.h"
#include "traffic/Police.h"
#include "truck/Vehicle.h"
#include "truck/VehicleLight.h"

#include <string_view>

namespace {
template <class T> T* ZoneComponent(const Collider& zone) { return zone.Owner().GetComponentInParent<T>(); }
} // namespace

// A waiting trailer stands still and dark until a truck couples it.
void Trailer::OnCreate()
{
    rigidbody = Owner().GetComponent<RigidBody>();
    AllLampsOff();
    if (rigidbody) rigidbody->isKinematic = true;
    last_update_kinematic = Clock::Time();
}

void Trailer::AllLampsOff()
{
    for (const Ref<VehicleLight>* lamp : {&stops, &blinkers_left, &blinkers_right, &rear_lights, &pozitii_spate}) {
        if (*lamp) (*lamp)->TurnLight(false);
    }
}

void Trailer::OnTriggerEnter(Collider& zone)
{
    const std::string_view tag = zone.Owner().tag;
    if (tag == "point_unload") {
        unload_collider = &zone;
        check_inside_unload = Deliverable();
    } else if (tag == "barrier") {
        if (Barrier* barrier = ZoneComponent<Barrier>(zone)) barrier->HoldTrailer();
    } else if (tag == "police_trigger") {
        police_script = ZoneComponent<Police>(zone);
    }
}

void Trailer::OnTriggerExit(Collider& zone)
{
    const std::string_view tag = zone.Owner().tag;
    if (tag == "point_unload") {
        check_inside_unload = false;
    } else if (tag == "barrier") {
        if (Barrier* barrier = ZoneComponent<Barrier>(zone)) barrier->CloseTrailer();
    } else if (tag == "police_trigger") {
        police_script = nullptr;
    }
}

// The zone's axis-aligned box, as the yards are laid out square to the map: a bay turned on the
// map gives a box larger than the bay.
bool Trailer::InsideUnloadZone() const
{
    if (!unload_collider) return false;
    const Bounds zone = unload_collider->WorldBounds();
    for (const Ref<SceneObject>* corner : {&collider_check0, &collider_check1, &collider_check2, &collider_check3}) {
        if (!*corner || !zone.Contains((*corner)->transform().Position())) return false;
    }
    return true;
}

void Trailer::StopDelivery()
{
    deliveryStopped_ = true;
    check_inside_unload = false;
}

// Parked: all four corners inside the unload zone while coupled delivers the job.
void Trailer::OnLateFrame()
{
    if (!check_inside_unload || !vehicle || !Deliverable()) return;
    if (!InsideUnloadZone()) return;
    check_inside_unload = false;
    if (MainGameplay* main = vehicle->main.Get()) main->JobComplete(false);
}
