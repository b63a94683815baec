#include "menus/PauseMenu.h"

#include "career/Level.h"
#include "career/MainGameplay.h"
#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "truck/VehicleController.h"

REGISTER_COMPONENT(PauseMenu, FIELD(main), FIELD(currVehicle), FIELD(currentPanel), FIELD(last_panel),
                   FIELD(last_update_reward_video))

void PauseMenu::SetPanel(int panel)
{
    last_panel = currentPanel;
    currentPanel = panel;
    // Will show the panel with its opening step, hide the others and refresh the statistics.
}

void PauseMenu::Back()
{
    // Will leave the current panel for the one it returns to.
}

void PauseMenu::UpdateStats()
{
    // Will refresh the experience, money, level and progress figures.
}

void PauseMenu::RefreshStats()
{
    // Will show each gift offer whose reward has not been taken yet.
}

void PauseMenu::RefreshRewardVideo() { last_update_reward_video = Clock::Time(); }

void PauseMenu::Rescue()
{
    // Will move the stuck truck back to the map's entry point for the rescue fee.
}

void PauseMenu::DrivingModeSet()
{
    // The role stored the mode; the prompt counts as answered and the truck takes the mode.
    Level::SetSetDrivingPopup(1);
    Back();
    if (main && main->vController) main->vController->RefreshSteeringMode();
}

void PauseMenu::TuningList(int /*group*/)
{
    // Will list the tuning parts of the group.
}

void PauseMenu::ApplyUpgrades()
{
    // Will buy the parts in the price basket and fit them to the driven truck.
}

void PauseMenu::PurchaseTruck()
{
    // Will buy the truck on the garage model with game money.
}

void PauseMenu::SelectTruck()
{
    // Will drive the truck on the garage model from now on.
}

void PauseMenu::ChangeTruck(bool /*next*/)
{
    // Will show the next or previous truck on the garage model.
}
