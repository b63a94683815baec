// The online truck chooser: the owned trucks one at a time at the chooser's spawn, dressed in
// their stored tuning.

#include "career/Level.h"
#include "menus/MainMenu.h"
#include "menus/ShowroomVehicle.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"

#include <algorithm>
#include <string>

namespace {

// Trucks 38 to 40 are for the single-player career only.
constexpr int LastOnlineTruck = 37;
// currVehicle while the shown truck is not one of owned_trucks.
constexpr int NotInList = -1;

} // namespace

void MainMenu::SpawnFirstTruck()
{
    Level::SetMultiplayerMap("0");
    owned_trucks.clear();
    for (int id = 0; id <= LastOnlineTruck; ++id) {
        if (Level::GetPurchasedVehicle(id) == 1) owned_trucks.push_back(id);
    }
    totVehicles = static_cast<int>(owned_trucks.size());

    int truckId = Level::GetVehicle();
    if (truckId < 0 || truckId >= Level::total_trucks) {
        Log::Warning("the stored truck ", truckId, " is no truck; the chooser shows truck 0");
        truckId = 0;
    }
    // The chooser steps through positions in the list, so it starts at the shown truck's.
    const auto found = std::find(owned_trucks.begin(), owned_trucks.end(), truckId);
    currVehicle = found == owned_trucks.end() ? NotInList : static_cast<int>(found - owned_trucks.begin());
    ShowTruck(truckId);
    if (multiplayer_truck_choose_camera) {
        multiplayer_truck_choose_camera->SetEnabled(true);
        multiplayer_truck_choose_camera->Owner().SetActive(true);
    }
}

void MainMenu::ChangeTruck(int next)
{
    if (totVehicles <= 1) return;
    if (currVehicle == NotInList || currVehicle >= totVehicles) {
        // A truck from outside the list steps onto the list's first or last entry.
        currVehicle = next == 1 ? 0 : totVehicles - 1;
    } else if (next == 1) {
        currVehicle = (currVehicle + 1) % totVehicles;
    } else {
        currVehicle = ((currVehicle - 1) % totVehicles + totVehicles) % totVehicles;
    }
    ShowTruck(owned_trucks[static_cast<size_t>(currVehicle)]);
}

void MainMenu::ShowTruck(int truckId)
{
    if (spawned_truck) Destroy(spawned_truck);
    spawned_truck = nullptr;
    showroom_vehicle = nullptr;
    const std::string path = "Trucks_Garage/truck" + std::to_string(truckId);
    const auto* original = Resources::Load<SceneObject>(path);
    if (!original) {
        Log::Error("no template '", path, "'");
        return;
    }
    const Transform* spawn = multiplayer_truck_choose_spawn ? &multiplayer_truck_choose_spawn->transform() : nullptr;
    spawned_truck = Instantiate(*original, spawn ? spawn->Position() : Vector3{}, spawn ? spawn->Rotation() : Quaternion{});
    if (spawned_truck) showroom_vehicle = spawned_truck->GetComponent<ShowroomVehicle>();
    ApplySavedVehicleTuning();
    // The id loaded is the model's: every garage template is made for its own truck id.
    Level::SetVehicle(truckId);
}

void MainMenu::ApplySavedVehicleTuning()
{
    if (!showroom_vehicle) return;
    ShowroomVehicle& model = *showroom_vehicle;
    const int id = model.id;
    model.ChangeAntenna(Level::GetVehicleAntenna(id));
    model.ChangeBeacon(Level::GetVehicleBeacon(id));
    model.ChangeFrameCovers(Level::GetVehicleFramecover(id));
    model.ChangeBullbar(Level::GetVehicleBullbar(id));
    model.ChangeTopRollbar(Level::GetVehicleTopBar(id));
    model.ChangeExhaust(Level::GetVehicleExhaust(id));
    model.ChangeGrillLeds(Level::GetVehicleGrillLeds(id));
    model.ChangeFrontWheels(Level::GetVehicleWheelsF(id));
    model.ChangeRearWheels(Level::GetVehicleWheelsR(id));
    model.ChangePaint(Level::GetVehiclePaint(id));
    model.ChangeSmallFlags(Level::GetVehicleSmallFlags(id));
    model.ChangeBigFlags(Level::GetVehicleBigFlags(id));
}
