/*
 * Gives the truck its voice through audio sources that are created once at the start as child
 * objects and then steered by volume, pitch and loop flag. The frame callback drives the brake
 * noise, the anti-lock rattle and the starter; the physics step drives the gear change, engine,
 * transmission, wind and wheels; contacts drive crashes and scraping. Frame and step first copy
 * the vehicle's state into a plain reading and mix from that, so the mixing itself asks no vehicle
 * component. Wheel rims and body contacts share one scrape source, and rimScraping keeps the end
 * of a contact from silencing a rim. Frame and step do nothing until the start has run.
 */
#include "truck/SoundController.h"

#include "career/Level.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/math/MathUtil.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/RigidBody.h"
#include "platform/resources/Resources.h"
#include "platform/vehicle/Drivetrain.h"
#include "platform/vehicle/VehicleControllerBase.h"
#include "platform/vehicle/VehicleDynamics.h"
#include "platform/vehicle/VehicleWheel.h"
#include "truck/VehicleResourcesData.h"

#include <algorithm>
#include <cmath>

REGISTER_COMPONENT(SoundController, FIELD(playsounds), FIELD(engineThrottle), FIELD(engineThrottleVolume),
                   FIELD(engineThrottlePitchFactor), FIELD(engineNoThrottle), FIELD(engineNoThrottleVolume),
                   FIELD(engineNoThrottlePitchFactor), FIELD(startEngine), FIELD(startEngineVolume),
                   FIELD(startEnginePitch), FIELD(enginePosition), FIELD(transmission), FIELD(transmissionVolume),
                   FIELD(transmissionVolumeReverse), FIELD(transmissionSourcePitch), FIELD(brakeNoise),
                   FIELD(brakeNoiseVolume), FIELD(skid), FIELD(skidVolume), FIELD(skidPitchFactor),
                   FIELD(crashHiSpeed), FIELD(crashHighVolume), FIELD(crashLowSpeed), FIELD(crashLowVolume),
                   FIELD(scrapeNoise), FIELD(scrapeNoiseVolume), FIELD(ABSTrigger), FIELD(ABSTriggerVolume),
                   FIELD(shiftTrigger), FIELD(shiftTriggerVolume), FIELD(wind), FIELD(windVolume),
                   FIELD(rollingNoiseGrass), FIELD(rollingNoiseSand), FIELD(rollingNoiseOffroad),
                   FIELD(slipVelocityScale))

namespace {

constexpr const char* ResourcesPath = "ScriptableObjects/Vehicle Resources";
constexpr float NearDistance = 5;
// Levels at or below this are not worth a voice.
constexpr float Inaudible = 0.01f;

// An empty reference is skipped, so the mix can set levels without checking each source first.
void SetVolume(const Ref<AudioSource>& source, float volume)
{
    if (AudioSource* s = source.Get()) s->volume = volume;
}

void SetPitch(const Ref<AudioSource>& source, float pitch)
{
    if (AudioSource* s = source.Get()) s->pitch = pitch;
}

// Leaves a running source alone, so callers that ask again every frame or step do not issue Play
// in the middle of a clip.
void PlayIfStopped(AudioSource& source)
{
    if (!source.IsPlaying()) source.Play();
}

} // namespace

void SoundController::OnStart()
{
    // A second run would create a second set of child sources.
    if (started_) return;
    started_ = true;
    // The order matters: the shift sound is chosen from the resources loaded with the links, and
    // the sources are then made with the chosen clip.
    TakeLinks();
    ChooseShiftSound();
    MakeSources();
}

void SoundController::TakeLinks()
{
    carController = GetComponent<VehicleControllerBase>();
    cardynamics = GetComponent<VehicleDynamics>();
    drivetrain = GetComponent<Drivetrain>();
    physicMaterials = GetComponent<SurfaceTable>();
    // The order found here fixes the wheel index: entry k of axles, skidSource and
    // rollingNoiseSource belongs to the same wheel.
    axles.clear();
    // In the order the dynamics takes them.
    for (VehicleWheel* wheel : Owner().GetComponentsInChildren<VehicleWheel>()) axles.emplace_back(wheel);
    vehicleResourcesData = Resources::Load<VehicleResourcesData>(ResourcesPath);
}

void SoundController::ChooseShiftSound()
{
    tempShiftTrigger = shiftTrigger;
    const int blowoff = Level::GetVehicleBlowoff(Level::GetVehicle());
    // Only 0 and 1 select a clip from the list. Any other value keeps the truck's own sound
    // silently, while a selected clip that cannot be found is logged.
    if (blowoff != 0 && blowoff != 1) return;
    const VehicleResourcesData* data = vehicleResourcesData.Get();
    const auto index = static_cast<size_t>(blowoff);
    if (data && index < data->sound_blowoff.size() && data->sound_blowoff[index]) {
        shiftTrigger = data->sound_blowoff[index];
        return;
    }
    Log::Warning("truck sounds: no blow-off sound ", blowoff, " in '", ResourcesPath, "'; the truck's own gear change plays");
}

void SoundController::MakeSources()
{
    // The engine sits where the template says, in the truck's frame.
    const Vector3 engine = enginePosition ? transform().InverseTransformPoint(enginePosition->transform().Position()) : Vector3{};
    const Vector3 origin{};
    // Every source told to play at once is also a loop, and loops begin at volume 0, so they run
    // unheard until a mix raises them.
    engineThrottleSource = CreateAudioSource(engineThrottle.Get(), true, true, engine, true);
    engineNoThrottleSource = CreateAudioSource(engineNoThrottle.Get(), true, true, engine, true);
    transmissionSource = CreateAudioSource(transmission.Get(), true, true, origin, false);
    brakeNoiseSource = CreateAudioSource(brakeNoise.Get(), true, true, origin, false);
    startEngineSource = CreateAudioSource(startEngine.Get(), true, false, engine, false);
    // Set after creation because a looping source is made with volume 0, and the frame step only
    // starts and stops this one.
    startEngineSource->volume = startEngineVolume;
    startEngineSource->pitch = startEnginePitch;
    skidSource.clear();
    for (const Ref<VehicleWheel>& wheel : axles) {
        // An empty wheel reference still gets a source, at the truck's origin, so the indices keep
        // matching.
        const Vector3 at = wheel ? transform().InverseTransformPoint(wheel->transform().Position()) : origin;
        skidSource.emplace_back(CreateAudioSource(skid.Get(), true, true, at, false));
    }
    crashHiSpeedSource = CreateAudioSource(crashHiSpeed.Get(), false, false, origin, false);
    crashLowSpeedSource = CreateAudioSource(crashLowSpeed.Get(), false, false, origin, false);
    scrapeNoiseSource = CreateAudioSource(scrapeNoise.Get(), false, false, origin, false);
    ABSTriggerSource = CreateAudioSource(ABSTrigger.Get(), false, false, origin, false);
    ABSTriggerSource->volume = ABSTriggerVolume;
    shiftTriggerSource = CreateAudioSource(shiftTrigger.Get(), false, false, origin, false);
    shiftTriggerSource->volume = shiftTriggerVolume;
    windSource = CreateAudioSource(wind.Get(), true, true, origin, false);
    rollingNoiseSource.clear();
    // Without a surface table there are no rolling sources, and the wheel mix ends after the skid
    // and the rim.
    if (!physicMaterials) return;
    for (const Ref<VehicleWheel>& wheel : axles) {
        const Vector3 at = wheel ? transform().InverseTransformPoint(wheel->transform().Position()) : origin;
        // Grass is only the first clip; the wheel mix puts in the one for the ground before it
        // starts the source.
        rollingNoiseSource.emplace_back(CreateAudioSource(rollingNoiseGrass.Get(), true, false, at, false));
    }
}

// Each source gets a child object of its own, so it can sit at a local position and move with the
// truck. A source that does not loop keeps its default volume until someone sets it.
AudioSource* SoundController::CreateAudioSource(AudioClip* clip, bool loop, bool playImmediately, Vector3 position,
                                                bool increase_vol)
{
    SceneObject& object = SceneObject::Create("audio");
    object.transform().SetParent(&transform(), false);
    object.transform().SetLocalPosition(position);
    object.transform().SetLocalRotation(Quaternion::Identity());
    auto& source = object.AddComponent<AudioSource>();
    source.playOnAwake = false;
    source.clip = clip;
    if (increase_vol) source.minDistance = NearDistance;
    if (loop) {
        source.loop = true;
        source.volume = 0;
    }
    // Comes last, so that playback begins with the clip, loop flag and volume already in place.
    if (playImmediately) source.Play();
    return &source;
}

// Only wheels that still exist count, and with none the result is 0 instead of a division by zero.
// The sum keeps its signs; the brake noise takes the absolute value afterwards.
float SoundController::AverageWheelVelo() const
{
    float sum = 0;
    int count = 0;
    for (const Ref<VehicleWheel>& wheel : axles) {
        if (const VehicleWheel* w = wheel.Get()) {
            sum += w->TyreVelocity();
            ++count;
        }
    }
    return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

SoundController::FrameReading SoundController::ReadFrame() const
{
    FrameReading reading;
    if (const VehicleControllerBase* controller = carController.Get()) {
        reading.hasController = true;
        reading.absEngaged = controller->AbsEngaged();
        reading.brake = controller->AppliedBrake();
        reading.averageWheelVelo = AverageWheelVelo();
    }
    if (const Drivetrain* engine = drivetrain.Get()) {
        reading.hasDrivetrain = true;
        reading.startEngine = engine->startEngine;
        reading.rpm = engine->Rpm();
        reading.minRpm = engine->MinRpm();
    }
    return reading;
}

void SoundController::OnFrame()
{
    if (!started_) return;
    FrameStep(ReadFrame());
}

void SoundController::FrameStep(const FrameReading& reading)
{
    if (reading.hasController) {
        // Once more every frame while the anti-lock system eases the brakes: its rattle.
        if (reading.absEngaged && ABSTriggerSource) ABSTriggerSource->PlayOneShot(ABSTrigger.Get());
        // A brake of 0.5 at an average wheel speed of 10 gives 0.5 before brakeNoiseVolume; full
        // brake reaches the clamp at that same speed.
        SetVolume(brakeNoiseSource,
                  Math::Clamp01(reading.brake * std::abs(reading.averageWheelVelo) * 0.1f) * brakeNoiseVolume);
    }
    if (reading.hasDrivetrain && startEngineSource) {
        // The starter sounds only while it is requested and the engine turns below its minimum;
        // once either ends, the next frame stops it.
        if (reading.startEngine && reading.rpm < reading.minRpm) PlayIfStopped(*startEngineSource);
        else if (startEngineSource->IsPlaying()) startEngineSource->Stop();
    }
}

SoundController::StepReading SoundController::ReadStep() const
{
    StepReading reading;
    if (const Drivetrain* engine = drivetrain.Get()) {
        reading.hasDrivetrain = true;
        reading.rpm = engine->Rpm();
        reading.maxRpm = engine->MaxRpm();
        reading.throttle = engine->Throttle();
        reading.clutch = engine->ClutchPosition();
        reading.ratio = engine->CurrentRatio();
        reading.lastRatio = engine->LastRatio();
        reading.differentialSpeed = engine->DifferentialSpeed();
    }
    if (const VehicleDynamics* body = cardynamics.Get()) {
        reading.hasBody = true;
        reading.bodySpeed = body->Speed();
    }
    const SurfaceTable* surfaces = physicMaterials.Get();
    reading.hasSurfaces = surfaces != nullptr;
    reading.wheels.reserve(axles.size());
    for (const Ref<VehicleWheel>& wheel : axles) {
        WheelReading w;
        if (const VehicleWheel* real = wheel.Get()) {
            w.slipVelocity = real->SlipVelocity();
            w.angularVelocity = real->AngularVelocity();
            w.rimScraping = real->IsRimScraping();
            w.grounded = real->IsGrounded();
            // A wheel in the air has no surface, which later mutes its rolling noise.
            w.surface = surfaces && w.grounded ? surfaces->KindOf(real->GroundMaterialName()) : SurfaceKind::None;
        }
        // An empty wheel adds an entry as well, since MixWheel finds the sources by position in
        // this list.
        reading.wheels.push_back(w);
    }
    return reading;
}

void SoundController::OnPhysicsStep()
{
    if (!started_) return;
    // With sounds off the request is left standing on the drivetrain rather than being used up
    // unheard.
    if (playsounds) PlayRequestedShiftSound();
    MixStep(ReadStep());
}

void SoundController::PlayRequestedShiftSound()
{
    Drivetrain* engine = drivetrain.Get();
    if (!engine || !engine->shiftSoundRequested) return;
    if (shiftTriggerSource) shiftTriggerSource->PlayOneShot(shiftTrigger.Get());
    // Clearing the request keeps the next step from playing the sound again; this happens even if
    // there is no source to play it.
    engine->shiftSoundRequested = false;
    engine->shiftSoundPlayed = true;
}

// The engine, transmission, wind and wheel loops are muted but not stopped, so when sounds come
// back the next mix only has to raise their volumes.
void SoundController::SilenceMixedLoops()
{
    for (const Ref<AudioSource>* source :
         {&engineThrottleSource, &engineNoThrottleSource, &transmissionSource, &windSource})
        SetVolume(*source, 0);
    for (const Ref<AudioSource>& source : skidSource) SetVolume(source, 0);
    for (const Ref<AudioSource>& source : rollingNoiseSource) SetVolume(source, 0);
    // The rim goes quiet once its clip is through; a contact still scraping loops it again.
    rimScraping = false;
    if (scrapeNoiseSource) scrapeNoiseSource->loop = false;
}

void SoundController::MixStep(const StepReading& reading)
{
    if (!playsounds) {
        SilenceMixedLoops();
        return;
    }
    if (reading.hasDrivetrain) {
        MixEngine(reading);
        MixTransmission(reading);
    }
    // With windVolume at 1 the wind reaches full level at a speed of about 167, since 167 * 0.006
    // is 1.
    if (reading.hasBody) SetVolume(windSource, Math::Clamp01(std::abs(reading.bodySpeed) * windVolume * 0.006f));
    // Cleared before the wheels are mixed, so it reflects this step alone. OnContactExit reads it
    // between steps.
    rimScraping = false;
    for (size_t k = 0; k < reading.wheels.size(); ++k) MixWheel(k, reading.wheels[k], reading.hasSurfaces);
    // Any wheel on its rim keeps the scrape going; none lets it run out.
    if (!rimScraping && scrapeNoiseSource) scrapeNoiseSource->loop = false;
}

void SoundController::MixEngine(const StepReading& reading)
{
    // The share of the top revs; it is 0 when no maximum is given, which avoids dividing by zero.
    const float r = reading.maxRpm > 0 ? reading.rpm / reading.maxRpm : 0.0f;
    const float t = reading.throttle;
    // The two engine loops cross over with the throttle. At r = 0.5 and both volumes 1, a closed
    // throttle gives 0.5 here and 0.1 on the throttle loop; full throttle gives 0 and 0.6.
    SetVolume(engineNoThrottleSource, Math::Clamp01(r * (1 - t) * engineNoThrottleVolume));
    SetPitch(engineNoThrottleSource, 0.5f + r * engineNoThrottlePitchFactor);
    SetVolume(engineThrottleSource, Math::Clamp01(r * engineThrottleVolume * (t + 0.2f)));
    SetPitch(engineThrottleSource, 0.5f + r * engineThrottlePitchFactor);
}

void SoundController::MixTransmission(const StepReading& reading)
{
    // Both ratios must be non-zero, because the first is divided by the second and the level is
    // then divided by the result.
    if (reading.clutch == 0 || reading.ratio == 0 || reading.lastRatio == 0) {
        SetVolume(transmissionSource, 0);
        return;
    }
    const float g = std::abs(reading.ratio / reading.lastRatio);
    const float base = reading.ratio < 0 ? transmissionVolumeReverse : transmissionVolume;
    // Lifting off the throttle takes away up to a quarter of the level. A ratio of 3 over a
    // lastRatio of 1 gives g = 3: before the clamp, a third of the level that g = 1 would give,
    // and three times its pitch at the same differential speed.
    SetVolume(transmissionSource, Math::Clamp01(base * (1 - 0.25f * (1 - reading.throttle)) / g));
    SetPitch(transmissionSource, g * std::abs(reading.differentialSpeed * 0.01f) * transmissionSourcePitch);
}

float SoundController::Slip(const WheelReading& wheel) const { return std::abs(wheel.slipVelocity) * slipVelocityScale; }

void SoundController::MixWheel(size_t index, const WheelReading& wheel, bool hasSurfaces)
{
    AudioSource* skidding = index < skidSource.size() ? skidSource[index].Get() : nullptr;
    // The rest of the wheel's mix depends on this source, because the ground's noise may have to
    // mute the skid at the end.
    if (!skidding) return;
    skidding->pitch = skidPitchFactor;
    // The upper bound is kept at 0 or more because std::clamp needs its limits in order, which a
    // negative skidVolume would break. A scaled slip of 40 gives 0.35 if skidVolume allows it.
    float skidLevel = std::clamp(Slip(wheel) * 0.00875f, 0.0f, std::max(skidVolume, 0.0f));
    skidding->volume = skidLevel <= Inaudible ? 0.0f : skidLevel;

    // One measure serves both the rim and the rolling tyre: an angular velocity of 50 with a
    // scaled slip of 10 gives 0.5 + 0.35 = 0.85.
    const float grind = std::abs(wheel.angularVelocity) * 0.01f + Slip(wheel) * 0.035f;
    if (wheel.rimScraping && scrapeNoiseSource) {
        rimScraping = true;
        scrapeNoiseSource->volume = Math::Clamp01(grind) * scrapeNoiseVolume;
        scrapeNoiseSource->loop = true;
        PlayIfStopped(*scrapeNoiseSource);
    }

    AudioSource* rolling = hasSurfaces && index < rollingNoiseSource.size() ? rollingNoiseSource[index].Get() : nullptr;
    if (!rolling) return;
    switch (wheel.surface) {
    case SurfaceKind::None:
    // The return keeps the skid level set above, so tyres can squeal on the road.
    case SurfaceKind::Road: rolling->volume = 0; return;
    case SurfaceKind::Grass: rolling->clip = rollingNoiseGrass; break;
    case SurfaceKind::Sand: rolling->clip = rollingNoiseSand; break;
    case SurfaceKind::Offroad: rolling->clip = rollingNoiseOffroad; break;
    case SurfaceKind::Other: return;
    }
    const float level = Math::Clamp01(grind);
    rolling->volume = level;
    PlayIfStopped(*rolling);
    // Muted rather than stopped, so the source needs only a new volume when the wheel grips the
    // ground again.
    if (level <= Inaudible || !wheel.grounded) rolling->volume = 0;
    // Off the road the tyres roll on the ground's own noise, never a skid.
    skidding->volume = 0;
}

void SoundController::OnContactEnter(const Contact& contact)
{
    // The points are checked first because front() on an empty list is undefined.
    if (!playsounds || contact.points.empty()) return;
    const Collider* own = contact.points.front().thisCollider.Get();
    // Contacts of the wheels' own layer are no crash; the first point alone decides this.
    if (own && own->Owner().layer == WheelLayer) return;
    const Vector3 velocity = contact.relativeVelocity;
    const float speed = velocity.Magnitude();
    const Vector3 direction = speed > 0 ? velocity / speed : Vector3{};
    const float headOn = std::abs(Vector3::Dot(direction, contact.points.front().normal));
    // Speed 8 with headOn 0.5 gives 0.8 * 0.8 = 0.64, which plays the soft crash only. The hard
    // one needs a speed above 9 and headOn above 0.6, and the soft one can then play along with
    // it.
    const float s = Math::Clamp01(speed * 0.1f) * Math::Clamp01(headOn + 0.3f);
    volumeFactor = s;
    if (AudioSource* hard = crashHiSpeedSource.Get(); hard && s > 0.9f && !hard->IsPlaying()) {
        hard->volume = Math::Clamp01(s * crashHighVolume);
        hard->Play();
    }
    if (AudioSource* soft = crashLowSpeedSource.Get(); soft && !soft->IsPlaying()) {
        soft->volume = Math::Clamp01(s * crashLowVolume);
        soft->Play();
    }
    if (AudioSource* scrape = scrapeNoiseSource.Get(); scrape && !scrape->IsPlaying()) {
        // The factor of 1, against 10 for a lasting contact, makes the first touch ten times as
        // strong before the clamp. It does not loop until the contact lasts.
        scrape->volume = SetScrapeNoiseVolume(contact, 1);
        scrape->loop = false;
        scrape->Play();
    }
}

void SoundController::OnContactStay(const Contact& contact)
{
    AudioSource* scrape = scrapeNoiseSource.Get();
    if (!scrape) return;
    scrape->volume = SetScrapeNoiseVolume(contact, 10);
    // Set again at every call, because a physics step without a scraping rim clears the flag.
    scrape->loop = true;
    PlayIfStopped(*scrape);
}

void SoundController::OnContactExit(const Contact& /*contact*/)
{
    AudioSource* scrape = scrapeNoiseSource.Get();
    // A rim that still scrapes is using the same source, so the end of a body contact must not
    // silence it.
    if (rimScraping || !scrape) return;
    scrape->volume = 0;
    scrape->loop = false;
}

float SoundController::SetScrapeNoiseVolume(const Contact& collInfo, float factor) const
{
    const Vector3 velocity = collInfo.relativeVelocity;
    const float speed = velocity.Magnitude();
    // Guards both front() on an empty list and the division by factor below.
    if (collInfo.points.empty() || factor == 0) return 0;
    const Vector3 direction = speed > 0 ? velocity / speed : Vector3{};
    // A glancing contact scrapes loudly, a head-on one hardly.
    const float f = 1 - std::abs(Vector3::Dot(collInfo.points.front().normal, direction));
    // Speed 5, factor 10, f = 0.8 and a volume of 1 give 0.4; with factor 1 the product is 4 and
    // is held at 1.
    return Math::Clamp01(speed / factor * f * scrapeNoiseVolume);
}
