/*
 * Keeps the truck's running state: start-up darkens the lamps and builds the tuning, the late step
 * moves fuel, odometer, sounds, smoke and cruise control on, and contacts turn into dents, damage
 * points and fines. Speed and drivetrain come from `vehicleController`, engine state and HUD
 * panels from `main`; steps that need a missing one skip that work. Contacts and the late step
 * share state: a counted crash ends the cruise control that the late step holds, and the officer
 * fined on contact is forgotten there once the check is left.
 */
#include "truck/Vehicle.h"

#include "career/FlyPanel.h"
#include "career/Job.h"
#include "career/Level.h"
#include "career/MainGameplay.h"
#include "career/Point.h"
#include "platform/audio/AudioSource.h"
#include "platform/deform/DeformablePart.h"
#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Contact.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/AnimationPlayer.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/vehicle/Drivetrain.h"
#include "traffic/Police.h"
#include "truck/CamTouchExt.h"
#include "truck/CameraController.h"
#include "truck/CrashDamage.h"
#include "truck/Mirror.h"
#include "truck/Trailer.h"
#include "truck/VehicleCameras.h"
#include "truck/VehicleController.h"
#include "truck/VehicleLight.h"
#include "truck/Wipers.h"

#include <cmath>

// `main`, the mounted parts and the running timers are not listed, since code sets them during the
// drive.
REGISTER_COMPONENT(Vehicle, FIELD(trailer_attach), FIELD(veh_cameras), FIELD(trailer), FIELD(fuel_tank_capacity),
                   FIELD(current_fuel_left), FIELD(fuel_percent), FIELD(damage), FIELD(cruiseControl),
                   FIELD(start_engine), FIELD(stop_engine), FIELD(RearCamL), FIELD(RearCamR),
                   // lamps, signals and horn
                   FIELD(stops), FIELD(blinkers_left), FIELD(blinkers_right), FIELD(low_beam), FIELD(high_beam),
                   FIELD(rear_lights), FIELD(projection_light), FIELD(sound_blink), FIELD(sound_reverse),
                   FIELD(sound_horn), FIELD(mirrors), FIELD(wipers),
                   // truck state and crash damage
                   FIELD(id), FIELD(vehicleController), FIELD(main_material), FIELD(shadow), FIELD(fuel_needle_gauge),
                   FIELD(fuel_needle_min_angle), FIELD(fuel_needle_max_angle), FIELD(driver_anim), FIELD(steer_anim),
                   FIELD(smoke_system), FIELD(sounds_air), FIELD(crash_particles), FIELD(damage_scripts),
                   FIELD(flag_no_damage), FIELD(grey_color), FIELD(flagMaterial), FIELD(main_material_low),
                   FIELD(framecover_material_low), FIELD(interiorRain), FIELD(glass_meshes),
                   // trigger zones and trailer coupling
                   FIELD(police_check_point),
                   // tuning build
                   FIELD(antenna_spawn), FIELD(beacon_spawn), FIELD(bullbar_spawn), FIELD(exhaust_spawn),
                   FIELD(grill_leds_spawn), FIELD(nameplate_spawn), FIELD(top_rollbar_spawn), FIELD(framecover_spawn),
                   FIELD(small_flag_spawn), FIELD(big_flag_spawn), FIELD(int_small_flag_spawn), FIELD(wheel_pivots_f),
                   FIELD(wheel_pivots_r), FIELD(paint_renderers))


namespace {

constexpr std::string_view DriverClip = "steer";

struct FlagWave {
    float aboveSpeed;
    float speed;
    float strength;
};
// The first band whose speed the truck exceeds; below them all the flag only stirs.
constexpr FlagWave FlagWaves[] = {{50, 10, 1}, {35, 7, 1}, {20, 4, 1}};
constexpr FlagWave FlagAtRest{0, 0.7f, 0.5f};

} // namespace

// ---- Creation and start ----

void Vehicle::OnCreate()
{
    // Has to come before ApplyTuning in OnStart, which paints the truck: the paint must go on its
    // own copy of the material.
    TakeOwnPaint();
    GiveMirrorsTargets();
}

void Vehicle::OnStart()
{
    if (RearCamL) RearCamL->SetEnabled(false);
    if (RearCamR) RearCamR->SetEnabled(false);
    Blinkers(0, false);
    Headlights(0);
    RearLights(false);
    StopLights(false);
    if (smoke_system) smoke_system->Stop();
    DarkenProjectorStart();
    if (driver_anim) {
        // Posed by the steering, never played.
        driver_anim->Play(DriverClip);
        driver_anim->speed = 0;
    }
    // Mounts the big flag, so it must run before TakeBigFlagMaterial looks for that flag's mesh.
    ApplyTuning();
    // Contacts within the first CountedCrashInterval after the start still spark and dent, but do
    // not count as crashes.
    last_update_crash = Clock::Time();
    // Without this the first CountDistance would measure from the default position and add that
    // stretch to the odometer.
    prevPosition = transform().Position();
    if (flagMaterial) TakeBigFlagMaterial();
    if (sound_reverse) sound_reverse->volume = ReverseBeeperVolume;
    if (shadow) shadow->SetActive(Level::GetDeviceRange() >= 1);
}

void Vehicle::TakeBigFlagMaterial()
{
    // Only a fitted big flag has a mesh to take it: with none fitted (the default) the
    // template's material stays as it is.
    if (!part_big_flag) return;
    // The mesh is expected two levels down, on the first child of the part's first child. If a
    // level or the renderer is missing, `flagMaterial` keeps its old value.
    const Transform* part = part_big_flag->transform().ChildCount() > 0 ? part_big_flag->transform().GetChild(0) : nullptr;
    const Transform* mesh = part && part->ChildCount() > 0 ? part->GetChild(0) : nullptr;
    MeshRenderer* renderer = mesh ? mesh->Owner().GetComponent<MeshRenderer>() : nullptr;
    if (!renderer) return;
    // The material held here and the one the mesh shows must be the same, or the values WaveFlag
    // sets would not reach the flag.
    flagMaterial = renderer->GetMaterial();
    renderer->SetSharedMaterial(0, flagMaterial);
}

// ---- Late step ----

void Vehicle::OnLateFrame()
{
    const float now = Clock::Time();
    PoseDriver();
    BurnFuel(now);
    TurnFuelNeedle();
    BlinkStep();
    CountDistance();
    HissAirBrakes();
    PuffExhaust();
    // Runs after BlinkStep, which arms the cancel this finishes.
    FinishTurnSignalCancel(now);
    // Any brake lets the cruise control go, key, pad or HUD alike: the hold below would
    // otherwise overrule the brake every frame.
    if (cruiseControl && vehicleController && vehicleController->brakeValue > 0) CruiseControl(false);
    HoldCruiseSpeed();
    WaveFlag();
    ForgetFinedOfficer();
}

void Vehicle::PoseDriver()
{
    if (!driver_anim || !vehicleController) return;
    // A clip at its very end counts as played out; the pose is set again from its start.
    if (!driver_anim->IsPlaying(DriverClip) && !driver_anim->Play(DriverClip)) return;
    driver_anim->speed = 0;
    // Maps steering to clip time: -1 gives 0, straight ahead gives 0.5, the middle of the clip,
    // and 1 gives 1.
    driver_anim->SetNormalizedTime(vehicleController->AppliedSteering() * 0.5f + 0.5f);
}

// Burns one litre whenever more than a second has passed with the engine on, whatever the speed or
// load, so 1400 litres last a little over 1400 seconds. A longer gap still costs a single litre,
// because the timer restarts from `now`.
void Vehicle::BurnFuel(float now)
{
    if (!main || !main->engine_on || current_fuel_left <= 0 || now - last_update_fuel <= 1) return;
    current_fuel_left -= 1;
    if (current_fuel_left != 0) {
        fuel_percent = current_fuel_left / fuel_tank_capacity;
    } else {
        // Happens once per emptied tank: the check at the top returns while the level is zero.
        main->StartStopEngine(false);
        if (main->Panel_OutOfFuel) main->Panel_OutOfFuel->Show(false);
    }
    last_update_fuel = now;
}

void Vehicle::TurnFuelNeedle()
{
    // A capacity of zero would be a division by zero below; the needle then stays where it is.
    if (!fuel_needle_gauge || fuel_tank_capacity <= 0) return;
    Transform& needle = fuel_needle_gauge->transform();
    const Vector3 euler = needle.LocalEulerAngles();
    const float angle = (fuel_needle_max_angle - fuel_needle_min_angle) * current_fuel_left / fuel_tank_capacity;
    needle.SetLocalEulerAngles({euler.x, euler.y, angle});
}

// Adds the straight line between two late steps, height included. The game distance is worked out
// from the total each time: 1000 metres give 1000 * 0.0594 = 59.4 game km.
void Vehicle::CountDistance()
{
    const Vector3 position = transform().Position();
    distance += Vector3::Distance(prevPosition, position);
    distance_in_game_km = distance * GameKmPerMetre;
    prevPosition = position;
}

void Vehicle::HissAirBrakes()
{
    const float speed = Speed();
    // A latch gives one hiss per stop: passing 15 arms it, dropping below 1 fires and disarms it.
    // Creeping at 10 after a stop does not arm it again.
    if (speed > AirBrakeArmSpeed) air_trigger_speed = true;
    if (!air_trigger_speed || speed >= AirBrakeStopSpeed) return;
    air_trigger_speed = false;
    if (sounds_air.empty()) return;
    AudioSource* sound = sounds_air[static_cast<size_t>(Random::Range(0, static_cast<int>(sounds_air.size())))];
    if (sound) sound->Play();
}

void Vehicle::PuffExhaust()
{
    if (!smoke_system) return;
    ParticleEmitter& smoke = *smoke_system;
    // The emitter is kept playing throughout; smoke starts and stops through its emission rate
    // alone.
    if (!smoke.IsPlaying()) smoke.Play();
    const Drivetrain* drivetrain = FindDrivetrain();
    // Without a drivetrain the truck counts as in neutral and not pulling, so the smoke stops.
    const int gear = drivetrain ? drivetrain->Gear() : VehicleController::NeutralGear;
    const bool pulling = drivetrain && drivetrain->Rpm() > SmokeRpm && (gear == 2 || gear == 5 || gear == 6);
    if (pulling && smoke.emissionRate < SmokeRate) smoke.emissionRate = SmokeRate;
    if (!pulling && smoke.emissionRate > 0) smoke.emissionRate = 0;
}

void Vehicle::FinishTurnSignalCancel(float now)
{
    // The signal goes on flashing until 0.8 s after `blinker_time_off`, and only then are both
    // sides switched off.
    if (!reset_blinker || now - blinker_time_off <= 0.8f) return;
    TurnSignals(0);
    reset_blinker = false;
}

void Vehicle::HoldCruiseSpeed()
{
    if (!cruiseControl || MainGameplay::paused) return;
    // Replaces the whole velocity, sideways and vertical parts included, so whatever slowed the
    // truck is undone in the next frame until the cruise control is let go.
    if (RigidBody* body = Body()) body->SetVelocity(transform().Forward() * cruise_speed);
}

void Vehicle::WaveFlag()
{
    if (!part_small_flag || !flagMaterial) return;
    const float speed = Speed();
    FlagWave wave = FlagAtRest;
    // The bands run from the highest speed down, so the first match is the right one: at 40 the 50
    // band fails and the 35 band gives wave speed 7. Exactly 20 matches none and leaves the flag
    // at rest.
    for (const FlagWave& band : FlagWaves) {
        if (speed > band.aboveSpeed) {
            wave = band;
            break;
        }
    }
    flagMaterial->SetFloat("_WaveSpeed", wave.speed);
    flagMaterial->SetFloat("_WaveStrength", wave.strength);
}

void Vehicle::ForgetFinedOfficer()
{
    if (!finedOfficer_ || police_script) return;
    // `trailer` is set from the spawn on, so the coupling must be tested too: a trailer standing
    // uncoupled in a check must not keep the fine remembered.
    const Trailer* coupled = trailer ? trailer->GetComponent<Trailer>() : nullptr;
    if (coupled && coupled->IsCoupled() && coupled->police_script) return;
    // Truck and trailer are out of every check: the next check may fine again.
    finedOfficer_.Reset();
}

// ---- Cruise control and repair ----

void Vehicle::CruiseControl(bool on)
{
    if (on) {
        RigidBody* body = Body();
        // A refused switch-on changes nothing. Switching on again while it already holds takes the
        // current speed as the new one.
        if (main && main->engine_on && body && Speed() > CruiseMinSpeed) {
            cruiseControl = true;
            // Taken from the body in m/s, because Speed() is in the player's unit and
            // HoldCruiseSpeed sets a physics velocity.
            cruise_speed = body->Velocity().Magnitude();
        }
        return;
    }
    cruiseControl = false;
    cruise_speed = 0;
}

// Undoes the damage points, the drivetrain's derating and the dents, but leaves `flag_no_damage`
// alone, so a repair does not win back the job's bonus.
void Vehicle::Repair()
{
    damage = 0;
    if (Drivetrain* drivetrain = FindDrivetrain()) CrashDamage::Restore(*drivetrain);
    for (const Ref<DeformablePart>& part : damage_scripts) {
        if (part) part->Repair(100);
    }
    // Applies to the job's trailer even while it is not coupled.
    if (Trailer* hitched = trailer ? trailer->GetComponent<Trailer>() : nullptr) hitched->damage = 0;
}

void Vehicle::Raining(bool on)
{
    // The truck has nothing of its own to change with the weather; it only remembers what it heard.
    raining = on;
}

// ---- Crashes ----

void Vehicle::OnContactEnter(const Contact& contact)
{
    const SceneObject* other = contact.Object();
    if (!other) return;
    const int otherLayer = other->layer;
    const float now = Clock::Time();
    // All points share one `now`: each can spark and dent, but once the first is counted the
    // elapsed time is zero, so one contact counts as at most one crash.
    for (const ContactPoint& point : contact.points) HandleContactPoint(point, contact, otherLayer, now);
    makeDamage = false;
}

void Vehicle::HandleContactPoint(const ContactPoint& point, const Contact& contact, int otherLayer, float now)
{
    makeDamage = true;
    if (otherLayer != CrashDamage::PoliceLayer && crash_particles) CrashDamage::SpawnSparks(*crash_particles, point.point);
    if (otherLayer != CrashDamage::NeverDamagesLayer) DentBody(point, contact);
    if (now - last_update_crash > CrashDamage::CountedCrashInterval) CountCrash(otherLayer, now);
}

// Only the orbit around the truck feels a crash; the other views stay steady.
void Vehicle::ShakeExteriorCamera()
{
    CameraController* camera = main ? main->main_camera.Get() : nullptr;
    if (!camera || camera->curr_cam != CameraController::ExteriorMode || !camera->cam_exterior) return;
    camera->cam_exterior->shake = CrashShake;
}

// Layers decide the cost, but every counted crash shakes the exterior view, ends the cruise
// control and loses the no-damage bonus, even on the layer that never damages.
void Vehicle::CountCrash(int otherLayer, float now)
{
    last_update_crash = now;
    ShakeExteriorCamera();
    flag_no_damage = false;
    // Otherwise HoldCruiseSpeed would keep driving the truck into what it hit.
    CruiseControl(false);

    if (otherLayer == CrashDamage::CrashFineLayer && main) {
        if (main->Panel_CrashPopup) main->Panel_CrashPopup->Show(false);
        Pay(CrashDamage::CrashFine);
        main->last_update_crashpanel = now;
        main->crashpanel_on = true;
    }
    // Needs the officer of the current check; outside one there is nobody to knock down or pay for
    // here.
    if (otherLayer == CrashDamage::PoliceLayer && police_script) HitPoliceOfficer(*police_script);
    if (otherLayer != CrashDamage::NeverDamagesLayer) {
        const CrashDamage::Band band = CrashDamage::BandAt(Speed());
        damage += band.points;
        makeDamage = false;
        DamageExplosiveCargo(band.explosiveLoss);
    }
    // Gets the running total rather than this crash's points, so it must follow the addition
    // above.
    if (Drivetrain* drivetrain = FindDrivetrain()) CrashDamage::Derate(*drivetrain, damage);
}

// The absolute value makes the normal's direction irrelevant: 10 m/s straight against the surface
// gives strength 10 either way, while sliding along it gives 0.
void Vehicle::DentBody(const ContactPoint& point, const Contact& contact)
{
    if (damage_scripts.empty()) return;
    // As hard as the two met along the contact's normal.
    const float strength = std::fabs(Vector3::Dot(contact.relativeVelocity, point.normal));
    for (const Ref<DeformablePart>& part : damage_scripts) {
        if (part) part->Dent(point.point, point.normal, strength);
    }
}

void Vehicle::HitPoliceOfficer(Police& officer)
{
    officer.SetRagdoll(true);
    // He falls at any speed, but a slow hit is neither fined nor remembered, so a later fast hit
    // in the same check still costs money.
    if (Speed() < CrashDamage::PoliceFineSpeed || finedOfficer_.Get() == &officer) return;
    finedOfficer_ = &officer;
    Pay(CrashDamage::PoliceFine);
    if (main && main->coins_sound) main->coins_sound->Play();
}

void Vehicle::DamageExplosiveCargo(float loss)
{
    if (!main || !main->current_job || main->current_job->job_type != Job::JobType::Explosive) return;
    // `cargo_damage` counts down: a loss of 5 takes it from 100 to 95.
    main->cargo_damage -= loss;
}

// Books the amount twice, off the balance and onto the month's expenses, so the report matches the
// money. The balance is not compared with the amount first.
void Vehicle::Pay(int amount)
{
    Level::SetMoney(Level::GetMoney() - amount);
    Level::SetMonthlyReportCurrentExpenses(Level::GetMonthlyReportCurrentExpenses() + amount);
}

// ---- Helpers ----

float Vehicle::Speed() const { return vehicleController ? vehicleController->vehicleSpeed : 0.0f; }

// Null without a controller, so callers check the result before use.
Drivetrain* Vehicle::FindDrivetrain() const { return vehicleController ? vehicleController->FindDrivetrain() : nullptr; }

RigidBody* Vehicle::Body() const { return Owner().GetComponent<RigidBody>(); }
