// The drive's controls, every frame from the scene's first, paused or not: the keyboard, the
// named buttons and axes of the input bindings, and the pad's pedals while a pad is connected.
#include "career/MainGameplay.h"

#include "career/FlyPanel.h"
#include "career/GameplayData.h"
#include "career/Level.h"
#include "menus/PauseMenu.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "truck/CameraController.h"
#include "truck/Vehicle.h"
#include "truck/VehicleController.h"

namespace {

// An axis pushed past this acts once; it must come back inside the rest band before it acts again.
constexpr float AxisActs = 0.5f;
constexpr float AxisRests = 0.1f;

// -1 or 1 the first frame the axis is pushed over, 0 otherwise; the latch remembers the push.
int LatchedPush(float axis, bool& latch)
{
    if (axis > -AxisRests && axis < AxisRests) latch = false;
    if (latch) return 0;
    const int push = axis > AxisActs ? 1 : axis < -AxisActs ? -1 : 0;
    if (push != 0) latch = true;
    return push;
}

void PedalKey(Key key, float& pedal)
{
    if (Input::GetKeyDown(key)) pedal = 1;
    if (Input::GetKeyUp(key)) pedal = 0;
}

} // namespace

// The stored gearbox choice, not `manual_transmission`: the late step clears that one as soon as
// it has put the drivetrain in manual, and the buttons would drop to the drive/reverse switch.
void MainGameplay::ShiftByButton(int direction)
{
    if (Level::GetGear() == 0) {
        AutoGearSwitch(direction);
        return;
    }
    if (!vController) return;
    if (direction > 0) vController->ManualUp();
    else vController->ManualDown();
}

void MainGameplay::OnFrame()
{
    // A pad counts while the platform reports one, so plugging one in or out mid-drive counts too.
    controller_connected = !Input::Module().Frame().Gamepads().empty();

    if (Input::GetKeyDown(Key::Escape)) {
        paused = !paused;
        Pause(paused);
        if (pause_menu) pause_menu->SetPanel(0);
        if (Panel_PhotoMode) Panel_PhotoMode->Hide(false);
    }

    VehicleController* truck = vController.Get();
    if (truck && controller_connected) {
        truck->gas = Input::GetAxis("Throttle");
        truck->brakeValue = Input::GetAxis("Brake");
        // Cruise control lets go by itself on any brake: the truck watches the brake input.
        if (vehicle) vehicle->StopLights(truck->brakeValue > 0);
    }
    if (truck) {
        PedalKey(Key::W, truck->gas);
        PedalKey(Key::S, truck->brakeValue);
    }
    // The key brake lights the brake lamps as the HUD's brake pedal does.
    if (vehicle && Input::GetKeyDown(Key::S)) vehicle->StopLights(true);
    if (vehicle && Input::GetKeyUp(Key::S)) vehicle->StopLights(false);

    if (Input::GetKeyUp(Key::R)) AutoGearSwitch(gear_reverse ? 1 : -1);
    if (Input::GetKeyUp(Key::Alpha1)) AutoGearSwitch(1);
    if (Input::GetKeyUp(Key::Alpha2)) AutoGearSwitch(-1);
    if (Input::GetButtonUp("Camera") && main_camera) main_camera->NextCamera();
    if (const int blink = LatchedPush(Input::GetAxis("Blinker"), pressed_blink)) TurnSignals(blink);

    if (Input::GetButtonUp("GearForward")) ShiftByButton(1);
    if (Input::GetButtonUp("GearReverse")) ShiftByButton(-1);

    if (Input::GetButtonUp("Pause")) {
        paused = !paused;
        Pause(paused);
    }
    if (vehicle) {
        if (Input::GetButtonUp("LightsSwitch")) HeadlightsPhase(vehicle->HeadlightSwitch());
        if (Input::GetButtonUp("Wipers")) vehicle->WiperSwitch();
        if (Input::GetButtonUp("CruiseControl")) vehicle->CruiseControl(!vehicle->cruiseControl);
        if (Input::GetButtonDown("Horn")) vehicle->Horn(true);
        if (Input::GetButtonUp("Horn")) vehicle->Horn(false);
    }
    // A test key: held, it rebuilds every warehouse marker and its jobs each frame.
    if (gameplayData && gameplayData->testModeKeys && Input::GetKey(Key::N)) LoadCityThings();

    if (const int push = LatchedPush(Input::GetAxis("EngineHazards"), pressed_ehz)) {
        if (push > 0 && vehicle) vehicle->Hazards();
        if (push < 0) StartStopEngine(!engine_on);
    }
}
