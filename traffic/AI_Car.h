#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/physics/PhysicsTypes.h"

#include <vector>

class AI_Traffic;
class CaleFerata;
class Collider;
class Lane;
class RigidBody;
class SceneObject;
class SemaforPart;
class SwingTwistJoint;
struct Contact;

// One car or truck of the AI traffic. A spawner takes it from the pool "Traffic", places it at a
// route point and hands it the route; from then on it drives itself as a rigid body: it shapes
// its velocity and turns its transform toward the next point every physics step, looks ahead
// with three short rays, flashes its lamps, and goes back to the pool when it falls far behind
// the player's truck. Scene triggers (stop lines, crossings, lane checks) tell it to wait.
class AI_Car : public Component {
public:
    static constexpr const char* PoolName = "Traffic";
    static constexpr float RayLength = 6;             // m
    static constexpr float WheelSpinDistance = 40;    // m from the player
    static constexpr float LampCheckInterval = 3;     // s
    static constexpr float FlashPeriod = 0.75f;       // s
    static constexpr float FlashDark = 0.35f;         // s dark at the start of each period
    static constexpr float CarHighwaySpeed = 12;      // m/s
    static constexpr float TruckHighwaySpeed = 7;
    static constexpr float LowSpeed = 7;
    static constexpr float CitySpeed = 8;
    static constexpr float MaxSteer = 5;              // degrees per physics step
    static constexpr float StraightPassDistance = 2;  // m

    // --- the drive
    bool go = false;
    Ref<AI_Traffic> trafficScript;
    std::vector<Ref<SceneObject>> waypoints;
    int currentWaypoint = 0;
    bool closed = false;
    Ref<SceneObject> player;
    bool highway = false;
    float hw_max_speed = CarHighwaySpeed;
    bool isTruck = false;
    float maxSpeed_toSet = CarHighwaySpeed;
    float inputSteer = 0;   // degrees per physics step
    float inputTorque = 0;  // 1 drive, 0 brake
    float waypoint_passed = 1;
    int despawn_distance = 250;
    bool obstacle = false;
    bool obstacleL = false;
    bool obstacleR = false;
    bool avoidObs = false;  // editor: never turn
    bool crashed = false;   // nothing sets it; kept for the blocked test
    bool avarii = false;    // hazard lamps, after hitting the player's truck
    bool blinking_left = false;
    bool blinking_right = false;
    float last_update_blinkers = 0;
    float lastTime = 0;
    bool lights = false;

    // --- what holds it back
    Ref<SemaforPart> semafor;
    Ref<CaleFerata> caleferata;
    Ref<SceneObject> trecere_pietoni;
    Ref<Lane> lane;
    bool checking_lane = false;

    // --- set in the template
    LayerMask myLayerMask = AllLayers;
    Ref<SceneObject> ray_F, ray_FL, ray_FR;
    Ref<SceneObject> wheel_fl, wheel_fr, wheel_rl, wheel_rr, wheel_rl2, wheel_rr2;
    Ref<SceneObject> farL, farR, poz_spate0, poz_spate1;
    Ref<SceneObject> stop0, stop1;
    std::vector<Ref<SceneObject>> blinkers_left, blinkers_right;
    Ref<SceneObject> shadow;
    Ref<SceneObject> trailer;
    Ref<SwingTwistJoint> trailer_joint;
    Ref<SceneObject> trailer_spawn;
    bool debug_steering = false;

    // Called by the spawner right after taking the car from the pool. The highway argument is
    // not used: the start point's own flag decides.
    void Initiate(AI_Traffic* spawner, bool closedRoute, std::vector<Ref<SceneObject>> route, int startWaypoint,
                  SceneObject* playerTruck, bool highwayRoute, bool lightsOn, bool truck);
    // Tows a trailer taken from the pool on a hitch joint at trailer_spawn.
    void AttachTraier(SceneObject* newTrailer);
    // Back to the pool, with its trailer; the spawner counts one car less.
    void KillMe();
    // Front and rear position lamps.
    void Lights(bool on);
    void StopLights(bool on);
    // The three rays ahead; the stop lamps show while any of them hits.
    void CheckInFront();
    // Steering, go or stop, and passing the point driven to.
    void NavigateTowardsWaypoint();

    void OnCreate() override;
    void OnStart() override;
    void OnPhysicsStep() override;
    void OnLateFrame() override;
    void OnTriggerEnter(Collider& trigger) override;
    void OnTriggerExit(Collider& trigger) override;
    void OnContactEnter(const Contact& contact) override;

private:
    RigidBody* Body();
    bool CastAhead(const Ref<SceneObject>& origin) const;
    // The go or stop of this step: the first reference set decides.
    void DecideGoOrStop();
    void PassWaypoint();
    void ShapeVelocity(RigidBody& body, float dt);
    void SpinWheels(float speed);
    void Flash(float now);
    void CheckDistanceAndHour();
    void IndicatorsOff();
    static void SetLamps(const std::vector<Ref<SceneObject>>& lamps, bool on);
    static void SetLamp(const Ref<SceneObject>& lamp, bool on);

    Ref<RigidBody> body_;
    bool timed_ = false; // the 3-second check has its first stamp
};
