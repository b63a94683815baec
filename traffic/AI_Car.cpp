// An AI car's life: taken from the pool and started, its trailer, its lamps, the look ahead and
// the checks after every frame, and its way back to the pool.
#include "traffic/AI_Car.h"

#include "career/Level.h"
#include "career/MainGameplay.h"
#include "career/MapNames.h"
#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SwingTwistJoint.h"
#include "platform/pool/ObjectPool.h"
#include "platform/pool/Pools.h"
#include "platform/sky/SkyController.h"
#include "traffic/AI_Traffic.h"
#include "traffic/CaleFerata.h"
#include "traffic/CurrentWaypoint.h"
#include "traffic/Lane.h"
#include "traffic/SemaforPart.h"

#include <utility>

REGISTER_COMPONENT(AI_Car, FIELD(avoidObs), FIELD(myLayerMask), FIELD(ray_F), FIELD(ray_FL), FIELD(ray_FR),
                   FIELD(wheel_fl), FIELD(wheel_fr), FIELD(wheel_rl), FIELD(wheel_rr), FIELD(wheel_rl2), FIELD(wheel_rr2),
                   FIELD(farL), FIELD(farR), FIELD(poz_spate0), FIELD(poz_spate1), FIELD(stop0), FIELD(stop1),
                   FIELD(blinkers_left), FIELD(blinkers_right), FIELD(shadow), FIELD(trailer_spawn),
                   FIELD(debug_steering))

namespace {

constexpr float CityDespawnDistance = 250; // m
constexpr float RoadDespawnDistance = 400;
constexpr float CarCentreHeight = 0.1f;    // the centre of mass low, so a push never lifts the nose
constexpr float TruckCentreAhead = 1;      // a truck's weight sits over its front axle

// The hitch of a towed trailer.
constexpr float HitchSwingDegrees = 120;
constexpr float HitchRollDegrees = 0;
constexpr float HitchPitchDegrees = 20;

// Night for the lamps: after 19 and before 7 (midnight itself counts as day).
bool IsNight(float hour) { return (hour > 0 && hour < 7) || hour > 19; }

} // namespace

void AI_Car::OnCreate() { body_ = GetComponent<RigidBody>(); }

RigidBody* AI_Car::Body()
{
    if (!body_) body_ = GetComponent<RigidBody>();
    return body_.Get();
}

// The blob shadow costs a draw per car; the lowest tier but one goes without it.
void AI_Car::OnStart()
{
    if (Level::GetDeviceRange() == 0 && shadow) Destroy(shadow);
}

void AI_Car::Initiate(AI_Traffic* spawner, bool closedRoute, std::vector<Ref<SceneObject>> route, int startWaypoint,
                      SceneObject* playerTruck, bool /*highwayRoute*/, bool lightsOn, bool truck)
{
    if (RigidBody* body = Body()) {
        body->SetCenterOfMass({0, CarCentreHeight, truck ? TruckCentreAhead : 0.0f});
        body->SetVelocity(Vector3::zero);
        body->SetAngularVelocity(Vector3::zero);
    }
    despawn_distance = static_cast<int>(MapNames::IsNumericMap(Level::GetMap()) ? CityDespawnDistance : RoadDespawnDistance);
    crashed = false;
    avarii = false;
    trafficScript = spawner;
    closed = closedRoute;
    waypoints = std::move(route);
    currentWaypoint = startWaypoint;
    player = playerTruck;

    const bool startsOnRoute = startWaypoint >= 0 && startWaypoint < static_cast<int>(waypoints.size()) && waypoints[startWaypoint];
    const CurrentWaypoint* start = startsOnRoute ? waypoints[startWaypoint]->GetComponent<CurrentWaypoint>() : nullptr;
    if (start) highway = start->Highway;
    else Log::Warning("CurrentWaypoint for waypoint is missing! (the start point of '", Owner().name, "')");
    lights = lightsOn;
    isTruck = truck;
    waypoint_passed = highway ? 2.0f : 1.0f;
    if (isTruck) hw_max_speed = TruckHighwaySpeed; // other cars keep theirs, a slow zone's included

    Lights(lightsOn);
    IndicatorsOff();
    go = true;
}

void AI_Car::AttachTraier(SceneObject* newTrailer)
{
    trailer = newTrailer;
    if (!newTrailer) return;
    SwingTwistJoint& joint = Owner().AddComponent<SwingTwistJoint>();
    joint.anchor = trailer_spawn ? trailer_spawn->transform().LocalPosition() : Vector3::zero;
    joint.axis = Vector3::right;
    joint.autoConfigureConnectedAnchor = true;
    joint.swingAxis = Vector3::up;
    joint.connectedBody = newTrailer->GetComponent<RigidBody>();
    joint.swing1Limit = HitchSwingDegrees;
    joint.swing2Limit = HitchRollDegrees;
    joint.lowTwistLimit = -HitchPitchDegrees;
    joint.highTwistLimit = HitchPitchDegrees;
    trailer_joint = &joint;
}

void AI_Car::KillMe()
{
    if (RigidBody* body = Body()) {
        body->SetVelocity(Vector3::zero);
        body->SetAngularVelocity(Vector3::zero);
    }
    lane = nullptr;
    semafor = nullptr;
    caleferata = nullptr;
    trecere_pietoni = nullptr;
    ObjectPool* pool = Pools::Find(PoolName);
    if (trailer) {
        if (trailer_joint) {
            // Let go at once: the car may be taken again before the destroy comes round.
            trailer_joint->SetEnabled(false);
            Destroy(trailer_joint);
        }
        trailer_joint = nullptr;
        if (RigidBody* towed = trailer->GetComponent<RigidBody>()) {
            towed->SetVelocity(Vector3::zero);
            towed->SetAngularVelocity(Vector3::zero);
        }
        if (pool) pool->Despawn(trailer.Get());
        trailer = nullptr;
    }
    if (trafficScript) trafficScript->DecreaseCars();
    go = false;
    if (pool) pool->Despawn(&Owner());
}

void AI_Car::SetLamp(const Ref<SceneObject>& lamp, bool on)
{
    if (lamp) lamp->SetActive(on);
}

void AI_Car::SetLamps(const std::vector<Ref<SceneObject>>& lamps, bool on)
{
    for (const Ref<SceneObject>& lamp : lamps) SetLamp(lamp, on);
}

void AI_Car::Lights(bool on)
{
    lights = on;
    for (const Ref<SceneObject>* lamp : {&farL, &farR, &poz_spate0, &poz_spate1}) SetLamp(*lamp, on);
}

void AI_Car::StopLights(bool on)
{
    SetLamp(stop0, on);
    SetLamp(stop1, on);
}

void AI_Car::IndicatorsOff()
{
    SetLamps(blinkers_left, false);
    SetLamps(blinkers_right, false);
}

// Stop lines and zones lie on the layers the rays see; only solid things are obstacles.
bool AI_Car::CastAhead(const Ref<SceneObject>& origin) const
{
    if (!origin) return false;
    const Transform& from = origin->transform();
    return Physics::Raycast(from.Position(), from.Forward(), RayLength, myLayerMask, QueryTriggers::Ignore).has_value();
}

void AI_Car::CheckInFront()
{
    obstacle = CastAhead(ray_F);
    obstacleL = CastAhead(ray_FL);
    obstacleR = CastAhead(ray_FR);
    StopLights(obstacle || obstacleL || obstacleR);
}

void AI_Car::OnLateFrame()
{
    if (MainGameplay::paused) return;
    CheckInFront();
    if (!player) return;
    const float now = Clock::Time();
    if (!timed_) {
        lastTime = now;
        timed_ = true;
    }
    Flash(now);
    if (now - lastTime > LampCheckInterval) {
        lastTime = now;
        CheckDistanceAndHour();
    }
}

void AI_Car::Flash(float now)
{
    const float elapsed = now - last_update_blinkers;
    const bool lit = elapsed > FlashDark;
    if (avarii) {
        SetLamps(blinkers_left, lit);
        SetLamps(blinkers_right, lit);
    } else if (blinking_left) {
        SetLamps(blinkers_left, lit);
    } else if (blinking_right) {
        SetLamps(blinkers_right, lit);
    }
    if (elapsed > FlashPeriod) last_update_blinkers = now;
}

void AI_Car::CheckDistanceAndHour()
{
    if (player && Vector3::Distance(transform().Position(), player->transform().Position()) > static_cast<float>(despawn_distance)) {
        KillMe();
    }
    // The hour comes from the drive's sky; a test scene's spawners have no drive to ask.
    const MainGameplay* main = trafficScript ? trafficScript->main.Get() : nullptr;
    const SkyController* sky = main ? main->sky_script.Get() : nullptr;
    if (sky) Lights(IsNight(sky->hour));
}
