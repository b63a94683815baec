/*
 * Turns the trailer's contacts into sparks, damage points and police hits. A new contact goes
 * point by point through HandleContactPoint, which may spark for each point but passes on to
 * CountCrash only when enough time has gone by since the last counted crash. The cost depends on
 * the coupled truck's speed.
 */
#include "truck/Trailer.h"

#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "truck/VehicleLight.h"
#include "traffic/Police.h"
#include "truck/CrashDamage.h"
#include "truck/Vehicle.h"

REGISTER_COMPONENT(Trailer, FIELD(damage), FIELD(crash_particles),
                   FIELD(trailer_attach), FIELD(foot_collider), FIELD(collider_check0), FIELD(collider_check1), FIELD(collider_check2), FIELD(collider_check3), FIELD(stops), FIELD(blinkers_left), FIELD(blinkers_right), FIELD(rear_lights), FIELD(pozitii_spate))

void Trailer::OnContactEnter(const Contact& contact)
{
    const SceneObject* other = contact.Object();
    if (!other) return;
    const int otherLayer = other->layer;
    const float now = Clock::Time();
    for (const ContactPoint& point : contact.points) HandleContactPoint(point, otherLayer, now);
    makeDamage = false;
}

void Trailer::HandleContactPoint(const ContactPoint& point, int otherLayer, float now)
{
    makeDamage = true;
    if (otherLayer != CrashDamage::PoliceLayer && crash_particles) CrashDamage::SpawnSparks(*crash_particles, point.point);
    // The first counted point sets last_update_crash to this same `now`, so the contact's other
    // points find no time elapsed and one contact counts once.
    if (now - last_update_crash > CrashDamage::CountedCrashInterval) CountCrash(otherLayer, now);
}

void Trailer::CountCrash(int otherLayer, float now)
{
    // Stamped before the truck is looked up: a knock while uncoupled costs nothing but still
    // starts the interval.
    last_update_crash = now;
    Vehicle* truck = vehicle.Get();
    if (!truck) return;
    if (otherLayer == CrashDamage::PoliceLayer && police_script) truck->HitPoliceOfficer(*police_script);
    if (otherLayer != CrashDamage::NeverDamagesLayer) {
        const CrashDamage::Band band = CrashDamage::BandAt(truck->Speed());
        damage += band.points;
        makeDamage = false;
        truck->DamageExplosiveCargo(band.explosiveLoss);
    }
}
