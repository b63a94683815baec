// The HUD and the drive's timers, after every frame's other work, once the drive runs. The
// once-a-second and rarer steps keep their own stamps; every frame only the labels, needles and
// markers move, and panels and icons are switched only when their state differs.
#include "career/MainGameplay.h"

#include "career/ExplosiveCargo.h"
#include "career/FlyPanel.h"
#include "career/GameplayData.h"
#include "career/HudFormat.h"
#include "career/Job.h"
#include "career/Level.h"
#include "career/Minimap.h"
#include "career/Point.h"
#include "menus/PauseMenu.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/math/MathUtil.h"
#include "platform/render/AnimationPlayer.h"
#include "platform/render/Camera.h"
#include "platform/render/LensFlare.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/sky/SkyController.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressBar.h"
#include "platform/vehicle/Drivetrain.h"
#include "traffic/Police.h"
#include "truck/CamTouchInt.h"
#include "truck/CameraController.h"
#include "truck/Trailer.h"
#include "truck/SoundController.h"
#include "truck/Vehicle.h"
#include "truck/VehicleController.h"

namespace {

using Main = MainGameplay;

// Turns the state of the truck, the sky and the job into needles, texts, icon tints, weather and
// map markers, and ends the waits that hold up the drive. OnLateFrame calls the steps in a fixed
// order, and they pass state to one another through the fields of MainGameplay. A typical timed
// step looks at a flag, compares the stamp kept for it with the frame clock, then lowers the flag
// so that it acts once. Longer effects, such as fades and the map switch, are started as tasks and
// run on after their step has returned.
constexpr float IgnitionSeconds = 1;
constexpr float EngineStartDelay = 0.5f;
constexpr float OpeningFadeSeconds = 2.5f;
constexpr float CoverGoneAlpha = 0.1f;
constexpr float RadarMessageSeconds = 3;
constexpr float CrashPopupSeconds = 2;
constexpr float PoliceCheckSeconds = 7;
constexpr float ServiceWaitSeconds = 5;
constexpr float SleepNightSeconds = 3;
constexpr float SleepHours = 8;
constexpr float LevelTestSeconds = 10;
constexpr float RainyWeatherSeconds = 10;
// An ordinary draw comes every seven minutes; with alwaysRains set, rain is applied again every
// ten seconds instead.
constexpr float WeatherDrawSeconds = 420;
constexpr int Rain = 2;
constexpr int ClearWeather = 0;
constexpr int WeatherKinds = 6;
constexpr float RearCameraSeconds = 5;
constexpr float StartStopButtonSpeed = 5;
constexpr float RpmNeedleIgnition = -33;
// 147 degrees for 2500 rpm: 1250 rpm puts the needle at -73.5.
constexpr float RpmNeedleDegreesPerRpm = 147.0f / 2500.0f;
// Multiplied by fuel_percent, so 1 turns the needle to -113 and 0.5 to -56.5.
constexpr float FuelNeedleFull = -113;
constexpr float RainEmission = 250;
constexpr float RainVolume = 0.75f;
// The share of the remaining gap closed per second. Growing from nothing, the emission is about
// halfway to its full value after 14 s, and fading from 250 down to 1 takes around 110 s.
constexpr float RainRate = 0.05f;
// Below a drop a second the rain is over: the fade only nears 0, and the rain with its storm
// would otherwise stay on for half an hour of clear sky.
constexpr float RainOverEmission = 1;
constexpr float RainHeight = 10;
constexpr float PauseMapScale = 0.012f;
constexpr float SwitchMapDelay = 1.5f;
constexpr float TimerWarningSeconds = 30;
constexpr float TimedSecondsPerKilometre = 1.5f;
constexpr float SunFlareFrom = 11, SunFlareTo = 14;
constexpr int ConvoyPlay = 2;
constexpr int FuelPoint = 1, ServicePoint = 2, SleepPoint = 3;
constexpr float YawnFadeSeconds = 1;

// Strictly more than the given seconds since the stamp, on the frame clock.
bool Elapsed(float stamp, float seconds) { return Clock::Time() - stamp > seconds; }

void SetActiveIfDiffers(SceneObject* object, bool active)
{
    // Compares the object's own switch, so calling this every frame costs no repeated SetActive.
    if (object && object->ActiveSelf() != active) object->SetActive(active);
}

void SetText(ui::Label* label, std::string text)
{
    if (label && label->text != text) label->text = std::move(text);
}

float NeedleAngle(const SceneObject& needle) { return needle.transform().LocalEulerAngles().z; }

// Only z turns; the other two angles are read back and kept, so a tilted gauge stays tilted.
void TurnNeedle(SceneObject& needle, float angle)
{
    const Vector3 angles = needle.transform().LocalEulerAngles();
    needle.transform().SetLocalEulerAngles({angles.x, angles.y, angle});
}

void MoveNeedleToward(SceneObject* needle, float target, float factor)
{
    // LerpAngle, as angles a full turn apart, such as -33 and 327, are the same needle position.
    // The factor carries the frame time, so the needle moves by a share of the gap and slows as it
    // comes near.
    if (needle) TurnNeedle(*needle, Math::LerpAngle(NeedleAngle(*needle), target, factor));
}

void Tint(ui::Widget* icon, std::string_view hex)
{
    // A malformed colour is logged by HexToColor and tints the icon white.
    if (icon) icon->SetTint(Main::HexToColor(std::string(hex)));
}

// Null when there is no truck, no trailer, or no Trailer component on the object, so callers test
// one thing.
Trailer* TrailerOf(const Vehicle* truck)
{
    return truck && truck->trailer ? truck->trailer->GetComponent<Trailer>() : nullptr;
}

void Dashboard(Main& main)
{
    SetText(main.val_money.Get(), HudFormat::MoneyText(Level::GetMoney()));
    if (main.sky_script) SetText(main.val_hour.Get(), HudFormat::ClockText(main.sky_script->hour));
}

void Ignition(Main& main)
{
    // engine_last_update is stamped by StartStopEngine, so the starter has a second to itself
    // before the running engine is heard.
    if (!main.ignited_engine || !Elapsed(main.engine_last_update, IgnitionSeconds)) return;
    main.ignited_engine = false;
    if (main.soundController) main.soundController->playsounds = true;
}

void PendingServicePoint(Main& main)
{
    // The stop the truck has reached waits here until the driver switches the engine off;
    // HidePoints can cancel it before that.
    if (main.current_point_id == 0 || main.engine_on) return;
    switch (main.current_point_id) {
    case SleepPoint: main.PointSleep(); break;
    case ServicePoint: main.PointService(); break;
    case FuelPoint: main.PointFuel(); break;
    default: break;
    }
    // Cleared for unknown ids too, so a stop opens once and not on every frame with the engine
    // off.
    main.current_point_id = 0;
}

void Gauges(Main& main)
{
    VehicleController* truck = main.vController.Get();
    if (!truck) return;
    // The cast drops the fraction: 89.9 is shown as 89.
    SetText(main.val_speed.Get(), std::to_string(static_cast<int>(truck->vehicleSpeed)));
    Drivetrain* drivetrain = truck->FindDrivetrain();
    const float delta = Clock::Delta();
    if (SceneObject* needle = main.rpm_needle.Get()) {
        if (main.engine_on && main.ignited_engine) {
            // During ignition the needle is eased to a fixed mark, and only afterwards does it
            // follow the real revolutions.
            MoveNeedleToward(needle, RpmNeedleIgnition, delta * 3);
        } else if (main.engine_on) {
            const float rpm = drivetrain ? drivetrain->Rpm() : 0.0f;
            // At zero revolutions, or with no drivetrain, the needle stays where it is. The angle
            // is negated because it falls as the revolutions rise.
            if (rpm > 0) TurnNeedle(*needle, -(rpm * RpmNeedleDegreesPerRpm));
        } else {
            MoveNeedleToward(needle, 0, delta);
        }
    }
    if (drivetrain) SetText(main.val_gear.Get(), HudFormat::GearText(drivetrain->Gear()));
    // The request from SetGUISteering stays pending until a drivetrain exists, and is then used
    // up.
    if (main.manual_transmission && drivetrain) {
        drivetrain->automatic = false;
        main.manual_transmission = false;
    }
    // The driver's choice outlives a gear change made elsewhere: while gear_reverse is set,
    // reverse is asked for again.
    if (main.gear_reverse && drivetrain && drivetrain->Gear() != VehicleController::ReverseGear) truck->GearReverse();
    // With the engine off the target is 0, so the gauge sinks as if the tank were empty, without
    // touching the fuel itself.
    const float fuel = main.vehicle && main.engine_on ? FuelNeedleFull * main.vehicle->fuel_percent : 0.0f;
    MoveNeedleToward(main.fuel_needle.Get(), fuel, delta * 1.5f);
}

void Fatigue(Main& main)
{
    if (!Elapsed(main.last_update_fatigue, 1)) return;
    // The stamp is the present time and not the old stamp plus one, so each tick lasts slightly
    // over a second and a long frame costs one tick, not several.
    main.last_update_fatigue = Clock::Time();
    if (main.fatigue_seconds <= 0) return;
    // The old value is kept for the test below: 601 before means 600 left now, so the yawns come
    // with 600, 300, 100 and 0 left.
    const int before = main.fatigue_seconds--;
    if (before == 601 || before == 301 || before == 101 || before == 1) {
        if (main.yawn_sound) main.yawn_sound->Play();
        if (main.yawning) {
            main.yawning->Owner().SetActive(true);
            main.StartTask(main.FadeIn(main.yawning, YawnFadeSeconds));
        }
    }
    const int after = main.fatigue_seconds;
    // Three ticks after a yawn begins, long enough for its one-second fade in to have finished.
    if ((after == 597 || after == 297 || after == 97) && main.yawning)
        main.StartTask(main.FadeOuter(main.yawning, YawnFadeSeconds));
    // Whole-number percent: 450 left of 1200 gives 37. The test keeps a zero starting value from
    // being divided by.
    if (main.init_fatigue > 0) main.fatigue_percent = main.fatigue_seconds * 100 / main.init_fatigue;
    Tint(main.sprite_fatigue.Get(), HudFormat::FatigueColour(main.fatigue_percent));
}

void DamageIcons(Main& main)
{
    if (!Elapsed(main.last_update_damage, 1)) return;
    main.last_update_damage = Clock::Time();
    if (main.vehicle) Tint(main.sprite_damage_truck.Get(), HudFormat::DamageColour(main.vehicle->damage));
    ui::Widget* icon = main.sprite_damage_trailer.Get();
    if (!icon) return;
    const Trailer* trailer = TrailerOf(main.vehicle.Get());
    // The icon is there only while a trailer is; with none there is no damage to colour it by.
    SetActiveIfDiffers(&icon->Owner(), trailer != nullptr);
    if (trailer) Tint(icon, HudFormat::DamageColour(trailer->damage));
}

void OpeningFade(Main& main)
{
    ui::Widget* cover = main.transition ? main.transition->GetComponent<ui::Widget>() : nullptr;
    // The flag is lowered even without a cover, so the fade is started no more than once for each
    // time it is raised.
    if (main.fade_to_transparent) {
        if (cover) main.StartTask(main.FadeOuter(cover, OpeningFadeSeconds));
        main.fade_to_transparent = false;
    }
    // The cover goes at alpha 0.1 without waiting for the fade's end: from full, that is about
    // 2.25 s into the 2.5.
    if (main.hide_transition_init && main.transition && main.transition->ActiveSelf() && cover &&
        cover->alpha <= CoverGoneAlpha) {
        main.transition->SetActive(false);
        main.hide_transition_init = false;
    }
    // Runs once per scene, and the volume is set before the engine so that the starter is heard at
    // the stored level. doneOnce is set whether or not the engine starts, so an empty tank isn't
    // tried again here.
    if (!main.doneOnce && Elapsed(main.initial_last_update, EngineStartDelay)) {
        main.doneOnce = true;
        AudioListener::SetVolume(Level::GetVolume());
        main.StartStopEngine(true);
    }
}

void TimedNotices(Main& main)
{
    if (main.radar_msg_on && Elapsed(main.last_update_radar, RadarMessageSeconds)) {
        // HidePoints closes the other popups as well and drops a waiting service stop, not just
        // the radar message.
        main.HidePoints();
        main.radar_msg_on = false;
    }
    if (main.crashpanel_on && Elapsed(main.last_update_crashpanel, CrashPopupSeconds)) {
        if (main.Panel_CrashPopup) main.Panel_CrashPopup->Hide(false);
        main.crashpanel_on = false;
    }
    if (main.police_checking && Elapsed(main.last_update_police, PoliceCheckSeconds)) {
        if (main.Panel_Police_0) main.Panel_Police_0->Hide(true);
        main.HideMainPanels(true);
        main.police_checking = false;
        // Both brakes are let go but the gas is left alone, unlike the release in HidePoints.
        if (main.vController) main.vController->brakeValue = main.vController->handbrakeValue = 0;
        const Point* point = main.vehicle ? main.vehicle->current_point.Get() : nullptr;
        if (point && point->police) {
            SceneObject& officer = point->police->Owner();
            // The animation is stopped while the officer is still active, and only then is the
            // officer switched off.
            if (auto* animation = officer.GetComponentInChildren<AnimationPlayer>(true)) animation->Stop();
            officer.SetActive(false);
        }
    }
}

void RandomWeather(Main& main)
{
    // In any multiplayer mode no weather is drawn here.
    if (Level::multiplayer != 0) return;
    const bool alwaysRains = main.gameplayData && main.gameplayData->alwaysRains;
    if (!Elapsed(main.last_update_random_weather, alwaysRains ? RainyWeatherSeconds : WeatherDrawSeconds)) return;
    main.weather = alwaysRains ? Rain : Random::Range(0, WeatherKinds);
    main.last_update_random_weather = Clock::Time();
    main.ChangeWeather();
}

// The outside rain is not heard in the cab view, which has the cab's own rain.
bool InteriorTouchRigEnabled(const Main& main)
{
    // The cab view is told by the interior rig being enabled; with no camera or no rig the truck
    // counts as seen from outside, and the rain is heard.
    const CameraController* camera = main.main_camera.Get();
    return camera && camera->cam_interior && camera->cam_interior->Enabled();
}

// Grows or fades emission and volume by the same factor, so picture and sound change together. The
// object is switched on before it grows, and switched off only once the fade is over.
void RainEffect(Main& main, const Vector3& truckPosition)
{
    ParticleEmitter* rain = main.rain_system.Get();
    AudioSource* sound = main.rain_sound.Get();
    const float factor = Clock::Delta() * RainRate;
    if (main.isRaining) {
        SetActiveIfDiffers(main.fx_rain.Get(), true);
        // The muting for the cab view sits in this branch too, so it is checked while the emission
        // is still below its full value.
        if (rain && rain->emissionRate < RainEmission) {
            rain->emissionRate = Math::Lerp(rain->emissionRate, RainEmission, factor);
            if (sound) {
                sound->volume = Math::Lerp(sound->volume, RainVolume, factor);
                const bool heard = !InteriorTouchRigEnabled(main);
                if (sound->Enabled() != heard) sound->SetEnabled(heard);
            }
        }
        // Outside the growth test, so the rain keeps following the truck after it has reached full
        // strength.
        if (main.fx_rain) main.fx_rain->transform().SetPosition(truckPosition + Vector3{0, RainHeight, 0});
        return;
    }
    if (rain && rain->emissionRate > RainOverEmission) {
        rain->emissionRate = Math::Lerp(rain->emissionRate, 0, factor);
        if (sound) sound->volume = Math::Lerp(sound->volume, 0, factor);
    } else if (rain) {
        // What the fade left over is cut to exactly 0, so the next rain grows from nothing.
        rain->emissionRate = 0;
        if (sound) sound->volume = 0;
        SetActiveIfDiffers(main.fx_rain.Get(), false);
    }
}

// The garage's way: the next or previous truck on the model, driven at once with its saved tuning.
void TestTruckChange(Main& main, bool next)
{
    PauseMenu* menu = main.pause_menu.Get();
    if (!menu) return;
    menu->ChangeTruck(next);
    menu->SelectTruck();
    menu->ApplySavedVehicleTuning();
    menu->ApplyUpgrades();
}

void TestKeys(Main& main)
{
    // Without gameplay data, or with the test mode off, the keys do nothing.
    if (!main.gameplayData || !main.gameplayData->testModeKeys) return;
    if (Input::GetKeyDown(Key::RightBracket) || Input::GetKeyDown(Key::PageUp)) TestTruckChange(main, true);
    if (Input::GetKeyDown(Key::LeftBracket) || Input::GetKeyDown(Key::PageDown)) TestTruckChange(main, false);
    if (Input::GetKeyDown(Key::Alpha9)) {
        // The draw's stamp is not renewed, so offline the next regular draw still comes at its
        // time and may replace this weather.
        main.weather = Rain;
        main.ChangeWeather();
    }
    if (Input::GetKeyDown(Key::Alpha0)) {
        main.weather = ClearWeather;
        main.ChangeWeather();
    }
}

// Sampling the sky every five seconds is enough for the mirrors' background, as its colour changes
// slowly; one sample serves both sides.
void RearCameras(Main& main)
{
    if (!Elapsed(main.last_update_rearcams_color, RearCameraSeconds)) return;
    if (main.vehicle && main.sky_script) {
        const Color sky = main.sky_script->SampleSkyColor();
        for (Camera* mirror : {main.vehicle->RearCamL.Get(), main.vehicle->RearCamR.Get()})
            if (mirror) mirror->backgroundColor = sky;
    }
    main.last_update_rearcams_color = Clock::Time();
}

void StartStopButton(Main& main)
{
    // Shown at a speed of exactly 5 and below, hidden above it.
    if (main.vController)
        SetActiveIfDiffers(main.btn_start_stop.Get(), main.vController->vehicleSpeed <= StartStopButtonSpeed);
}

// Serves both refuelling and repair: waiting is a reference to the controller's own flag, so
// lowering it here ends that wait. The two share last_update_timer with SleepWait.
void ServiceWait(Main& main, bool& waiting, const Ref<FlyPanel>& panel)
{
    if (!waiting || !Elapsed(main.last_update_timer, ServiceWaitSeconds)) return;
    waiting = false;
    if (panel) panel->Hide(true);
    main.HideMainPanels(true);
    Level::showads = 1;
    main.interstitial_last_update = Clock::Time();
}

// Two deadlines on one stamp: after 3 s the hour is moved on, and after 5 s the driver wakes and
// the HUD returns.
void SleepWait(Main& main)
{
    if (!main.sleeping) return;
    // sky_updated stops the eight hours from being added again on each frame between the two
    // deadlines.
    if (!main.sky_updated && Elapsed(main.last_update_timer, SleepNightSeconds)) {
        // Online the sky is everyone's: only the driver rests.
        if (Level::multiplayer == 0 && main.sky_script) main.sky_script->SetHour(main.sky_script->hour + SleepHours);
        main.sky_updated = true;
    }
    if (!Elapsed(main.last_update_timer, ServiceWaitSeconds)) return;
    // Both flags are lowered together, so the next sleep moves the clock again.
    main.sleeping = main.sky_updated = false;
    main.HideMainPanels(true);
    if (main.transition) {
        // FadeOuter also switches the cover object off when it ends, so nothing more is done about
        // it here.
        if (auto* cover = main.transition->GetComponent<ui::Widget>()) main.StartTask(main.FadeOuter(cover, OpeningFadeSeconds));
    }
    SetActiveIfDiffers(main.sleeping_label.Get(), false);
    main.interstitial_last_update = Clock::Time();
    Level::showads = 1;
}

void LevelUp(Main& main)
{
    // One call to LevelUpOnce at a time, so several levels earned together would be taken ten
    // seconds apart.
    if (!Elapsed(main.last_update_levelup, LevelTestSeconds)) return;
    main.last_update_levelup = Clock::Time();
    MainGameplay::LevelUpOnce();
}

void MapMarkers(Main& main, const Transform& truck)
{
    const Vector3 position = truck.Position();
    const float yaw = truck.EulerAngles().y;
    if (main.minimap && main.minimap->gps_truck) {
        Transform& marker = main.minimap->gps_truck->transform();
        // The marker keeps its own height and follows the truck only across the ground.
        marker.SetPosition({position.x, marker.Position().y, position.z});
        marker.SetEulerAngles({0, yaw, 0});
    }
    if (Main::paused && main.pause_map_truck) {
        Transform& marker = main.pause_map_truck->transform();
        // The pause map lies on its side: world z runs along its x, and world x runs down its y. A
        // truck at x 1000, z 500 is marked at (6, -12).
        marker.SetLocalPosition({position.z * PauseMapScale, position.x * -PauseMapScale, 0});
        marker.SetLocalEulerAngles({0, 0, -yaw});
    }
}

void MapSwitch(Main& main)
{
    if (!main.switching_map || !Elapsed(main.switchmap_last_update, SwitchMapDelay)) return;
    // Lowered before the task starts, or the next frame would start a second switch.
    main.switching_map = false;
    main.StartTask(main.SwitchMap());
}

void JobTimer(Main& main)
{
    SceneObject* bar = main.timerBar ? &main.timerBar->Owner() : nullptr;
    if (!main.isTimerRunning) {
        SetActiveIfDiffers(bar, false);
        SetActiveIfDiffers(main.timer.Get(), false);
        return;
    }
    SetActiveIfDiffers(bar, true);
    SetActiveIfDiffers(main.timer.Get(), true);
    main.timeLeft -= Clock::Delta();
    SetText(main.timer_label.Get(), HudFormat::TimerText(main.timeLeft));
    const Job* job = main.current_job.Get();
    // The bar shows the share of the allowance left: for a distance of 100 the allowance is 150 s,
    // so 75 s left gives 0.5. A distance of 0 is skipped, as it would be divided by.
    if (job && job->job_type == Job::JobType::Timed && main.timerBar && job->distance > 0)
        main.timerBar->SetValue(main.timeLeft / (job->distance * TimedSecondsPerKilometre));
    if (main.timeLeft <= TimerWarningSeconds && main.timer_label) main.timer_label->color = main.red;
    // Strictly below zero, so a clock standing at exactly 0 has not failed the job yet.
    if (main.timeLeft < 0) main.JobFailed();
}

// The explosive cargo component of the coupled trailer: a trailer left waiting (after a truck
// change, say) may still be named by the truck, but only a coupled one explodes.
ExplosiveCargo* CoupledCargo(const Main& main)
{
    Trailer* trailer = main.CoupledTrailer();
    return trailer ? trailer->Owner().GetComponent<ExplosiveCargo>() : nullptr;
}

void CargoHealth(Main& main)
{
    SceneObject* bar = main.damageBar ? &main.damageBar->Owner() : nullptr;
    if (!main.explosive_cargo) {
        SetActiveIfDiffers(main.damage_panel.Get(), false);
        SetActiveIfDiffers(bar, false);
        return;
    }
    ExplosiveCargo* cargo = CoupledCargo(main);
    // From the blast on the bar is the sequence's: it hides it, and the job fails soon after.
    if (cargo && cargo->isExploded) return;
    SetActiveIfDiffers(main.damage_panel.Get(), true);
    SetActiveIfDiffers(bar, true);
    // Tested after the panel and bar are shown, so without a trailer they stay up with the last
    // value.
    if (!main.vehicle || !main.vehicle->trailer) return;
    // A damage below zero is the signal for the blast; once the cargo reports that it has
    // exploded, the return above keeps this from being reached again.
    if (main.cargo_damage < 0 && cargo) cargo->ExplodeTrailer();
    if (main.cargo_damage != 0 && main.damageBar) main.damageBar->SetValue((100 - main.cargo_damage) / 100);
}

void SunFlare(Main& main)
{
    if (!main.sun_light || !main.sky_script) return;
    LensFlare* flare = main.sun_light->GetComponentInChildren<LensFlare>(true);
    const float hour = main.sky_script->hour;
    // Both ends count: the flare is on from 11:00 up to and including 14:00.
    const bool shining = hour >= SunFlareFrom && hour <= SunFlareTo;
    if (flare && flare->Enabled() != shining) flare->SetEnabled(shining);
}

} // namespace

void MainGameplay::OnLateFrame()
{
    // The frame that starts the drive ends with the start-up's state as it left it.
    const bool started = hud_running;
    // Holds the previous frame's go for the test below. When go drops the steps stop at once, and
    // after it returns one more frame is skipped.
    hud_running = go;
    if (!go || !started) return;
    Dashboard(*this);
    // Before Gauges, so on the frame ignition ends the needle already follows the engine.
    Ignition(*this);
    PendingServicePoint(*this);
    Gauges(*this);
    Fatigue(*this);
    DamageIcons(*this);
    OpeningFade(*this);
    TimedNotices(*this);
    // Without a truck object the sky stays in place, and the rain and map marker steps are skipped
    // while the others still run.
    const Transform* truck = tempVehicle ? &tempVehicle->transform() : nullptr;
    if (truck && sky_script) sky_script->transform().SetPosition(truck->Position());
    RandomWeather(*this);
    if (truck) RainEffect(*this, truck->Position());
    TestKeys(*this);
    RearCameras(*this);
    StartStopButton(*this);
    ServiceWait(*this, refilling, Panel_Fuel_Wait);
    ServiceWait(*this, repairing, Panel_Service_Wait);
    SleepWait(*this);
    LevelUp(*this);
    if (truck) MapMarkers(*this, *truck);
    MapSwitch(*this);
    // Applied each frame in convoy play, so the button is hidden again if something else shows it.
    if (Level::multiplayer == ConvoyPlay) SetActiveIfDiffers(btn_cancel_job.Get(), false);
    JobTimer(*this);
    CargoHealth(*this);
    SunFlare(*this);
}
