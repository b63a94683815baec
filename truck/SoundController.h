#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/vehicle/SurfaceTable.h"

#include <vector>

class AudioSource;
class Drivetrain;
class SceneObject;
class VehicleControllerBase;
class VehicleDynamics;
class VehicleResourcesData;
class VehicleWheel;

// The sounds of a truck (or a trailer): the engine loops by engine speed and throttle, the
// starter, the gearbox whine and the gear change, brakes, ABS, tyres by ground, wind, and crashes
// and scrapes on contact. It reads the vehicle's platform components every frame and every
// physics step and writes nothing to them but the gear-change sound handshake.
class SoundController : public Component {
public:
    // Colliders on this layer are wheels: their contacts make no crash.
    static constexpr int WheelLayer = 19;

    bool playsounds = true; // engine sounds on; off silences the loops and skips the mixing
    Ref<AudioClip> engineThrottle;
    float engineThrottleVolume = 0.35f, engineThrottlePitchFactor = 1;
    Ref<AudioClip> engineNoThrottle;
    float engineNoThrottleVolume = 0.35f, engineNoThrottlePitchFactor = 1;
    Ref<AudioClip> startEngine;
    float startEngineVolume = 1, startEnginePitch = 1;
    Ref<SceneObject> enginePosition;
    Ref<AudioClip> transmission;
    float transmissionVolume = 0.5f, transmissionVolumeReverse = 0.5f, transmissionSourcePitch = 1;
    Ref<AudioClip> brakeNoise;
    float brakeNoiseVolume = 0.2f;
    Ref<AudioClip> skid;
    float skidVolume = 1, skidPitchFactor = 1;
    Ref<AudioClip> crashHiSpeed;
    float crashHighVolume = 0.75f;
    Ref<AudioClip> crashLowSpeed;
    float crashLowVolume = 0.7f;
    Ref<AudioClip> scrapeNoise;
    float scrapeNoiseVolume = 1;
    Ref<AudioClip> ABSTrigger;
    float ABSTriggerVolume = 0.2f;
    Ref<AudioClip> shiftTrigger;
    float shiftTriggerVolume = 1;
    Ref<AudioClip> wind;
    float windVolume = 1;
    Ref<AudioClip> rollingNoiseGrass, rollingNoiseSand, rollingNoiseOffroad;
    // The wheels report slip as sliding speed in m/s; this scales it for the skid, rim and
    // rolling levels (1 keeps the formulas' own figures).
    float slipVelocityScale = 1;
    Ref<AudioClip> tempShiftTrigger;

    Ref<AudioSource> engineThrottleSource, engineNoThrottleSource, startEngineSource, transmissionSource,
        brakeNoiseSource;
    std::vector<Ref<AudioSource>> skidSource;
    Ref<AudioSource> crashHiSpeedSource, crashLowSpeedSource, scrapeNoiseSource, ABSTriggerSource,
        shiftTriggerSource, windSource;
    std::vector<Ref<AudioSource>> rollingNoiseSource;

    Ref<VehicleControllerBase> carController;
    Ref<VehicleDynamics> cardynamics;
    Ref<Drivetrain> drivetrain;
    Ref<SurfaceTable> physicMaterials;
    std::vector<Ref<VehicleWheel>> axles;
    Ref<VehicleResourcesData> vehicleResourcesData;
    bool rimScraping = false;
    float volumeFactor = 0; // strength of the last crash, 0..1

    void OnStart() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnContactEnter(const Contact& contact) override;
    void OnContactStay(const Contact& contact) override;
    void OnContactExit(const Contact& contact) override;

    // A source on a new child "audio" at the local position; a loop starts at volume 0.
    AudioSource* CreateAudioSource(AudioClip* clip, bool loop, bool playImmediately, Vector3 position, bool increase_vol);
    // Mean tread speed of the wheel set (0 without wheels).
    float AverageWheelVelo() const;
    float SetScrapeNoiseVolume(const Contact& collInfo, float factor) const;

    // What one frame step reads of the platform.
    struct FrameReading {
        bool hasController = false;
        bool absEngaged = false;
        float brake = 0;
        float averageWheelVelo = 0;
        bool hasDrivetrain = false;
        bool startEngine = false;
        float rpm = 0, minRpm = 0;
    };
    // What one physics step reads of the platform.
    struct WheelReading {
        float slipVelocity = 0, angularVelocity = 0;
        bool rimScraping = false, grounded = false;
        SurfaceKind surface = SurfaceKind::None;
    };
    struct StepReading {
        bool hasDrivetrain = false;
        float rpm = 0, maxRpm = 0, throttle = 0, clutch = 0, ratio = 0, lastRatio = 0, differentialSpeed = 0;
        bool hasBody = false;
        float bodySpeed = 0;
        bool hasSurfaces = false;
        std::vector<WheelReading> wheels;
    };
    FrameReading ReadFrame() const;
    StepReading ReadStep() const;
    // The frame's and the physics step's sound levels from what was read.
    void FrameStep(const FrameReading& reading);
    void MixStep(const StepReading& reading);

private:
    void TakeLinks();
    void ChooseShiftSound();
    void MakeSources();
    // The loops the mixing sets, at 0, so nothing rings on at its last level.
    void SilenceMixedLoops();
    void PlayRequestedShiftSound();
    void MixEngine(const StepReading& reading);
    void MixTransmission(const StepReading& reading);
    void MixWheel(size_t index, const WheelReading& wheel, bool hasSurfaces);
    float Slip(const WheelReading& wheel) const;

    bool started_ = false;
};
