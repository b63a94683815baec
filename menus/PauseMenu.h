#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "platform/math/Vector2.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Camera;
class Keyboard;
class MainGameplay;
class RigidBody;
class SceneObject;
class Texture;
class TuningPart;
class TuningPartFlag;
namespace ui {
class Label;
class ProgressBar;
}

// The pause and garage menu. Its panels and the truck browsing come with their own work; the
// drive start-up tells it which truck the garage shows first, and the menu's buttons call the
// operations below. The tuning of the truck on show and its price basket live here too
// (PauseMenu_Tuning.cpp).
class PauseMenu : public Component {
public:
    static constexpr int TuningGroupCount = 14;
    static constexpr int FlagButtonCount = 29;
    static constexpr int SmallFlagPrice = 800;
    static constexpr int BigFlagPrice = 1600;
    static constexpr int PlateTextLength = 10;

    static constexpr int RescueFee = 2500;
    static constexpr int ExperiencePerLevel = 3000;
    static constexpr float RescueHoldSeconds = 1;
    static constexpr float RewardVideoSeconds = 1200;

    Ref<MainGameplay> main;
    Ref<SceneObject> panel_mainpause, panel_map, panel_changetruck, panel_upgradetruck, panel_getmoney, panel_progress,
        panel_not_enough_money, panel_rescue, panel_musicplayer, panel_cancel_job, panel_gifts, panel_drivingmode;
    Ref<ui::Label> val_xp, val_money, val_level;
    Ref<ui::Label> progress_money, progress_xp, progress_hoursplayer, progress_distance, progress_jobsdone,
        progress_curr_level, progress_next_level;
    Ref<ui::ProgressBar> progress_slider;
    // The garage's light halos, moved onto the halo places of the model on show.
    Ref<SceneObject> light_halo_fl, light_halo_fr, light_halo_rl, light_halo_rr;
    int currVehicle = 0;   // the truck id on the garage model, 0..40
    Ref<ui::Label> current_money;
    Ref<ui::Label> truck_price, truck_hp, truck_torque, truck_weight, truck_chassis, truck_fueltank;
    Ref<SceneObject> btn_select, btn_purchase; // select for an owned truck, buy otherwise
    Ref<ui::Label> truckDistanceDealerValue, truckDistanceValue;
    int currentPanel = 0;  // the panel shown
    int last_panel = 0;    // the panel shown before the last change
    Ref<SceneObject> btn_gift;
    Ref<SceneObject> gift_like_container, gift_subscribe_container, gift_instagram_container, gift_rewarded_container;
    float last_update_reward_video = 0; // game-clock time the rewarded video was last watched
    bool rescued = false;               // a rescue holds the truck still
    float last_update_rescue = 0;       // game-clock time of the last rescue

    // Tuning.
    Ref<ui::Label> val_total_upgrades_cost;
    int total_upgrades_cost = 0;
    Ref<Camera> garage_cam;
    std::vector<Ref<TuningPart>> bullbars, grill_leds, top_rollbars, antennas, nameplates, beacon_lights, exhausts,
        wheels_f, wheels_r, paints, framecovers;
    std::vector<Ref<TuningPartFlag>> small_flags, big_flags;
    std::vector<Ref<TuningPart>> blowoff;
    Ref<SceneObject> list_bullbars, list_grill_leds, list_top_rollbars, list_antennas, list_nameplates, list_beacon_lights,
        list_exhausts, list_wheels_f, list_wheels_r, list_paints, list_framecovers, list_small_flags, list_big_flags,
        list_blowoff;
    int last_group = -1;
    int last_part = -1;
    // The price of each group's current choice, by group id; what the basket charges of it is
    // decided against the stored tuning (ChangePrice).
    std::vector<int> prices;
    Ref<Keyboard> keyboard;
    std::string text;
    bool need_change = false;
    Ref<SceneObject> container_small_flags, container_big_flags, flag_part;

    // Panel ids: 0 main pause, 1 map, 2 change truck, 3 upgrade truck, 4 get money, 5 progress,
    // 6 not enough money, 7 rescue, 8 music player, 9 cancel job, 11 gifts, 12 driving mode.
    void SetPanel(int panel);
    void Back();
    void UpdateStats();
    void RefreshStats();
    void RefreshRewardVideo();
    void Rescue();
    void DrivingModeSet();
    // Hides every panel but the given one.
    void CloseOthers(int panel);
    // The panel object of an id; none for 10 and ids outside 0..12.
    SceneObject* PanelObject(int panel) const;

    // Truck browsing (PauseMenu_Trucks.cpp).
    void PurchaseTruck();
    void SelectTruck();
    void ChangeTruck(bool next);
    void ReturnToSelectedTruck();
    void ChangeInfo();
    void ChangeHaloPos();
    void UpdateDebugName();

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnLateFrame() override;

    // Tuning operations.
    void TuningList(int id);
    void CloseTuningLists();
    void SetTuning(int group_id, int part_id, int price);
    void ChangeNamePlateText();
    void ChangePrice();
    void ApplyUpgrades();
    void ApplySavedVehicleTuning();
    void PopulateFlagButtons();
    std::shared_ptr<Texture> ChangeFlags(int id);
    static std::string Truncate(std::string value, int maxLength);

    // The option buttons of a group, in part-id order; empty outside 0..13.
    std::vector<TuningPart*> Options(int group) const;
    // The list panel of a group; none outside 0..13.
    SceneObject* ListObject(int group) const;
    // The garage tap at a screen point (pixels, origin bottom left): opens the list of the 3D
    // button under it, unless a widget takes the point.
    void TapGarage(Vector2 screenPoint);

private:
    Task WaitForGarageModel();
    // The panel's step when it opens.
    void OpenStep(int panel);
    // The truck, with a coupled trailer, back at the map's entry; false when the map has none.
    bool MoveToRescuePoint();
    // The truck's body and the coupled trailer's, either none when missing.
    std::array<RigidBody*, 2> RigBodies() const;
    void HoldStill(bool kinematic);
    void EndRescueHold();
    void ReturnRewardVideo();
    void TapStep();
    void PlateTextStep();
    // The group's choice as it would be stored: the chosen index (or the group's none value).
    int GarageTruck() const;
    int ChosenValue(int group) const;
    std::string ChosenPlateText() const;
    bool DiffersFromStored(int group) const;
    void ChooseOnly(int group, int part_id);
    void FitOnModel(int group, int part_id);
    // Chooses the stored index of a group and fits it; an index no button has fits none, logged.
    void LoadStoredChoice(int group, int stored);
    void StoreChoices(int truck) const;

    // The truck id of the model on show, or `currVehicle` while there is none.
    int ShownTruck() const;
    bool Owned(int truck) const;
    // The old garage model gone at once, so the cache can let go of its template.
    void DestroyGarageModel();
    // The garage template of a truck in "Showroom" at the garage spot, made the model on show.
    void SpawnGarageModel(int truck);
    // Every change of model ends with the label, panel, stored tuning and halos of the new one.
    void ShowNewModel();
};
