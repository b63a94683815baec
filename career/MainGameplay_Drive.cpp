// The small operations the HUD, the truck and the menus call on the controller, and the drive's
// step-wise fades. The per-frame steps are in MainGameplay_Controls.cpp and MainGameplay_Hud.cpp.
#include "career/MainGameplay.h"

#include "career/FlyPanel.h"
#include "career/HudFormat.h"
#include "career/Level.h"
#include "multiplayer/Gameplay_GPGS.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Texture.h"
#include "platform/resources/ContentRoots.h"
#include "platform/ui/Widget.h"
#include "truck/CameraController.h"
#include "truck/InputController.h"
#include "truck/TouchSteeringWheel.h"
#include "truck/SoundController.h"
#include "truck/Vehicle.h"
#include "truck/VehicleController.h"


namespace {

// Carries out the drive's switches: indicators, lights, engine, gear, panels and steering
// controls, along with the fades of widgets and sound. The engine and gear methods change the
// truck and leave state behind, such as engine_on, ignited_engine and gear_reverse, which the HUD
// steps read every frame. Showing the main panels also lays out the steering controls, so a change
// of driving mode goes through HideMainPanels. The fades and the spinning wheel are tasks that
// yield between steps, so whatever they touch may be gone when they resume.
constexpr int InteriorCamera = 1;
constexpr int TiltSteering = 0;
constexpr int ButtonSteering = 1;
constexpr int WheelSteering = 2;
// Five degrees each 0.05 s is about 100 degrees a second, a full turn in some 3.6 s.
constexpr float SpinDegreesPerStep = -5;
constexpr float SpinStepSeconds = 0.05f;

void SetActive(const Ref<SceneObject>& object, bool active)
{
    if (object) object->SetActive(active);
}

void ShowPanel(const Ref<FlyPanel>& panel, bool on)
{
    if (!panel) return;
    if (on) panel->Show(false);
    else panel->Hide(false);
}

// Closes a panel with its slide when it is open; tells whether it was.
bool HideIfShown(const Ref<FlyPanel>& panel)
{
    // A panel that is already closed answers false, so what follows a closing, such as a tutorial
    // step or the truck's release, happens only for one that was really open.
    if (!panel || !panel->active) return false;
    panel->Hide(true);
    return true;
}

void SetWheelVisible(const Ref<TouchSteeringWheel>& wheel, bool visible)
{
    if (wheel) wheel->visible = visible;
}

} // namespace

// Takes -1 for left and 1 for right, and gives the side to light, 0 to switch off, or nothing when
// there is no change to make. With the right side lit, -1 gives -1 and 1 gives 0.
std::optional<int> MainGameplay::IndicatorAfter(int dir, bool leftOn, bool rightOn)
{
    if (!leftOn && !rightOn) return dir;
    // Tested before the change of side: with both sides lit either direction must switch them off,
    // while the next lines would answer with a side.
    if ((dir == -1 && leftOn) || (dir == 1 && rightOn)) return 0;
    if (dir == 1 && leftOn) return 1;
    if (dir == -1 && rightOn) return -1;
    return std::nullopt;
}

void MainGameplay::TurnSignals(int dir)
{
    if (!vehicle) return;
    if (const std::optional<int> next = IndicatorAfter(dir, vehicle->leftBlinkers, vehicle->rightBlinkers))
        vehicle->TurnSignals(*next);
}

void MainGameplay::HeadlightsPhase(int phase)
{
    // Any other phase leaves the icons as they were; within the range exactly one of the three is
    // lit.
    if (phase < 0 || phase > 2) return;
    SetActive(headlights_off, phase == 0);
    SetActive(headlights_low, phase == 1);
    SetActive(headlights_high, phase == 2);
}

// Needs both the vehicle and its controller, or nothing changes. Stopping also drops cruise
// control, gas and lights and sets the handbrake; starting releases the handbrake but leaves the
// lights off.
void MainGameplay::StartStopEngine(bool start)
{
    if (!vehicle || !vController) return;
    if (!start) {
        engine_on = false;
        if (soundController) soundController->playsounds = false;
        if (vehicle->stop_engine) vehicle->stop_engine->Play();
        vehicle->cruiseControl = false;
        vController->gas = 0;
        vController->handbrakeValue = 1;
        vehicle->Headlights(0);
        // The icons are separate from the lamps, so both are set to phase 0 together.
        HeadlightsPhase(0);
        return;
    }
    // An empty tank: the starter does nothing, and says nothing.
    if (vehicle->current_fuel_left <= 0) return;
    engine_on = true;
    // Opens the ignition phase: the HUD's Ignition step waits a second from the stamp below, then
    // lowers this flag and lets the engine sounds play.
    ignited_engine = true;
    if (vehicle->start_engine) vehicle->start_engine->Play();
    engine_last_update = Clock::Time();
    vController->handbrakeValue = 0;
}

void MainGameplay::AutoGearSwitch(int direction)
{
    // 1 is drive and -1 is reverse; anything else is dropped before any state changes.
    if (direction != 1 && direction != -1) return;
    const bool reverse = direction == -1;
    // Remembered because the HUD's Gauges step asks for reverse again whenever the drivetrain is
    // found in another gear while this is set.
    gear_reverse = reverse;
    SetActive(gear_drive_on, !reverse);
    SetActive(gear_reverse_off, !reverse);
    SetActive(gear_drive_off, reverse);
    SetActive(gear_reverse_on, reverse);
    if (vController) {
        if (reverse) vController->GearReverse();
        else vController->GearForward();
    }
    if (vehicle) vehicle->RearLights(reverse);
}

// Despite the name, true shows the panels and false hides them.
void MainGameplay::HideMainPanels(bool on)
{
    // In the cab view the dashboard panel is left as it is, whichever way the rest is switched.
    const bool interiorView = main_camera && main_camera->curr_cam == InteriorCamera;
    if (!interiorView) ShowPanel(Panel_Dashboard, on);
    // With a pad the side panels stay hidden even when the HUD is being shown.
    if (controller_connected) {
        ShowPanel(Panel_Left, false);
        ShowPanel(Panel_Right, false);
        return;
    }
    ShowPanel(Panel_Left, on);
    ShowPanel(Panel_Right, on);
    SetGUISteering();
    // After the layout, which would show the wheel again over a closed HUD.
    if (Level::GetDrivingMode() == WheelSteering) SetWheelVisible(steering_wheel, on);
}

void MainGameplay::SetGUISteering()
{
    const int mode = Level::GetDrivingMode();
    // A connected pad hides both the arrows and the wheel, whatever driving mode is stored.
    const bool buttons = !controller_connected && mode == ButtonSteering;
    const bool wheel = !controller_connected && mode == WheelSteering;
    static_assert(TiltSteering == 0, "tilt shows neither the arrows nor the wheel");
    SetActive(btn_steer_left, buttons);
    SetActive(btn_steer_right, buttons);
    SetWheelVisible(steering_wheel, wheel);

    const bool manual = Level::GetGear() != 0;
    SetActive(manual_gearbox, manual);
    SetActive(automatic_gearbox, !manual);
    // A request rather than a lasting state: Gauges takes the drivetrain out of automatic once it
    // finds one, then clears this.
    manual_transmission = manual;
}

// Closes whatever popup is open and undoes what it held: the tutorial moves on a step, and a truck
// stopped for the job board, a delivery or the report can drive again.
void MainGameplay::HidePoints()
{
    if (HideIfShown(Panel_Tutorial_0)) Level::SetTutorial(1);
    if (HideIfShown(Panel_Tutorial_1)) Level::SetTutorial(2);
    if (Panel_ControllerMapping) Panel_ControllerMapping->Hide(true);
    for (const Ref<FlyPanel>* panel : {&Panel_Fuel_0, &Panel_Fuel_1, &Panel_Service_0, &Panel_Service_1, &Panel_Sleep_0,
                                       &Panel_Sleep_1, &Panel_Warehouse_0})
        HideIfShown(*panel);
    // The several-axles notice hides the board without letting the truck go: a board that was open
    // is let go here even when it is already hidden, or the truck would stay held.
    if (HideIfShown(Panel_Warehouse_1) || jobspanel_on) {
        jobspanel_on = false;
        if (vController) vController->brakeValue = vController->handbrakeValue = vController->gas = 0;
    }
    // A delivery and the monthly report hold the truck still; closing them lets it go.
    auto releaseTruck = [this] {
        if (!vController) return;
        vController->brakeValue = vController->handbrakeValue = vController->gas = 0;
        vController->GearForward();
        if (RigidBody* body = vController->Owner().GetComponent<RigidBody>()) {
            // Zero velocity and a body that is no longer kinematic let physics move the truck
            // again, without the speed it had before.
            body->SetVelocity({0, 0, 0});
            body->isKinematic = false;
        }
    };
    if (HideIfShown(Panel_JobDone)) {
        releaseTruck();
        // Inside the delivery branch, so closing some other popup does not ask for the next job.
        if (Level::multiplayer == 1 && multiplayer_gpgs) multiplayer_gpgs->NextJob();
    }
    if (HideIfShown(Panel_MonthlyReport)) releaseTruck();
    for (const Ref<FlyPanel>* panel : {&Panel_GetMoney, &Panel_Radar, &Panel_WatchRewarded, &Panel_Multiplayer,
                                       &Panel_NeedAxis, &Panel_TimedJobFail})
        HideIfShown(*panel);
    // Also cancels a fuel, service or sleep stop still waiting for the engine to be switched off.
    current_point_id = 0;
    InputController::menuPressed = false;
}

void MainGameplay::DrivingModeSet()
{
    Level::SetSetDrivingPopup(1);
    if (Panel_DrivingMode) Panel_DrivingMode->Hide(true);
    if (vController) vController->RefreshSteeringMode();
    // The start-up hid the driving controls behind the prompt; with a mode chosen they are needed.
    HideMainPanels(true);
    // Closing this panel through HidePoints is what stores tutorial step 1.
    if (Panel_Tutorial_0) Panel_Tutorial_0->Show(true);
}

void MainGameplay::LoadSteeringWheelTexture()
{
    if (!steering_wheel) return;
    const std::string path = "resources/" + std::string(HudFormat::SteeringWheelResource(Level::GetVehicle())) + ".png";
    const std::optional<std::filesystem::path> file = ContentRoots::Find(path);
    // A file that isn't found and one that can't be read both end as null, so the single check
    // below covers the two cases.
    std::shared_ptr<Texture> picture = file ? Texture::LoadFile(file->string()) : nullptr;
    // The wheel keeps the picture it had rather than turning invisible.
    if (!picture) {
        Log::Error("steering wheel picture ", path, " can't be loaded");
        return;
    }
    steering_wheel->wheelTexture = std::move(picture);
}

// "FF8000" gives 1, 128/255 (about 0.5) and 0, with alpha 1. Anything but six digits gives white,
// and so does a leading '#', which makes seven characters.
Color MainGameplay::HexToColor(const std::string& hex)
{
    auto nibble = [](char digit) -> int {
        if (digit >= '0' && digit <= '9') return digit - '0';
        if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
        if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
        return -1;
    };
    float channels[3] = {0, 0, 0};
    // The length is settled first, so the loop never reads past the end of a short string.
    bool wellFormed = hex.size() == 6;
    for (int i = 0; wellFormed && i < 3; ++i) {
        const int high = nibble(hex[i * 2]), low = nibble(hex[i * 2 + 1]);
        wellFormed = high >= 0 && low >= 0;
        channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    if (!wellFormed) {
        Log::Error("colour '", hex, "' is not six hexadecimal digits");
        return Color::white;
    }
    return {channels[0], channels[1], channels[2], 1.0f};
}

// Starts from alpha 0 whatever the widget showed before; a duration of 0 skips the loop and goes
// straight to 1.
Task MainGameplay::FadeIn(Ref<ui::Widget> widget, float durationInSeconds)
{
    for (float t = 0; t < durationInSeconds; t += Clock::Delta()) {
        // Checked again on every pass, as the widget may be destroyed while the task waits for the
        // next frame.
        if (!widget) co_return;
        widget->alpha = t / durationInSeconds;
        co_await NextFrame{};
    }
    if (widget) widget->alpha = 1;
}

Task MainGameplay::FadeOuter(Ref<ui::Widget> widget, float durationInSeconds)
{
    if (!widget) co_return;
    // Starting from the present alpha avoids a jump when a fade in was cut short: from 0.5,
    // halfway through, it stands at 0.25.
    const float from = widget->alpha;
    for (float t = 0; t < durationInSeconds; t += Clock::Delta()) {
        if (!widget) co_return;
        widget->alpha = from + (0 - from) * t / durationInSeconds;
        co_await NextFrame{};
    }
    if (!widget) co_return;
    widget->alpha = 0;
    // Whichever of them was faded, the yawn and the cover both go.
    if (yawning) yawning->Owner().SetActive(false);
    SetActive(transition, false);
    if (loading_label && widget.Get() == loading_label.Get()) loading_label->Owner().SetActive(false);
}

Task MainGameplay::VolumeFader(bool on, float durationInSeconds)
{
    const float stored = Level::GetVolume();
    // Fading in begins at silence and ends at the stored volume; fading out begins at whatever is
    // heard now.
    const float from = on ? 0.0f : AudioListener::Volume();
    const float to = on ? stored : 0.0f;
    for (float t = 0; t < durationInSeconds; t += Clock::Delta()) {
        AudioListener::SetVolume(from + (to - from) * t / durationInSeconds);
        co_await NextFrame{};
    }
    // The loop ends before t reaches the full duration, so the exact end value is set here.
    AudioListener::SetVolume(to);
}

Task MainGameplay::SpinnWheel()
{
    // Clearing the flag ends the task at its next wake, not at once; a missing wheel object only
    // skips the turn.
    while (spinn_wheel) {
        if (spinningwheel) {
            Transform& wheel = spinningwheel->transform();
            const Vector3 angles = wheel.LocalEulerAngles();
            wheel.SetLocalEulerAngles({angles.x, angles.y, angles.z + SpinDegreesPerStep});
        }
        co_await RealSeconds{SpinStepSeconds}; // it turns while a switch stops time
    }
}
