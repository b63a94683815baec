// The drive loop: controls every frame, the HUD and timers after every frame's other work, and the
// small operations the HUD, the truck and the menus call on the controller.
#include "career/MainGameplay.h"

#include "truck/VehicleController.h"

void MainGameplay::TurnSignals(int /*dir*/)
{
    // Will turn an indicator request into the truck's left, right or off.
}

void MainGameplay::HeadlightsPhase(int /*phase*/)
{
    // Will show the headlight icon of the phase.
}

void MainGameplay::StartStopEngine(bool /*start*/)
{
    // Will start (with fuel in the tank) or stop the engine.
}

void MainGameplay::AutoGearSwitch(int direction)
{
    if (!vController) return;
    if (direction == 1) vController->GearForward();
    else vController->GearReverse();
    // The gear display and the reversing lamps follow with the HUD and the truck's lamps.
}

void MainGameplay::HideMainPanels(bool /*on*/)
{
    // Will show or hide the dashboard and the side control panels.
}

void MainGameplay::SetGUISteering()
{
    // Will lay out the steering controls of the stored driving mode.
}

void MainGameplay::HidePoints()
{
    // Will close every point, job, report and tutorial popup.
}

void MainGameplay::DrivingModeSet()
{
    // Will answer the first-run driving-mode prompt.
}

void MainGameplay::LoadSteeringWheelTexture()
{
    // Will load the cab's steering-wheel picture of the driven truck.
}

Color MainGameplay::HexToColor(const std::string& /*hex*/)
{
    return Color::white; // will parse six hexadecimal digits
}
