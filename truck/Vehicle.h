#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Material.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class AnimationPlayer;
class AudioSource;
class Camera;
class Collider;
class DeformablePart;
class Drivetrain;
struct ContactPoint;
class MainGameplay;
class MeshRenderer;
class Mirror;
class ParticleEmitter;
class Point;
class Police;
class Projector;
class RigidBody;
class SceneObject;
class SwingTwistJoint;
class Texture;
class Trailer;
class VehicleCameras;
class VehicleController;
class VehicleLight;
class Wipers;

// The player's truck: its own state (fuel, odometer, cruise control, damage), its lamps and the
// trailer coupling, and what the drive and its HUD read and set on it.
class Vehicle : public Component {
public:
    Ref<MainGameplay> main;             // set by the drive start-up, never by content
    Ref<SceneObject> trailer_attach;    // the hitch
    Ref<VehicleCameras> veh_cameras;    // the anchors of the camera rigs
    Ref<SceneObject> trailer;           // the job's trailer, from its spawn on (not only once coupled)
    float fuel_tank_capacity = 1400;    // litres
    float current_fuel_left = 1400;     // litres; the template holds a full tank
    float fuel_percent = 1;             // level / capacity
    int damage = 0;                     // whole damage points, 0 when repaired
    bool cruiseControl = false;
    Ref<AudioSource> start_engine;
    Ref<AudioSource> stop_engine;
    Ref<Camera> RearCamL;               // the rear-view mirrors' cameras
    Ref<Camera> RearCamR;
    Ref<Point> current_point;           // the last point whose trigger the truck entered

    // --- lamps, signals and horn (Vehicle_Lamps.cpp)
    static constexpr float BlinkDark = 0.65f;         // s: each blink cycle starts dark
    static constexpr float BlinkCycle = 1.0f;         // s
    static constexpr float SelfCancelTurn = 75;       // degrees turned since the signal was set
    static constexpr float SelfCancelDelay = 0.8f;    // s after the turn
    static constexpr float ReverseBeeperVolume = 0.05f;
    static constexpr int StatsUnchanged = -50;        // a room-play lamp field that did not change

    std::vector<Ref<VehicleLight>> stops, blinkers_left, blinkers_right, low_beam, high_beam, rear_lights;
    Ref<SceneObject> projection_light;  // carries the headlights' projector
    bool hazards = false;
    bool leftBlinkers = false;
    bool rightBlinkers = false;
    float last_update_blinkers = 0;     // frame-clock start of the blink cycle
    float y_blink_angles = 0;           // the heading when the turn signal was set
    Ref<AudioSource> sound_blink, sound_reverse, sound_horn;
    std::vector<Ref<Mirror>> mirrors;
    Ref<Wipers> wipers;

    void TurnSignals(int dir);
    void Hazards();
    void Headlights(int phase);
    // Steps the headlights to their next phase and returns it.
    int HeadlightSwitch();
    void StopLights(bool on);
    void RearLights(bool on);
    void Horn(bool on);
    void WiperSwitch();
    // The rear-view mirrors as the cab view (on) or the outside views (off) want them.
    void SwitchMirrors(bool on);
    // Both sides' indicator lamps, truck and trailer, lit or dark; the HUD's hazard button with them.
    void HazardLights(bool on);

    // Tests watch the room-play lamp announcements here: the five fields as sent, reported just
    // before the send (horn, blinkers, headlights, stoplights, rearlights).
    static inline std::function<void(int, int, int, int, int)> statsSendObserver;

private:
    static constexpr int MirrorTextureWidth = 256;
    static constexpr int MirrorTextureHeight = 128;

    // The mirror cameras draw into pictures of their own, never onto the screen, and the mirrors
    // show those pictures from the cab.
    void GiveMirrorsTargets();
    Projector* HeadlightProjector() const;
    void AimProjector(float pitch, float farClip);
    // Until the headlights are first switched on the projector leaves its start layers unlit.
    void DarkenProjectorStart();
    void SendStats(int horn, int blinkers, int headlights, int stoplights, int rearlights) const;

    int stopLightsSent_ = -1;        // the brake lamps' state last announced; -1 none yet
    bool switchingSignals_ = false;  // TurnSignals is switching the hazards off
    bool switchingHazards_ = false;  // Hazards is cancelling the turn signal

public:

    // --- truck state and crash damage (Vehicle.cpp)
    static constexpr float GameKmPerMetre = 0.0594f;
    static constexpr float AirBrakeArmSpeed = 15; // shown speed above which the air brakes hiss at the stop
    static constexpr float AirBrakeStopSpeed = 1;
    static constexpr float CruiseMinSpeed = 10;
    static constexpr float SmokeRpm = 1600;
    static constexpr float SmokeRate = 10;
    static constexpr float CrashShake = 0.5f;   // s of the exterior camera's shake per counted crash

    int id = 0;                                 // truck id 0..40
    Ref<VehicleController> vehicleController;
    MaterialPtr main_material;                  // the body paint
    MaterialPtr framecover_material;            // made at creation: the paint without its textures
    Ref<SceneObject> shadow;
    float last_update_fuel = 0;
    Ref<SceneObject> fuel_needle_gauge;         // the cab's fuel needle, turned about z
    float fuel_needle_min_angle = -45;
    float fuel_needle_max_angle = 45;
    float distance = 0;                         // world metres driven
    float distance_in_game_km = 0;
    Vector3 prevPosition;
    Ref<AnimationPlayer> driver_anim;           // the driver, posed by its "steer" clip
    float steer_anim = 0.1f;
    Ref<ParticleEmitter> smoke_system;          // exhaust smoke
    std::vector<Ref<AudioSource>> sounds_air;   // air-brake releases
    bool air_trigger_speed = false;
    Ref<SceneObject> crash_particles;           // spark template
    float last_update_crash = 0;
    bool makeDamage = false;
    bool flag_no_damage = true;                 // the job still earns the no-damage bonus
    std::vector<Ref<DeformablePart>> damage_scripts;
    Ref<Police> police_script;                  // the officer whose check the truck is in
    float cruise_speed = 0;                     // m/s
    Color grey_color{0.11f, 0.11f, 0.11f, 1};
    MaterialPtr flagMaterial;                   // the big flag's, waving faster with speed
    float last_update_red = 0;
    int sec_to_next = 0;
    MaterialPtr main_material_low, framecover_material_low;
    Ref<SceneObject> interiorRain;
    std::vector<Ref<MeshRenderer>> glass_meshes;
    // Mounted flags of the tuning build; none while not fitted.
    Ref<SceneObject> part_small_flag;
    Ref<SceneObject> part_big_flag;
    Ref<SceneObject> part_nameplate;            // hidden in the cab view
    // The turn signal's self-cancel, armed by the blink step.
    bool reset_blinker = false;
    float blinker_time_off = 0;

    void OnCreate() override;
    void OnStart() override;
    void OnLateFrame() override;
    void OnContactEnter(const Contact& contact) override;

    void CruiseControl(bool on);
    void Repair();
    void Raining(bool on);
    bool raining = false; // the weather last told; nothing of the truck changes with it
    // Builds the fitted tuning parts, the paint and the flags.
    void ApplyTuning();
    // One side's indicator lamps (-1 left, 1 right) lit or dark; 0 puts both out.
    void Blinkers(int dir, bool b);
    // Flashes the indicators and hazards, once per late step.
    void BlinkStep();

    // The shown speed, in the player's unit.
    float Speed() const;
    // The officer of the check was hit by the truck or its trailer: he falls, and at speed the
    // player pays, once per officer for the whole check.
    void HitPoliceOfficer(Police& officer);
    // An explosive cargo of the running job loses health.
    void DamageExplosiveCargo(float loss);
    Drivetrain* FindDrivetrain() const;

private:
    void TakeBigFlagMaterial();
    void PoseDriver();
    void BurnFuel(float now);
    void TurnFuelNeedle();
    void CountDistance();
    void HissAirBrakes();
    void PuffExhaust();
    void FinishTurnSignalCancel(float now);
    void HoldCruiseSpeed();
    void WaveFlag();
    void ForgetFinedOfficer();
    void HandleContactPoint(const ContactPoint& point, const Contact& contact, int otherLayer, float now);
    void CountCrash(int otherLayer, float now);
    void ShakeExteriorCamera();
    void DentBody(const ContactPoint& point, const Contact& contact);
    void Pay(int amount);
    RigidBody* Body() const;

    Ref<Police> finedOfficer_; // already fined in the current police check

public:

    // --- tuning build (Vehicle_Tuning.cpp)
    // Where each group's part is mounted; set on the template.
    Ref<SceneObject> antenna_spawn, beacon_spawn, bullbar_spawn, exhaust_spawn, grill_leds_spawn, nameplate_spawn,
        top_rollbar_spawn, framecover_spawn, small_flag_spawn, big_flag_spawn, int_small_flag_spawn;
    // Mounted parts; none while the group has nothing fitted.
    Ref<SceneObject> part_antenna, part_beacon, part_bullbar, part_exhaust, part_grill_leds, part_top_rollbar,
        part_framecover, part_int_small_flag;
    // One pivot per wheel, left then right per axle; the mounted wheel models by pivot.
    std::vector<Ref<SceneObject>> wheel_pivots_f, wheel_pivots_r;
    std::vector<Ref<SceneObject>> wheels_f, wheels_r;
    // The lamps of the mounted parts, none without one.
    Ref<VehicleLight> bullbar_lights, grill_lights, toprollbar_lights;
    bool lights_state = false; // the headlights are on: newly fitted part lamps light at once
    // The body's renderers that wear the paint: at creation they take this truck's own copy of
    // `main_material`, so a repaint shows on them and on no other copy of the template.
    std::vector<Ref<MeshRenderer>> paint_renderers;

    // Puts flag `id`'s picture on the small flags (type 0) or the big flag (type 1).
    void ChangeFlags(int type, int id);
    // The picture of flag `id`.
    std::shared_ptr<Texture> ChangeFlags(int id);

    // Tests watch the room-play announcement here: the ten stored part values in the order sent,
    // then the plate as sent; reported just before the send.
    static inline std::function<void(const std::vector<int>&, const std::string&)> tuningSendObserver;

private:
    void TakeOwnPaint();
    // Removes the group's part; then, unless `partId` is -1, mounts the catalogue's model of it
    // at the spawn. The new part or none.
    SceneObject* MountPart(Ref<SceneObject>& part, const Ref<SceneObject>& spawn, int group, const char* prefix, int partId);
    void MountWheels(std::vector<Ref<SceneObject>>& wheels, const std::vector<Ref<SceneObject>>& pivots, int group,
                     const char* prefix, int wheelId, int halfTurnedPivots);
    Ref<VehicleLight> TakePartLamp(SceneObject* part) const;
    void Paint(int paintId);
    void MountSmallFlags(int flagId);
    void MountBigFlag(int flagId);
    void AnnounceTuning(int truck) const;

public:
    // --- trigger zones and trailer coupling (Vehicle_Triggers.cpp)
public:
    Ref<SwingTwistJoint> trailer_joint;  // the coupling, while a trailer is coupled
    Ref<SceneObject> police_check_point; // where a stopping officer walks to
    int headlight_phase = 0;             // 0 off, 1 dipped, 2 main beam

    // The police let a truck roll into their check up to this road speed; faster is speeding.
    static constexpr float PoliceCheckMaxKmh = 15;

    // Couples `trailer` at the hitch.
    void AttachTrailer();
    // Uncouples for good: the trailer stays where it stands, frozen, and cannot be coupled again.
    void DetachTrailer();
    // The `Trailer` of `trailer`, if there is one.
    Trailer* TrailerScript() const;
    // The speed in km/h whatever unit the player reads: speed cameras and police checks fine the
    // same road speed for everyone.
    float SpeedKmh() const;
    // A warehouse opens its job board only while no job runs, in single player.
    bool OffersJobBoard() const;

    void OnTriggerEnter(Collider& zone) override;
    void OnTriggerExit(Collider& zone) override;

private:
    // Couples the trailer of an entered hitch trigger, when this truck has none coupled.
    void CoupleAt(const Collider& hitch);
    void EnterPoint(const Collider& zone);
    void EnterWarehouse(const Collider& zone);
    void EnterPoliceCheck(const Collider& zone);
    void EnterAutoPark(const Collider& zone);
    void EnterCrossing(const Collider& zone);
    void EnterSpeedCamera(const Collider& zone);
    void LeavePoint();
    void StartJobClock();
};
