// The job board at a company's warehouse: the prompt, the board's rows by level and truck, and
// the nearest warehouse.
#include "career/MainGameplay.h"

#include "career/City.h"
#include "career/Company.h"
#include "career/FlyPanel.h"
#include "career/Job.h"
#include "career/JobsData.h"
#include "career/Level.h"
#include "career/MapNames.h"
#include "career/Point.h"
#include "career/UIJob.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Sprite.h"
#include "platform/vehicle/Drivetrain.h"
#include "truck/GamepadButtons.h"
#include "truck/InputController.h"
#include "truck/VehicleController.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace {

// Trucks with several axles, by truck id: the only ones that may take special jobs.
constexpr int MultiAxleTrucks[] = {1, 4, 7, 10, 13, 16, 19, 22, 25, 27, 30, 32, 33, 35, 36, 37, 39, 40};

// A special row's colours: red when the truck may take it, grey when it may not.
constexpr Color TakeableSpecial = Color::FromBytes(197, 0, 0, 255);
constexpr Color GreyedSpecial = Color::FromBytes(127, 127, 127, 255);

constexpr int WarehousePointId = 4;
constexpr int AnyLevel = std::numeric_limits<int>::min(); // easy jobs are offered at every level

// The slot of the timed, explosive and special rows that the player's level offers.
size_t SlotForLevel(int level)
{
    if (level <= 1) return 0;
    return level == 2 ? 1 : 2;
}

Job* JobAt(const std::vector<Ref<Job>>& set, size_t index) { return index < set.size() ? set[index].Get() : nullptr; }

void ColourSpecialRow(ui::Sprite* background, SceneObject* take, Color colour, bool takeable)
{
    if (background) {
        background->color = colour;
        if (auto* row = background->Owner().GetComponent<UIJob>()) row->ShowAxlesNotice(!takeable);
    }
    if (!take) return;
    if (auto* button = take->GetComponent<ui::Button>()) button->defaultColor = colour;
    if (auto* sprite = take->GetComponent<ui::Sprite>()) sprite->color = colour;
    if (auto* input = take->GetComponent<InputController>()) {
        // A greyed button only tells the player that the job needs another truck.
        input->need_double_axis = !takeable;
        input->take_job = takeable;
    }
}

// Fills one row and shows it, or hides it when its kind of job is not offered at this level.
void ShowJobRow(MainGameplay& gameplay, int row, bool offered, Job* job, Job::JobType type)
{
    const auto index = static_cast<size_t>(row);
    UIJob* ui = row >= 0 && index < gameplay.ui_jobs.size() ? gameplay.ui_jobs[index].Get() : nullptr;
    if (!ui) return;
    // A slot left empty (a hard set with few places far enough) shows no row rather than a stale one.
    const bool shown = offered && job;
    ui->Owner().SetActive(shown);
    if (!shown) return;
    // Measured anew at every opening: the truck may have moved since.
    job->distance = job->destination_transform ? gameplay.GetDistanceToPoint(*job->destination_transform) : 0;
    ui->SetValues(*job, Company::GetCargoName(job->job_cargo),
                  MapNames::GetShortMapName(std::to_string(job->dest_city_id)),
                  ui::NumberFormat::N0(static_cast<double>(job->distance)), std::to_string(job->reward),
                  job->job_cargo, type);
}

// The company of the current city whose warehouse the truck stands at; none off the city maps.
const Company* WarehouseCompany(const MainGameplay& gameplay)
{
    const std::string mapId = Level::GetMap();
    if (!MapNames::IsNumericMap(mapId)) return nullptr;
    size_t cityIndex = 0;
    std::from_chars(mapId.data(), mapId.data() + mapId.size(), cityIndex);
    const City* city = cityIndex < gameplay.cities.size() ? gameplay.cities[cityIndex].Get() : nullptr;
    const int id = gameplay.current_company_id;
    if (!city || id < 0 || static_cast<size_t>(id) >= city->companies.size()) return nullptr;
    return city->companies[static_cast<size_t>(id)].Get();
}

// Rows [first, last) show the set's jobs in order, from the given level up.
void ShowRegularRows(MainGameplay& gameplay, const std::array<int, 2>& rows, const std::vector<Ref<Job>>& set,
                     int fromLevel)
{
    for (int row = rows[0]; row < rows[1]; ++row) {
        ShowJobRow(gameplay, row, Level::GetLevel() >= fromLevel, JobAt(set, static_cast<size_t>(row - rows[0])),
                   Job::JobType::Regular);
    }
}

// One row per slot; only the slot of the player's level is shown.
void ShowSlotRows(MainGameplay& gameplay, const std::array<int, 3>& rows, const std::vector<Ref<Job>>& set,
                  Job::JobType type)
{
    const size_t offered = SlotForLevel(Level::GetLevel());
    for (size_t slot = 0; slot < rows.size(); ++slot) ShowJobRow(gameplay, rows[slot], slot == offered, JobAt(set, slot), type);
}

void ColourSpecialRowForTruck(MainGameplay& gameplay)
{
    const size_t slot = SlotForLevel(Level::GetLevel());
    const Ref<ui::Sprite> backgrounds[] = {gameplay.specialJob1Background, gameplay.specialJob2Background,
                                           gameplay.specialJob3Background};
    const Ref<SceneObject> takes[] = {gameplay.specialJob1Take, gameplay.specialJob2Take, gameplay.specialJob3Take};
    const bool takeable = gameplay.isMultipleAxes();
    ColourSpecialRow(backgrounds[slot].Get(), takes[slot].Get(), takeable ? TakeableSpecial : GreyedSpecial, takeable);
}

void FillJobBoard(MainGameplay& gameplay, const Company& company)
{
    ShowRegularRows(gameplay, gameplay.easyJobs, company.easy_jobs, AnyLevel);
    ShowRegularRows(gameplay, gameplay.mediumJobs, company.medium_jobs, 2);
    ShowRegularRows(gameplay, gameplay.hardJobs, company.hard_jobs, 3);
    ShowSlotRows(gameplay, gameplay.specialJobs, company.special_jobs, Job::JobType::Special);
    ColourSpecialRowForTruck(gameplay);
    ShowSlotRows(gameplay, gameplay.timedJobs, company.timed_jobs, Job::JobType::Timed);
    ShowSlotRows(gameplay, gameplay.explosiveJobs, company.exploding_jobs, Job::JobType::Explosive);
}

} // namespace

void MainGameplay::PointWarehouse(int stage, int companyId)
{
    current_point_id = WarehousePointId;
    if (stage == 0) {
        if (Panel_Warehouse_0) Panel_Warehouse_0->Show(true);
        if (gamepadButtons) gamepadButtons->SetActiveBtn(0);
        current_company_id = companyId;
        return;
    }

    // Looked up before the truck is stopped: a board that cannot open must not leave it held.
    const Company* company = WarehouseCompany(*this);
    if (!company) {
        Log::Warning("job board: map '", Level::GetMap(), "' has no company ", current_company_id,
                     "; the board stays closed");
        return;
    }

    if (vController) {
        vController->handbrakeValue = 1;
        vController->brakeValue = 1;
        vController->gas = 0;
        if (Drivetrain* drivetrain = vController->FindDrivetrain()) drivetrain->startEngine = false;
    }
    HideMainPanels(false);
    if (Panel_Warehouse_0) Panel_Warehouse_0->Hide(true);
    jobspanel_on = true;

    FillJobBoard(*this, *company);
    if (Panel_Warehouse_1) Panel_Warehouse_1->Show(true);
}

bool MainGameplay::isMultipleAxes() const
{
    return std::ranges::find(MultiAxleTrucks, Level::GetVehicle()) != std::end(MultiAxleTrucks);
}

SceneObject* MainGameplay::ClosestGO(Vector3 position, const std::string& tag) const
{
    SceneObject* closest = nullptr;
    float closestDistance = std::numeric_limits<float>::infinity();
    for (SceneObject* candidate : SceneObject::FindAllWithTag(tag)) {
        const float distance = Vector3::Distance(position, candidate->transform().Position());
        if (distance < closestDistance) {
            closest = candidate;
            closestDistance = distance;
        }
    }
    return closest;
}

void MainGameplay::Warehouse()
{
    if (!tempVehicle) return;
    SceneObject* nearest = ClosestGO(tempVehicle->transform().Position(), "point_warehouse");
    const Point* point = nearest ? nearest->GetComponent<Point>() : nullptr;
    if (!point || !point->company) return; // off the city maps there is no warehouse to offer
    PointWarehouse(0, point->company->id);
}

void MainGameplay::PopulateJobsUI()
{
    if (!jobs || !ui_job) return;
    const std::vector<UIJobItem>& items = jobs->ui_jobs;
    ui_jobs.assign(items.size(), nullptr);
    for (size_t i = 0; i < items.size(); ++i) {
        SceneObject* row = Instantiate(*ui_job);
        if (!row) continue;
        row->name = "ui_job" + std::to_string(i);
        ui_jobs[i] = row->GetComponent<UIJob>();
        if (container_jobs) row->transform().SetParent(&container_jobs->transform(), false);
        row->transform().SetLocalScale(Vector3::one);
        row->SetActive(true);
    }
}
