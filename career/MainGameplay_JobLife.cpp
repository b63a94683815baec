// A job from the moment it is taken until it is delivered, failed, retried or cancelled, and the
// career's books.
#include "career/MainGameplay.h"

#include "career/City.h"
#include "career/Company.h"
#include "career/FlyPanel.h"
#include "career/Job.h"
#include "career/JobDestination.h"
#include "career/Level.h"
#include "career/MapNames.h"
#include "career/Minimap.h"
#include "career/Point.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localisation.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/ProgressBar.h"
#include "truck/Trailer.h"
#include "truck/SoundController.h"
#include "truck/Vehicle.h"
#include "truck/VehicleController.h"

#include <algorithm>
#include <string>

namespace {

constexpr const char* NoJobLine = "---";
constexpr const char* Euro = " €";
constexpr const char* XP = " XP";
// The waiting trailer stands this far above its spawn point and settles onto its legs.
constexpr float TrailerSpawnLift = 0.5f;
// Seconds a parked trailer stays at the destination after the delivery.
constexpr float ParkedTrailerSeconds = 4;
// Explosive cargo health is kept on the health bar's scale: 100 is a whole cargo.
constexpr float WholeCargoHealthOnBar = 100;
// The monthly report shows once more deliveries than a draw from 4, 5 or 6 have been made.
constexpr int MonthlyReportDrawMin = 4;
constexpr int MonthlyReportDrawEnd = 7;

void SetText(const Ref<ui::Label>& label, const std::string& text)
{
    if (label) label->text = text;
}

void SetTint(const Ref<ui::Label>& label, Color color)
{
    if (label) label->SetTint(color);
}

void SetActive(const Ref<SceneObject>& object, bool active)
{
    if (object) object->SetActive(active);
}

void ShowPanel(const Ref<FlyPanel>& panel, bool animated)
{
    if (panel) panel->Show(animated);
}

void HidePanel(const Ref<FlyPanel>& panel, bool animated)
{
    if (panel) panel->Hide(animated);
}

// Destroys a placed marker; the field forgets it at once, so nothing uses it on its way out.
void DestroyPlaced(Ref<SceneObject>& placed)
{
    if (placed) Destroy(placed);
    placed = nullptr;
}

SceneObject* Place(const Ref<SceneObject>& marker, Vector3 position, Quaternion rotation)
{
    if (!marker) return nullptr;
    return Instantiate(*marker, position, rotation);
}

// "#,###" with the euro sign; zero reads " €".
std::string MoneyText(int euros) { return ui::NumberFormat::Grouped(euros) + Euro; }

// The monthly figures show a zero as "0 €" where the plain format would leave the digits out.
std::string MonthlyFigureText(int euros) { return euros == 0 ? std::string("0") + Euro : MoneyText(euros); }

Color ProfitColor(int profit) { return profit < 0 ? Color::red : (profit > 0 ? Color::green : Color::black); }

std::string LevelText(int level) { return ui::Localisation::Current().Get("Level") + " " + std::to_string(level); }

// The stored full health of explosive cargo, on the bar's scale even where an older save wrote
// the trailer's own maximum.
float WholeCargoHealth() { return std::clamp(Level::GetTrailerCargoHealth(), 0.0f, WholeCargoHealthOnBar); }

// Velocity gone, body frozen, brakes on: the truck stands until the player closes the panel.
void StopTruckDead(MainGameplay& game)
{
    if (game.tempVehicle) {
        if (auto* body = game.tempVehicle->GetComponent<RigidBody>()) {
            body->SetVelocity({});
            body->isKinematic = true;
        }
    }
    if (game.vController) {
        game.vController->brakeValue = 1;
        game.vController->handbrakeValue = 1;
        game.vController->gas = 0;
    }
}

// Every warehouse of the city offers jobs again.
void ReshowWarehousePoints(MainGameplay& game)
{
    for (const Ref<SceneObject>& object : game.points_warehouse) {
        if (!object) continue;
        object->SetActive(true);
        if (auto* point = object->GetComponent<Point>()) point->Unhide();
    }
}

void Uncouple(Vehicle* truck)
{
    if (truck) truck->DetachTrailer();
}

void HidePickupMark(Minimap* minimap)
{
    if (minimap) minimap->DisableTrailerPickupPos();
}

void SilenceTrailer(SceneObject& trailer)
{
    if (auto* sounds = trailer.GetComponent<SoundController>()) sounds->playsounds = false;
}

} // namespace

MainGameplay::DeliveryXP MainGameplay::ExperienceFor(float distance, bool noDamage, bool autoPark)
{
    DeliveryXP xp;
    xp.base = distance <= 1000 ? 1000 : (distance <= 1500 ? 1250 : 1500);
    xp.noDamage = noDamage ? 300 : 0;
    xp.parking = autoPark ? 0 : 150;
    return xp;
}

void MainGameplay::LevelUpOnce()
{
    const int level = Level::GetLevel();
    // Wide enough that a high level cannot overflow the product.
    if (static_cast<long long>(level) * XPPerLevel < Level::GetTotalXP()) Level::SetLevel(level + 1);
}

void MainGameplay::TakeJob(Job& job)
{
    Company* company = job.company.Get();
    if (!company || !company->trailer_spawn) {
        Log::Error("a job without an offering company's trailer place cannot be taken");
        return;
    }
    // A new job starts clean: a failed job's kept timer must not carry over into it.
    retry_job = false;
    current_job = &job;
    if (spawned_trailer) Destroy(spawned_trailer);
    spawned_trailer = nullptr;
    DestroyPlaced(current_point_load);

    const Transform& spawn = company->trailer_spawn->transform();
    const std::string resource = "Trailers/trailer" + std::to_string(job.job_cargo);
    if (const SceneObject* original = Resources::Load<SceneObject>(resource)) {
        spawned_trailer = Instantiate(*original, spawn.Position() + Vector3{0, TrailerSpawnLift, 0}, spawn.Rotation());
    } else {
        Log::Error("no trailer template '", resource, "'");
    }
    if (spawned_trailer) {
        // It waits frozen for the truck.
        if (auto* body = spawned_trailer->GetComponent<RigidBody>()) body->isKinematic = true;
        SilenceTrailer(*spawned_trailer);
        const Transform& placed = spawned_trailer->transform();
        current_point_load = Place(point_load, placed.Position(), placed.Rotation());
    }
    if (vehicle) vehicle->flag_no_damage = true;

    HidePanel(Panel_Warehouse_1, true);
    jobspanel_on = false;
    HideMainPanels(true);
    const Vector3 pickup = spawn.Position();
    if (minimap) minimap->SetTrailerPickupPos(pickup.x, pickup.y, pickup.z);
    if (Level::GetTutorial() <= 1) ShowPanel(Panel_Tutorial_1, true);

    if (vController) {
        vController->brakeValue = 0;
        vController->handbrakeValue = 0;
        vController->gas = 0;
    }
    Level::SetJobCargoDamage(WholeCargoHealth());
    // Not coupled yet: the truck's lamps and hitch go by it from now on.
    if (vehicle) vehicle->trailer = spawned_trailer;
    SetActive(btn_cancel_job, true);
}

void MainGameplay::UpdateDashbaord()
{
    if (!current_job) return;
    const Job& job = *current_job;
    SetText(val_destination, MapNames::GetShortMapName(std::to_string(job.dest_city_id)));
    SetText(val_job, Company::GetCargoName(job.job_cargo));
    SetText(val_reward, std::to_string(job.reward) + Euro);
    DestroyPlaced(current_point_load);

    const Company* company = JobDestination(cities, job);
    if (!company || !company->unload_point) {
        Log::Warning("the job's destination, company ", job.dest_company_id, " of city ", job.dest_city_id,
                     ", is not on this map; no unload zone");
    } else {
        const Transform& unload = company->unload_point->transform();
        DestroyPlaced(current_point_unload);
        current_point_unload = Place(point_unload, unload.Position(), unload.Rotation());
        if (minimap && company->minimap_unload) {
            minimap->NewDestination(company->minimap_unload->transform().Position(), unload.Position(), false);
        }
    }
    SetActive(btn_cancel_job, true);
}

void MainGameplay::JobComplete(bool autoPark)
{
    if (!current_job) {
        Log::Warning("a delivery without a running job is ignored");
        return;
    }
    const Job& job = *current_job;
    const int reward = job.reward;
    const float distance = job.distance;

    interstitial_last_update = Clock::Time();
    DestroyPlaced(current_point_unload);
    Uncouple(vehicle.Get());
    Level::SetMoney(Level::GetMoney() + reward);

    const DeliveryXP xp = ExperienceFor(distance, vehicle && vehicle->flag_no_damage, autoPark);
    if (!autoPark) ManualPark();
    Level::SetTotalXP(Level::GetTotalXP() + xp.Total());
    SetText(val_destination, NoJobLine);
    SetText(val_job, NoJobLine);
    SetText(val_reward, NoJobLine);
    HidePanel(Panel_AutoPark, false);
    Level::SetTotalJobsDone(Level::GetTotalJobsDone() + 1);
    // One level per delivery; the drive's periodic test works off a larger surplus later.
    LevelUpOnce();

    const int totalXP = Level::GetTotalXP();
    const int level = Level::GetLevel();
    SetText(jobdone_distance, ui::NumberFormat::N0(static_cast<double>(distance)) + " KM");
    SetText(jobdone_reward, MoneyText(reward));
    SetText(jobdone_basexp, std::to_string(xp.base) + XP);
    SetText(jobdone_nodamage, std::to_string(xp.noDamage) + XP);
    SetText(jobdone_parking, std::to_string(xp.parking) + XP);
    SetText(jobdone_totalxp, ui::NumberFormat::Grouped(xp.Total()) + XP);
    SetText(jobdone_totalxp_all, ui::NumberFormat::Grouped(totalXP) + XP);
    SetText(jobdone_current_level, LevelText(level));
    SetText(jobdone_next_level, LevelText(level + 1));
    if (jobdone_level_slider) {
        jobdone_level_slider->value = static_cast<float>(totalXP - (level * XPPerLevel - XPPerLevel)) / XPPerLevel;
    }
    Level::SetMonthlyReportCurrentReward(Level::GetMonthlyReportCurrentReward() + reward);

    if (minimap) minimap->DestroyLine();
    HidePickupMark(minimap.Get());
    isTimerRunning = false;
    SetActive(timer, false);
    explosive_cargo = false;
    SetActive(damage_panel, false);
    Level::SetJobCargoDamage(WholeCargoHealth());

    current_job = nullptr;
    failed_job = nullptr;
    retry_job = false;
    Level::SetMonthlyReport(Level::GetMonthlyReport() + 1);

    HideMainPanels(false);
    ShowPanel(Panel_JobDone, true);
    if (jobdone_sound) jobdone_sound->Play();
    SetActive(btn_cancel_job, false);
    // Held until the player closes the job-done panel.
    StopTruckDead(*this);
    ReshowWarehousePoints(*this);

    SaveGame();
    DoAchievements();
    Level::showads = 1;
}

void MainGameplay::ManualPark()
{
    if (spawned_trailer) Destroy(spawned_trailer, ParkedTrailerSeconds);
    if (minimap) minimap->DestroyLine();
}

void MainGameplay::AutoPark()
{
    if (!current_job) return;
    // A press that was already on its way when the cargo blew up: that job can only fail.
    if (const Trailer* trailer = vehicle ? vehicle->TrailerScript() : nullptr; trailer && !trailer->Deliverable()) return;
    JobComplete(true);
    if (spawned_trailer) Destroy(spawned_trailer);
    spawned_trailer = nullptr;
    if (minimap) minimap->DestroyLine();
}

void MainGameplay::JobFailed()
{
    if (!current_job) {
        Log::Warning("Missing current_job!");
        return;
    }
    if (current_job->job_type == Job::JobType::Timed) {
        // The stopped timer stays on screen until a retry restarts it or a delivery hides it.
        isTimerRunning = false;
        SetTint(timer_label, orange);
        ShowPanel(Panel_TimedJobFail, true);
    } else if (current_job->job_type == Job::JobType::Explosive) {
        explosive_cargo = false;
        ShowPanel(Panel_ExplosiveJobFail, true);
    }
    retry_job = true;
    failed_job = current_job;
    CancelJob(false);
    current_job = nullptr;
}

void MainGameplay::CancelJob(bool remove_money)
{
    const bool jobRunning = static_cast<bool>(current_job);
    DestroyPlaced(current_point_unload);
    // The uncoupled trailer stays where it is until the next job replaces it.
    Uncouple(vehicle.Get());
    // Nothing to cancel, nothing to pay for.
    if (remove_money && jobRunning) {
        Level::SetMoney(Level::GetMoney() - CancelFine);
        Level::SetMonthlyReportCurrentExpenses(Level::GetMonthlyReportCurrentExpenses() + CancelFine);
    }
    if (minimap) minimap->DestroyLine();
    HidePickupMark(minimap.Get());
    DestroyPlaced(current_point_load);
    current_job = nullptr;

    if (!retry_job) {
        failed_job = nullptr;
        isTimerRunning = false;
        SetActive(timer, false);
        SetTint(timer_label, orange);
        SetActive(damage_panel, false);
        explosive_cargo = false;
        Level::SetJobCargoDamage(WholeCargoHealth());
    }
    SetActive(btn_cancel_job, false);
    ReshowWarehousePoints(*this);
    SetText(val_destination, NoJobLine);
    SetText(val_job, NoJobLine);
    SetText(val_reward, NoJobLine);
    SaveGame();
}

void MainGameplay::RetryJob()
{
    if (current_job) {
        // Another job was taken since the failure: the offer has lapsed, and the running job stays.
        HidePanel(Panel_TimedJobFail, true);
        HidePanel(Panel_ExplosiveJobFail, true);
        return;
    }
    Job* job = failed_job.Get();
    if (!job || !job->company) {
        // A job restored from the saved drive has no offering company to fetch the trailer from
        // again: close the offer and end the job as a cancel without the fine.
        HidePanel(Panel_TimedJobFail, true);
        HidePanel(Panel_ExplosiveJobFail, true);
        retry_job = false;
        CancelJob(false);
        return;
    }
    current_job = job;
    Level::SetJobCargoDamage(WholeCargoHealth());
    if (job->job_type == Job::JobType::Timed) HidePanel(Panel_TimedJobFail, true);
    if (job->job_type == Job::JobType::Explosive) HidePanel(Panel_ExplosiveJobFail, true);
    // Taken afresh, with retry_job clear again: a cancel of the retried job must clear its timer
    // and cargo health like any other, or they would run on into the next job.
    TakeJob(*job);
    ++retries;
}

void MainGameplay::MonthlyReport()
{
    const int draw = Random::Range(MonthlyReportDrawMin, MonthlyReportDrawEnd);
    if (Level::GetMonthlyReport() <= draw) return;

    ShowPanel(Panel_MonthlyReport, true);
    HideMainPanels(false);
    StopTruckDead(*this);

    const int income = Level::GetMonthlyReportCurrentReward();
    const int expenses = Level::GetMonthlyReportCurrentExpenses();
    const int previousIncome = Level::GetMonthlyReportPreviousReward();
    const int previousExpenses = Level::GetMonthlyReportPreviousExpenses();
    const int profit = income - expenses;
    const int previousProfit = previousIncome - previousExpenses;
    const int summary = profit - previousProfit;
    Level::SetMonthlyReportCurrentProfit(profit);
    Level::SetMonthlyReportPreviousProfit(previousProfit);
    Level::SetMonthlyReportSummary(summary);

    SetText(val_currentmonth_income, MonthlyFigureText(income));
    SetText(val_currentmonth_expenses, MonthlyFigureText(expenses));
    SetText(val_currentmonth_profit, MonthlyFigureText(profit));
    SetText(val_prevmonth_income, MonthlyFigureText(previousIncome));
    SetText(val_prevmonth_expenses, MonthlyFigureText(previousExpenses));
    SetText(val_prevmonth_profit, MonthlyFigureText(previousProfit));

    if (summary != 0 && previousProfit != 0) {
        SetText(val_summary, MoneyText(summary));
    } else {
        if (summary == 0) SetText(val_summary, "PROFIT IS THE SAME AS LAST MONTH");
        if (previousProfit == 0) SetText(val_summary, "CAN'T SHOW PROFIT YET");
        SetTint(val_summary, white);
    }
    if (income < previousIncome) SetTint(val_summary, red);
    if (income > previousIncome) SetTint(val_summary, green);
    SetTint(val_currentmonth_profit, ProfitColor(profit));
    SetTint(val_prevmonth_profit, ProfitColor(previousProfit));
}

void MainGameplay::ResetMonthlyReport()
{
    Level::SetMonthlyReport(0);
    Level::SetMonthlyReportPreviousExpenses(Level::GetMonthlyReportCurrentExpenses());
    Level::SetMonthlyReportPreviousProfit(Level::GetMonthlyReportCurrentProfit());
    Level::SetMonthlyReportPreviousReward(Level::GetMonthlyReportCurrentReward());
    Level::SetMonthlyReportCurrentExpenses(0);
    Level::SetMonthlyReportCurrentProfit(0);
    Level::SetMonthlyReportCurrentReward(0);
}
