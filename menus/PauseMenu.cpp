/*
 * Runs the pause menu's panels, statistics, gift buttons, paid rescue and driving-mode prompt. A
 * panel change goes through SetPanel, which remembers the panel it leaves, runs the new one's
 * opening step, hides the others and refreshes the statistics; Back picks the way out from
 * currentPanel. The figures come from the stored Level values, so a method that changes money or
 * flags there relies on a later refresh to show it. Rescue works in two stages: it moves, freezes
 * and charges at once, and OnLateFrame frees the bodies when the hold time is over.
 */
#include "menus/PauseMenu.h"

#include "career/HudFormat.h"
#include "career/Level.h"
#include "career/MainGameplay.h"
#include "career/Map.h"
#include "career/Minimap.h"
#include "menus/ShowroomVehicle.h"
#include "menus/TuningPart.h"
#include "menus/TuningPartFlag.h"
#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/keyboard/Keyboard.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localisation.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/ProgressBar.h"
#include "truck/Trailer.h"
#include "truck/Vehicle.h"
#include "truck/VehicleController.h"

#include <array>
#include <string>

// State that is worked out while running is not registered: garage_cam is looked up by name, and
// the prices, the keyboard, the plate text and the rescue hold start from their defaults.
REGISTER_COMPONENT(PauseMenu, FIELD(main), FIELD(panel_mainpause), FIELD(panel_map), FIELD(panel_changetruck),
                   FIELD(panel_upgradetruck), FIELD(panel_getmoney), FIELD(panel_progress),
                   FIELD(panel_not_enough_money), FIELD(panel_rescue), FIELD(panel_musicplayer),
                   FIELD(panel_cancel_job), FIELD(panel_gifts), FIELD(panel_drivingmode), FIELD(val_xp),
                   FIELD(val_money), FIELD(val_level), FIELD(progress_money), FIELD(progress_xp),
                   FIELD(progress_hoursplayer), FIELD(progress_distance), FIELD(progress_jobsdone),
                   FIELD(progress_curr_level), FIELD(progress_next_level), FIELD(progress_slider),
                   FIELD(light_halo_fl), FIELD(light_halo_fr), FIELD(light_halo_rl), FIELD(light_halo_rr),
                   FIELD(currVehicle), FIELD(current_money), FIELD(truck_price), FIELD(truck_hp), FIELD(truck_torque),
                   FIELD(truck_weight), FIELD(truck_chassis), FIELD(truck_fueltank), FIELD(btn_select),
                   FIELD(btn_purchase), FIELD(truckDistanceDealerValue), FIELD(truckDistanceValue), FIELD(currentPanel), FIELD(last_panel), FIELD(btn_gift),
                   FIELD(gift_like_container), FIELD(gift_subscribe_container), FIELD(gift_instagram_container),
                   FIELD(gift_rewarded_container), FIELD(last_update_reward_video), FIELD(val_total_upgrades_cost),
                   FIELD(total_upgrades_cost),
                   FIELD(bullbars), FIELD(grill_leds), FIELD(top_rollbars), FIELD(antennas), FIELD(nameplates),
                   FIELD(beacon_lights), FIELD(exhausts), FIELD(wheels_f), FIELD(wheels_r), FIELD(paints),
                   FIELD(framecovers), FIELD(small_flags), FIELD(big_flags), FIELD(blowoff), FIELD(list_bullbars),
                   FIELD(list_grill_leds), FIELD(list_top_rollbars), FIELD(list_antennas), FIELD(list_nameplates),
                   FIELD(list_beacon_lights), FIELD(list_exhausts), FIELD(list_wheels_f), FIELD(list_wheels_r),
                   FIELD(list_paints), FIELD(list_framecovers), FIELD(list_small_flags), FIELD(list_big_flags),
                   FIELD(list_blowoff), FIELD(container_small_flags), FIELD(container_big_flags), FIELD(flag_part))

namespace {

// Counts the ids 0..12, including 10, which has no panel object. The table in PanelObject has to
// keep this length and order.
constexpr int PanelCount = 13;
// Seconds to hours, as the statistics have always shown them: 3600 s still read 0 hours.
constexpr double HoursPerSecond = 0.0002777;

// A label left unset is skipped, so the callers need no checks of their own.
void SetText(const Ref<ui::Label>& label, const std::string& text)
{
    if (label) label->text = text;
}

void SetActive(const Ref<SceneObject>& object, bool active)
{
    if (object) object->SetActive(active);
}

void Still(RigidBody* body)
{
    if (!body) return;
    body->SetVelocity({});
    body->SetAngularVelocity({});
}

std::string LevelText(int level) { return ui::Localisation::Current().Get("Level") + " " + std::to_string(level); }

} // namespace

// ---- Panels ----

SceneObject* PauseMenu::PanelObject(int panel) const
{
    // The position in this table is the panel id, so a new panel goes at the place of its id. The
    // nullptr holds place 10; without it gifts and driving mode would move down to 10 and 11.
    const std::array<const Ref<SceneObject>*, PanelCount> panels{
        &panel_mainpause,   &panel_map,     &panel_changetruck, &panel_upgradetruck, &panel_getmoney,
        &panel_progress,    &panel_not_enough_money, &panel_rescue, &panel_musicplayer, &panel_cancel_job,
        nullptr,            &panel_gifts,   &panel_drivingmode};
    // The range is tested first, because a negative id cast to size_t would index far outside the
    // table.
    if (panel < 0 || panel >= PanelCount || !panels[static_cast<size_t>(panel)]) return nullptr;
    return panels[static_cast<size_t>(panel)]->Get();
}

void PauseMenu::SetPanel(int panel)
{
    // Saved before currentPanel is overwritten. Going from 3 to 6 leaves last_panel at 3, which is
    // where Back returns from panel 6.
    last_panel = currentPanel;
    currentPanel = panel;
    // An id without an object still becomes the current panel and still hides the others; just its
    // opening step is skipped.
    if (SceneObject* shown = PanelObject(panel)) {
        shown->SetActive(true);
        OpenStep(panel);
    }
    CloseOthers(panel);
    UpdateStats();
}

void PauseMenu::OpenStep(int panel)
{
    // Opening the truck panel reloads the stored tuning, which also empties the basket. Panel 3
    // must not do so: Back from panel 6 reopens it and has to find the untried parts and their
    // prices as they were.
    if (panel == 2) {
        ChangeInfo();
        ApplySavedVehicleTuning();
    } else if (panel == 3 && main && main->showroom_vehicle) {
        main->showroom_vehicle->ActivateTuning(true);
    }
}

void PauseMenu::CloseOthers(int panel)
{
    for (int other = 0; other < PanelCount; ++other) {
        if (other == panel) continue;
        // Panels that are already hidden are told again, so the result does not depend on which
        // panel was open before.
        if (SceneObject* object = PanelObject(other)) object->SetActive(false);
    }
}

void PauseMenu::Back()
{
    // Taken once for the whole method. In the case of panel 2 the pointer is dead after
    // ReturnToSelectedTruck, which may destroy the model, so nothing may use it after that call.
    ShowroomVehicle* model = main ? main->showroom_vehicle.Get() : nullptr;
    switch (currentPanel) {
    case 3:
        // The model keeps the truck it shows; only the untried choices go.
        SetPanel(0);
        ApplySavedVehicleTuning();
        if (model) model->ActivateTuning(false);
        return;
    case 6:
        // Back to where the purchase was tried, its basket as it was.
        SetPanel(last_panel);
        return;
    case 2:
        SetPanel(0);
        // The browsed model is reset before the driven truck is brought back. When the stored
        // truck id is not valid, ReturnToSelectedTruck keeps this model, and it is then already in
        // its stored tuning.
        ApplySavedVehicleTuning();
        if (model) model->ActivateTuning(false);
        ReturnToSelectedTruck();
        return;
    default:
        SetPanel(0);
        if (model) model->Deactivate();
        // Comes after the model has been deactivated, as the last step of leaving to the main
        // panel.
        Resources::ReleaseUnused();
        return;
    }
}

// ---- Statistics ----

void PauseMenu::UpdateStats()
{
    const int experience = Level::GetTotalXP();
    const int level = Level::GetLevel();
    const std::string money = HudFormat::MoneyText(Level::GetMoney());
    SetText(val_xp, ui::NumberFormat::Grouped(experience));
    SetText(val_money, money);
    SetText(progress_money, money);
    SetText(val_level, std::to_string(level));
    SetText(progress_xp, ui::NumberFormat::Grouped(experience) + " XP");
    // The cast drops the fraction: 7200 s gives 1.999 and shows 1 hour, 7300 s gives 2.027 and
    // shows 2.
    const auto hours = static_cast<long long>(static_cast<double>(Level::GetTotalTime()) * HoursPerSecond);
    SetText(progress_hoursplayer, std::to_string(hours) + " Hours");
    SetText(progress_distance, ui::NumberFormat::N0(static_cast<double>(Level::GetTotalDistance())) + " KM");
    SetText(progress_jobsdone, std::to_string(Level::GetTotalJobsDone()));
    SetText(progress_curr_level, LevelText(level));
    SetText(progress_next_level, LevelText(level + 1));
    if (progress_slider) {
        // Levels count from 1 and take 3000 XP each, so level 3 starts at 3 * 3000 - 3000 = 6000.
        // With 7500 XP the slider shows (7500 - 6000) / 3000 = 0.5. The cast to float comes before
        // the division, which would otherwise be between whole numbers and give 0.
        const int levelStart = level * ExperiencePerLevel - ExperiencePerLevel;
        progress_slider->value = static_cast<float>(experience - levelStart) / ExperiencePerLevel;
    }
    // The garage labels show money too, and whether the truck can be bought or selected, so they
    // are refreshed with the rest.
    ChangeInfo();
}

// ---- Gifts ----

void PauseMenu::RefreshStats()
{
    const bool liked = Level::GetFbLiked() == 1;
    const bool subscribed = Level::GetYoutubeSubscribed() == 1;
    const bool following = Level::GetInstagram() == 1;
    const bool watched = Level::GetRewardVideo() == 1;
    SetActive(gift_like_container, !liked);
    SetActive(gift_subscribe_container, !subscribed);
    SetActive(gift_instagram_container, !following);
    SetActive(gift_rewarded_container, !watched);
    // With all four gifts taken the panel has nothing left to offer, so its button goes and Back
    // leaves it. OnStart calls this method too, so Back can run here before the player has opened
    // a panel.
    if (liked && subscribed && following && watched) {
        SetActive(btn_gift, false);
        Back();
    }
}

// Starts the wait that ReturnRewardVideo measures. The stored watched flag is not touched here.
void PauseMenu::RefreshRewardVideo() { last_update_reward_video = Clock::Time(); }

// The video may be watched again once 1200 s of play have passed.
void PauseMenu::ReturnRewardVideo()
{
    // The wait has to be exceeded: at exactly 1200 s the video stays away. A flag other than 1
    // means there is nothing to give back.
    if (Level::GetRewardVideo() != 1 || !(Clock::Time() - last_update_reward_video > RewardVideoSeconds)) return;
    Level::SetRewardVideo(0);
    SetActive(gift_rewarded_container, true);
    // RefreshStats may have hidden this button when the last gift was taken, so it has to come
    // back along with the video.
    SetActive(btn_gift, true);
}

// ---- Rescue ----

void PauseMenu::Rescue()
{
    // Exactly 2500 is enough and leaves 0. With less, the get-money panel opens and the truck
    // stays where it is.
    if (Level::GetMoney() < RescueFee) {
        SetPanel(4);
        return;
    }
    // MoveToRescuePoint uses main and the vehicle without checking them, so they are tested before
    // it is called.
    if (!main || !main->vehicle) return;
    // The move comes before the payment, so a map without an entry point costs the player nothing.
    if (!MoveToRescuePoint()) return;

    Level::SetMoney(Level::GetMoney() - RescueFee);
    // The fee is booked as an expense of the month as well as taken from the money; the two
    // amounts have to stay equal.
    Level::SetMonthlyReportCurrentExpenses(Level::GetMonthlyReportCurrentExpenses() + RescueFee);

    Vehicle& truck = *main->vehicle;
    truck.current_fuel_left = truck.fuel_tank_capacity;
    if (main->yawning) main->yawning->Owner().SetActive(false);
    // The resume would bring back a yawn shown when the pause began; the driver is rested now.
    main->was_yawning = false;
    main->fatigue_seconds = main->init_fatigue;

    if (!main->engine_on) main->StartStopEngine(true);
    if (VehicleController* controller = main->vController.Get()) {
        // Pedal and handbrake values from before the rescue would otherwise still apply at the new
        // place.
        controller->brakeValue = 0;
        controller->handbrakeValue = 0;
        controller->gas = 0;
    }

    // The time and the flag belong together: EndRescueHold reads both to decide when to free the
    // bodies. They are set before the game resumes.
    last_update_rescue = Clock::Time();
    rescued = true;
    main->Pause(false);
}

bool PauseMenu::MoveToRescuePoint()
{
    // The first entry point of the map is used. Nothing has been moved or frozen yet when this
    // check fails, so the caller can simply stop.
    const Map* map = main->map.Get();
    SceneObject* entry = map && !map->enter_spawn_points.empty() ? map->enter_spawn_points.front().Get() : nullptr;
    if (!entry) {
        Log::Warning("rescue: the map has no entry point to bring the truck to; nothing is charged");
        return false;
    }
    Vehicle& truck = *main->vehicle;
    const Quaternion rotation = entry->transform().Rotation();
    // The bodies are stopped and made kinematic before the jump, so the old speed is not carried
    // to the new place. They stay so until EndRescueHold.
    HoldStill(true);
    if (RigidBody* body = truck.Owner().GetComponent<RigidBody>()) body->Teleport(entry->transform().Position(), rotation);
    else truck.transform().SetPositionAndRotation(entry->transform().Position(), rotation);

    Trailer* trailer = main->CoupledTrailer();
    if (!trailer) return true;
    // Read after the truck has been moved, because the trailer goes to the truck's coupling point,
    // or to the truck's own position when it has none. It also takes the truck's rotation, so the
    // two stand in line.
    const Vector3 hitch = truck.trailer_attach ? truck.trailer_attach->transform().Position() : truck.transform().Position();
    if (RigidBody* body = trailer->rigidbody.Get()) body->Teleport(hitch, rotation);
    else trailer->transform().SetPositionAndRotation(hitch, rotation);
    if (main->minimap && main->minimap->gps_truck) {
        Transform& marker = main->minimap->gps_truck->transform();
        const Vector3 at = truck.transform().Position();
        // The marker follows the truck in x and z and keeps its own height.
        marker.SetPosition({at.x, marker.Position().y, at.z});
    }
    // The route from the new place; only a job whose destination this world knows gets one.
    main->RecalculateMinimap(false);
    return true;
}

// The first place is the truck's body, the second the coupled trailer's. Either can be null, so
// callers test each entry.
std::array<RigidBody*, 2> PauseMenu::RigBodies() const
{
    Trailer* trailer = main ? main->CoupledTrailer() : nullptr;
    return {main && main->vehicle ? main->vehicle->Owner().GetComponent<RigidBody>() : nullptr,
            trailer ? trailer->rigidbody.Get() : nullptr};
}

// The truck, and a coupled trailer, frozen and still: the bodies are not pushed while they settle.
void PauseMenu::HoldStill(bool kinematic)
{
    for (RigidBody* body : RigBodies()) {
        if (!body) continue;
        // A kinematic body takes no velocity, so the old one goes first.
        Still(body);
        body->isKinematic = kinematic;
    }
}

void PauseMenu::EndRescueHold()
{
    // The hold has to last longer than one second of the game clock.
    if (!rescued || !(Clock::Time() - last_update_rescue > RescueHoldSeconds)) return;
    // Cleared before main is checked, so the release is tried once per rescue and not again on
    // later frames.
    rescued = false;
    if (!main) return;
    for (RigidBody* body : RigBodies())
        if (body) body->isKinematic = false;
}

// Both steps return at once while nothing is due, so calling them on each late frame costs little.
void PauseMenu::OnLateFrame()
{
    EndRescueHold();
    ReturnRewardVideo();
}

void PauseMenu::DrivingModeSet()
{
    // The role stored the mode; the prompt counts as answered and the truck takes the mode.
    Level::SetSetDrivingPopup(1);
    // From the driving-mode panel this takes the default way out: the main panel is shown and the
    // garage model is deactivated.
    Back();
    if (main && main->vController) main->vController->RefreshSteeringMode();
}
