#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class MainGameplay;

// The pause and garage menu. Its panels, the truck browsing and the tuning come with their own
// work; the drive start-up tells it which truck the garage shows first, and the menu's buttons
// call the operations below.
class PauseMenu : public Component {
public:
    Ref<MainGameplay> main;
    int currVehicle = 0;   // the truck id on the garage model, 0..40
    int currentPanel = 0;  // the panel shown
    int last_panel = 0;    // the panel shown before the last change
    float last_update_reward_video = 0; // game-clock time the rewarded video was last watched

    // Panel ids: 0 main pause, 1 map, 2 change truck, 3 upgrade truck, 4 get money, 5 progress,
    // 6 not enough money, 7 rescue, 8 music player, 9 cancel job, 11 gifts, 12 driving mode.
    void SetPanel(int panel);
    void Back();
    void UpdateStats();
    void RefreshStats();
    void RefreshRewardVideo();
    void Rescue();
    void DrivingModeSet();
    void TuningList(int group);
    void ApplyUpgrades();
    void PurchaseTruck();
    void SelectTruck();
    void ChangeTruck(bool next);
};
