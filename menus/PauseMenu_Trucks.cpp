// The truck-change panel of the garage: stepping through the fleet on the garage model, the
// sales data and odometer of the truck on show, buying it and driving it.
#include "menus/PauseMenu.h"

#include "career/HudFormat.h"
#include "career/Level.h"
#include "career/MainGameplay.h"
#include "menus/ShowroomVehicle.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scenes.h"
#include "platform/ui/Label.h"
#include "platform/ui/NumberFormat.h"

#include <string>

namespace {

// The odometer stores a fifth of the kilometres the player is shown.
constexpr double ShownKilometresPerStored = 5;

void SetText(const Ref<ui::Label>& label, const std::string& text)
{
    if (label) label->text = text;
}

void SetActive(const Ref<SceneObject>& object, bool active)
{
    if (object) object->SetActive(active);
}

void MoveHalo(const Ref<SceneObject>& halo, const Ref<SceneObject>& place)
{
    if (halo && place) halo->transform().SetPosition(place->transform().Position());
}

std::string OdometerText(float stored)
{
    if (stored == 0) return "NEW";
    const auto shown = ui::NumberFormat::RoundHalfAwayFromZero(static_cast<double>(stored) * ShownKilometresPerStored);
    return std::to_string(shown) + " KM";
}

bool IsTruckId(int id) { return id >= 0 && id < Level::total_trucks; }

} // namespace

int PauseMenu::ShownTruck() const
{
    return main && main->showroom_vehicle ? main->showroom_vehicle->id : currVehicle;
}

// The driven truck counts as owned whatever its key says: a store that never went through New game,
// or one restored with fewer trucks, must not sell the player the truck he drives.
bool PauseMenu::Owned(int truck) const { return Level::GetPurchasedVehicle(truck) == 1 || truck == Level::GetVehicle(); }

void PauseMenu::ChangeTruck(bool next)
{
    DestroyGarageModel();
    const int step = next ? 1 : -1;
    currVehicle = ((currVehicle + step) % Level::total_trucks + Level::total_trucks) % Level::total_trucks;
    Resources::ReleaseUnused();
    SpawnGarageModel(currVehicle);
    ShowNewModel();
}

void PauseMenu::ReturnToSelectedTruck()
{
    const int driven = Level::GetVehicle();
    if (!IsTruckId(driven)) {
        Log::Warning("the stored truck ", driven, " is not a truck of the fleet; the garage keeps the model it shows");
        return;
    }
    DestroyGarageModel();
    Resources::ReleaseUnused();
    currVehicle = driven;
    SpawnGarageModel(currVehicle);
    ShowNewModel();
}

void PauseMenu::DestroyGarageModel()
{
    if (!main || !main->showroom_vehicle) return;
    // At once, not at the end of the frame: the release that follows must find the template unused.
    DestroyNow(&main->showroom_vehicle->Owner());
    main->showroom_vehicle = nullptr;
}

void PauseMenu::SpawnGarageModel(int truck)
{
    if (!main) return;
    const std::string path = "Trucks_Garage/truck" + std::to_string(truck);
    const auto* original = Resources::Load<SceneObject>(path);
    if (!original) {
        Log::Error("no garage template '", path, "'");
        return;
    }
    const SceneObject* spot = main->SpawnGarage.Get();
    SceneObject* model = spot ? Instantiate(*original, spot->transform().Position(), spot->transform().Rotation())
                              : Instantiate(*original);
    // Whatever scene is active, the model belongs with the garage.
    Scenes::MoveObjectToScene(*model, "Showroom");
    model->name = "truck" + std::to_string(truck) + " (Showroom)";
    main->showroom_vehicle = model->GetComponent<ShowroomVehicle>();
    if (main->showroom_vehicle) main->showroom_vehicle->main = main.Get();
}

void PauseMenu::ShowNewModel()
{
    UpdateDebugName();
    ChangeInfo();
    ApplySavedVehicleTuning();
    ChangeHaloPos();
}

void PauseMenu::ChangeInfo()
{
    SetText(current_money, HudFormat::MoneyText(Level::GetMoney()));
    const int truck = ShownTruck();
    if (const ShowroomVehicle* model = main ? main->showroom_vehicle.Get() : nullptr) {
        SetText(truck_price, HudFormat::MoneyText(model->truck_price));
        SetText(truck_hp, std::to_string(model->truck_hp) + " HP");
        SetText(truck_torque, std::to_string(model->truck_torque) + " NM");
        SetText(truck_weight, std::to_string(model->truck_weight) + " KG");
        SetText(truck_chassis, model->truck_chassis);
        SetText(truck_fueltank, std::to_string(model->truck_fueltank) + " l");
    }
    const std::string odometer = OdometerText(Level::GetTruckDistance(static_cast<float>(truck)));
    SetText(truckDistanceDealerValue, odometer);
    SetText(truckDistanceValue, odometer);
    const bool owned = Owned(truck);
    SetActive(btn_select, owned);
    SetActive(btn_purchase, !owned);
}

void PauseMenu::ChangeHaloPos()
{
    const ShowroomVehicle* model = main ? main->showroom_vehicle.Get() : nullptr;
    if (!model) return;
    MoveHalo(light_halo_fl, model->light_halo_fl);
    MoveHalo(light_halo_fr, model->light_halo_fr);
    MoveHalo(light_halo_rl, model->light_halo_rl);
    MoveHalo(light_halo_rr, model->light_halo_rr);
}

void PauseMenu::UpdateDebugName()
{
    if (main && main->debugNameText) main->debugNameText->text = MainGameplay::DebugTruckName(currVehicle);
}

void PauseMenu::PurchaseTruck()
{
    const ShowroomVehicle* model = main ? main->showroom_vehicle.Get() : nullptr;
    if (!model) {
        Log::Warning("no truck on show to buy");
        return;
    }
    const int truck = model->id;
    // Buying a truck already owned would charge for nothing.
    if (Owned(truck)) {
        ChangeInfo();
        return;
    }
    const int price = model->truck_price;
    if (Level::GetMoney() < price) {
        SetPanel(4);
        return;
    }
    Level::SetMoney(Level::GetMoney() - price);
    Level::SetMonthlyReportCurrentExpenses(Level::GetMonthlyReportCurrentExpenses() + price);
    Level::SetPurchasedVehicle(truck, 1);
    ChangeInfo();
}

void PauseMenu::SelectTruck()
{
    if (!main) return;
    // The select button shows for owned trucks only; the test keys drive any truck.
    Level::SetVehicle(ShownTruck());
    main->ChangeVehicle();
}
