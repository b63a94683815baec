// How an AI car drives: its speed, its steering toward the next route point, and what makes it
// stop, every physics step.
#include "traffic/AI_Car.h"

#include "career/MainGameplay.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "traffic/CaleFerata.h"
#include "traffic/CurrentWaypoint.h"
#include "traffic/Lane.h"
#include "traffic/SemaforPart.h"

#include <algorithm>
#include <cmath>

namespace {

// Sharper steering slows the car: by 12.5 m/s per degree of the last step in town, by 25 on a
// highway. Past 0.64 degrees in town the target falls to zero or below, a brake in hard turns.
constexpr float CitySteerSlowing = 12.5f;
constexpr float HighwaySteerSlowing = 25;
constexpr float HighwaySteerFactor = 1.2f; // longer radii at speed need more of a turn per step
constexpr float SpeedFollowRate = 0.5f;    // per second, toward the target while driving
constexpr float BrakeRate = 6.5f;          // per second, toward standing while braking
constexpr float PushFactor = 8 * 0.1f;     // the forward push per m/s of target speed
constexpr float WheelDegreesPerMetre = 4.5f;
// Braking keeps a trace of the heading, so a car that has stopped still knows which way it faced.
constexpr float StandingTrace = 0.0001f;

} // namespace

void AI_Car::OnPhysicsStep()
{
    if (!go || MainGameplay::paused) return;
    RigidBody* body = Body();
    if (!body) return;
    if (debug_steering) Log::Info(Owner().name, ": inputSteer ", inputSteer);
    const float dt = Clock::Delta();

    maxSpeed_toSet = highway ? hw_max_speed - HighwaySteerSlowing * std::abs(inputSteer)
                             : CitySpeed - CitySteerSlowing * std::abs(inputSteer);
    ShapeVelocity(*body, dt);

    NavigateTowardsWaypoint();
    if (!go) return; // the route ended here: the car is back in the pool

    if (!avoidObs) transform().Rotate({0, inputSteer * (highway ? HighwaySteerFactor : 1.0f), 0});

    const bool blocked = crashed || obstacle || obstacleL || obstacleR;
    if (blocked) {
        if (highway) body->SetVelocity(body->Velocity() * (1 - std::min(1.0f, dt)));
    } else {
        body->AddRelativeForce({0, 0, inputTorque * PushFactor * maxSpeed_toSet}, ForceMode::Acceleration);
    }
    SpinWheels(body->Velocity().Magnitude());
}

void AI_Car::ShapeVelocity(RigidBody& body, float dt)
{
    const Vector3 velocity = body.Velocity();
    const float speed = velocity.Magnitude();
    const Vector3 heading = speed > 0 ? velocity / speed : Vector3::zero;
    if (inputTorque > 0) {
        body.SetVelocity(heading * (speed + (maxSpeed_toSet - speed) * std::min(1.0f, dt * SpeedFollowRate)));
    } else {
        body.SetVelocity(velocity + (heading * StandingTrace - velocity) * std::min(1.0f, dt * BrakeRate));
    }
}

// The right-hand wheels are mirrored, so they turn the other way about their own axis; so does
// the second left rear wheel of a three-axle truck.
void AI_Car::SpinWheels(float speed)
{
    if (!player || Vector3::Distance(transform().Position(), player->transform().Position()) >= WheelSpinDistance) return;
    const float degrees = speed * WheelDegreesPerMetre;
    for (const Ref<SceneObject>* wheel : {&wheel_fl, &wheel_rl}) {
        if (*wheel) (*wheel)->transform().Rotate({degrees, 0, 0});
    }
    for (const Ref<SceneObject>* wheel : {&wheel_fr, &wheel_rr, &wheel_rl2, &wheel_rr2}) {
        if (*wheel) (*wheel)->transform().Rotate({-degrees, 0, 0});
    }
}

void AI_Car::NavigateTowardsWaypoint()
{
    if (currentWaypoint < 0 || currentWaypoint >= static_cast<int>(waypoints.size())) return;
    const SceneObject* target = waypoints[currentWaypoint].Get();
    if (!target) return;
    const Vector3 here = transform().Position();
    Vector3 aim = target->transform().Position();
    aim.y = here.y;
    const Vector3 local = transform().InverseTransformPoint(aim);
    const float distance = local.Magnitude();
    // Standing on the point itself there is no way to turn toward it.
    inputSteer = distance > 0 ? local.x / distance * MaxSteer : 0.0f;

    DecideGoOrStop();

    if (distance < waypoint_passed || Vector3::Distance(here, target->transform().Position()) < StraightPassDistance) {
        PassWaypoint();
    }
}

void AI_Car::DecideGoOrStop()
{
    auto hold = [this] {
        inputSteer = 0;
        inputTorque = 0;
    };
    // A reference once let go of stays forgotten until its trigger is entered again: a car that
    // saw green drives on through the line even if the light turns red first.
    if (semafor) {
        if (semafor->isOn) {
            inputTorque = 1;
            semafor = nullptr;
        } else {
            hold();
        }
    } else if (caleferata) {
        if (caleferata->traffic_go) {
            inputTorque = 1;
            caleferata = nullptr;
        } else {
            hold();
        }
    } else if (trecere_pietoni) {
        if (trecere_pietoni->ActiveInHierarchy()) {
            hold();
        } else {
            inputTorque = 1;
            trecere_pietoni = nullptr;
        }
    } else if (lane) {
        if (lane->occupied) {
            hold();
        } else {
            inputTorque = 1;
            lane = nullptr;
        }
    } else {
        inputTorque = obstacle || obstacleL || obstacleR ? 0.0f : 1.0f;
    }
}

void AI_Car::PassWaypoint()
{
    const SceneObject* passed = waypoints[currentWaypoint].Get();
    ++currentWaypoint;
    if (const CurrentWaypoint* flag = passed ? passed->GetComponent<CurrentWaypoint>() : nullptr) {
        highway = flag->Highway;
    } else {
        const bool hasNext = currentWaypoint < static_cast<int>(waypoints.size()) && waypoints[currentWaypoint];
        Log::Warning("CurrentWaypoint for waypoint is missing! (next: '",
                     hasNext ? waypoints[currentWaypoint]->name : std::string("none"), "')");
    }
    if (currentWaypoint >= static_cast<int>(waypoints.size())) {
        if (closed) currentWaypoint = 0;
        else KillMe();
    }
}
