// Fuel, service and sleep points, the speed-camera fine, the police stop, and the weather.
#include "career/MainGameplay.h"

#include "career/FlyPanel.h"
#include "career/Level.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Clock.h"
#include "platform/engine/SceneObject.h"
#include "platform/sky/SkyController.h"
#include "platform/ui/Label.h"
#include "truck/Vehicle.h"
#include "truck/VehicleController.h"

#include <algorithm>
#include <string>

namespace {

// PointFuel, PointService and PointSleep leave these ids in current_point_id while the engine
// still runs, so the later call can tell which point is waiting.
constexpr int FuelPoint = 1, ServicePoint = 2, SleepPoint = 3;
constexpr int SpeedingFine = 500;          // euros, charged whatever the balance
constexpr float SleepFadeSeconds = 2.5f;
// The same id picks the storm sky in ApplySkyWeather and sets isRaining in ChangeWeather, so the
// two agree.
constexpr int RainyWeather = 2;

void Show(const Ref<FlyPanel>& panel)
{
    if (panel) panel->Show(true);
}

void Hide(const Ref<FlyPanel>& panel)
{
    if (panel) panel->Hide(true);
}

void SetText(const Ref<ui::Label>& label, std::string text)
{
    if (label) label->text = std::move(text);
}

void Play(const Ref<AudioSource>& sound)
{
    if (sound) sound->Play();
}

// The money goes, and the month's expenses grow by the same.
void Charge(int euros)
{
    // There is no balance check here: PayForService makes one before it calls, while Radar charges
    // regardless and can leave the balance below zero.
    Level::SetMoney(Level::GetMoney() - euros);
    Level::SetMonthlyReportCurrentExpenses(Level::GetMonthlyReportCurrentExpenses() + euros);
}

} // namespace

// The first call with the engine running only asks for it to stop; the late step calls again
// once it is off.
void MainGameplay::PointFuel()
{
    if (engine_on) {
        current_point_id = FuelPoint;
        Show(Panel_Fuel_0);
        return;
    }
    const float missing = MissingFuel();
    // The cost is taken from the unrounded litres and then cut to whole euros. At a price of 2, a
    // missing 10.9 L would cost 21 € while the label reads 10 L.
    refill_cost = static_cast<int>(missing * FuelPricePerLitre);
    SetText(val_refill_cost, std::to_string(refill_cost) + " €");
    SetText(fuel_needed, std::to_string(static_cast<int>(missing)) + " L");
    HideMainPanels(false);
    Hide(Panel_Fuel_0);
    Show(Panel_Fuel_1);
}

// A tank that holds more than it should (a damaged store, a changed truck table) is missing nothing.
float MainGameplay::MissingFuel() const
{
    // With no truck nothing is missing, so the refill cost comes out as 0.
    if (!vehicle) return 0;
    return std::max(0.0f, vehicle->fuel_tank_capacity - vehicle->current_fuel_left);
}

void MainGameplay::PointService()
{
    if (engine_on) {
        current_point_id = ServicePoint;
        Show(Panel_Service_0);
        return;
    }
    repair_cost = (vehicle ? vehicle->damage : 0) * RepairPricePerPoint;
    SetText(val_repair_cost, std::to_string(repair_cost) + " €");
    HideMainPanels(false);
    Hide(Panel_Service_0);
    Show(Panel_Service_1);
}

void MainGameplay::PointSleep()
{
    if (engine_on) {
        current_point_id = SleepPoint;
        Show(Panel_Sleep_0);
        return;
    }
    HideMainPanels(false);
    Hide(Panel_Sleep_0);
    Show(Panel_Sleep_1);
}

bool MainGameplay::PayForService(int price)
{
    // A balance equal to the price is enough: 300 against 300 passes and leaves 0. On a refusal no
    // money moves and the caller must stop.
    if (Level::GetMoney() < price) {
        HidePoints();
        Show(Panel_GetMoney);
        return false;
    }
    Charge(price);
    // Refill, Repair and Sleep share this one time stamp; the flag each of them sets tells which
    // wait it belongs to.
    last_update_timer = Clock::Time();
    return true;
}

// Charges the refill_cost that PointFuel worked out and showed, so PointFuel has to run first.
void MainGameplay::Refill()
{
    // Checked before any sound: a refusal is silent.
    if (!PayForService(refill_cost)) return;
    Play(fuel_refill_audio);
    refilling = true;
    Hide(Panel_Fuel_1);
    Show(Panel_Fuel_Wait);
    // The tank is full as soon as the money is paid, not when the waiting panel goes.
    if (vehicle) vehicle->current_fuel_left = vehicle->fuel_tank_capacity;
}

void MainGameplay::Repair()
{
    if (!PayForService(repair_cost)) return;
    Play(repair_audio);
    repairing = true;
    Hide(Panel_Service_1);
    Show(Panel_Service_Wait);
    if (vehicle) vehicle->Repair();
}

void MainGameplay::Sleep()
{
    if (transition) {
        transition->SetActive(true);
        if (auto* cover = transition->GetComponent<ui::Widget>()) StartTask(FadeIn(cover, SleepFadeSeconds));
    }
    if (yawning) yawning->Owner().SetActive(false);
    if (sleeping_label) sleeping_label->SetActive(true);
    last_update_timer = Clock::Time();
    sleeping = true;
    // Fatigue resets as sleep begins, so a save made during the fade already stores the rested
    // value.
    fatigue_seconds = init_fatigue;
}

// Changes the sky only; the rain flag and the truck are ChangeWeather's part.
void MainGameplay::ApplySkyWeather(int id)
{
    if (!weather_script) return;
    switch (id) {
    case 1: weather_script->SetWeather(SkyController::CloudsScattered, SkyController::WeatherFog); break;
    case RainyWeather: weather_script->SetWeather(SkyController::CloudsOvercast, SkyController::WeatherStorm); break;
    default: weather_script->SetWeather(SkyController::CloudsFew, SkyController::WeatherClear); break;
    }
}

void MainGameplay::ChangeWeather()
{
    // An id out of range leaves the sky, isRaining and the truck as they were.
    if (weather < 0 || weather >= WeatherIds) return;
    ApplySkyWeather(weather);
    isRaining = weather == RainyWeather;
    // ChangeVehicle passes the same flag to a new truck, so isRaining must be current before this
    // call.
    if (vehicle) vehicle->Raining(isRaining);
}

void MainGameplay::WeatherClear()
{
    weather = 0;
    ChangeWeather();
}

void MainGameplay::WeatherScattered()
{
    weather = 1;
    ChangeWeather();
}

void MainGameplay::WeatherRain()
{
    weather = RainyWeather;
    ChangeWeather();
}

void MainGameplay::Radar()
{
    // A balance of 200 becomes -300, and the month's expenses grow by 500.
    Charge(SpeedingFine);
    Play(coins_sound);
    Show(Panel_Radar);
    // The fine has its own time stamp, so it does not disturb a running refill, repair or sleep.
    last_update_radar = Clock::Time();
    radar_msg_on = true;
}

void MainGameplay::PointPolice()
{
    // Without a controller the truck is not braked, but the check still starts and its panel
    // shows.
    if (vController) {
        vController->brakeValue = 1;
        vController->handbrakeValue = 1;
        vController->gas = 0;
    }
    HideMainPanels(false);
    Show(Panel_Police_0);
    last_update_police = Clock::Time();
    police_checking = true;
}
