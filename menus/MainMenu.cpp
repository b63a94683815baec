#include "menus/MainMenu.h"

#include "platform/engine/ComponentType.h"

void MainMenu::SetPanel(int) {}
void MainMenu::Back() {}
void MainMenu::StartGame() {}
void MainMenu::Continue() {}
void MainMenu::SpawnFirstTruck() {}
void MainMenu::ChangeTruck(int) {}
void MainMenu::ApplySavedVehicleTuning() {}
void MainMenu::SetUsername() {}
void MainMenu::SaveToCloud() {}

REGISTER_COMPONENT(MainMenu)
