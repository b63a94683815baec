#include "menus/PauseMenu.h"

#include "career/Level.h"
#include "career/MainGameplay.h"
#include "menus/TuningPart.h"
#include "menus/TuningPartFlag.h"
#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/keyboard/Keyboard.h"
#include "platform/render/Camera.h"
#include "platform/ui/Label.h"
#include "truck/VehicleController.h"

REGISTER_COMPONENT(PauseMenu, FIELD(main), FIELD(currVehicle), FIELD(currentPanel), FIELD(last_panel),
                   FIELD(last_update_reward_video), FIELD(val_total_upgrades_cost), FIELD(total_upgrades_cost),
                   FIELD(bullbars), FIELD(grill_leds), FIELD(top_rollbars), FIELD(antennas), FIELD(nameplates),
                   FIELD(beacon_lights), FIELD(exhausts), FIELD(wheels_f), FIELD(wheels_r), FIELD(paints),
                   FIELD(framecovers), FIELD(small_flags), FIELD(big_flags), FIELD(blowoff), FIELD(list_bullbars),
                   FIELD(list_grill_leds), FIELD(list_top_rollbars), FIELD(list_antennas), FIELD(list_nameplates),
                   FIELD(list_beacon_lights), FIELD(list_exhausts), FIELD(list_wheels_f), FIELD(list_wheels_r),
                   FIELD(list_paints), FIELD(list_framecovers), FIELD(list_small_flags), FIELD(list_big_flags),
                   FIELD(list_blowoff), FIELD(container_small_flags), FIELD(container_big_flags), FIELD(flag_part))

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
