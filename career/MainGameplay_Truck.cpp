// The truck of a drive: spawned for the current mode, with the saved drive or the room's job.
#include "career/MainGameplay.h"

#include "career/City.h"
#include "career/Company.h"
#include "career/Job.h"
#include "career/Level.h"
#include "career/Minimap.h"
#include "menus/PauseMenu.h"
#include "menus/ShowroomVehicle.h"
#include "multiplayer/Gameplay_GPGS.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/Resources.h"
#include "platform/ui/WorldLabel.h"
#include "truck/CameraController.h"
#include "truck/SoundController.h"
#include "truck/Vehicle.h"
#include "truck/VehicleController.h"

namespace {

// Inclusive: ids 0 to 20 pass the checks in both job builders, and the id goes straight into a
// template name, so 20 loads "Trailers/trailer20". Raising it needs a matching trailer template.
constexpr int HighestCargoId = 20;

// A missing template is logged and gives null instead of stopping the drive, so callers must check
// the result before they use it.
SceneObject* Spawn(const std::string& resourcePath, Vector3 position, Quaternion rotation)
{
    const SceneObject* original = Resources::Load<SceneObject>(resourcePath);
    if (!original) {
        Log::Error("no template '", resourcePath, "'");
        return nullptr;
    }
    return Instantiate(*original, position, rotation);
}

// A company of the maps' cities, or none.
Company* FindCompany(const std::vector<Ref<City>>& cities, int cityId, int companyId)
{
    // The sign is tested before the cast, since a negative id turned into size_t would become a
    // huge index. An empty entry in the city list counts as no city.
    if (cityId < 0 || cityId >= static_cast<int>(cities.size()) || !cities[static_cast<size_t>(cityId)]) return nullptr;
    const std::vector<Ref<Company>>& companies = cities[static_cast<size_t>(cityId)]->companies;
    if (companyId < 0 || companyId >= static_cast<int>(companies.size())) return nullptr;
    return companies[static_cast<size_t>(companyId)].Get();
}

} // namespace

// Online play is tested first, so a stored drive is not restored in a room even when one is saved.
// A restored drive takes its position from the store; the other paths start at spawnPos, or at the
// origin without one.
void MainGameplay::SpawnTruck(int truckId)
{
    const Vector3 startPosition = spawnPos ? spawnPos->transform().Position() : Vector3{};
    const Quaternion startRotation = spawnPos ? spawnPos->transform().Rotation() : Quaternion{};
    if (Level::multiplayer != 0) {
        PlaceTruck(truckId, startPosition, startRotation);
        // Runs after PlaceTruck because it reads the position of the truck just placed.
        MoveMinimapMarker();
        if (Level::multiplayer == 1) BuildRoomJob();
        if (multiplayer_gpgs) multiplayer_gpgs->SetupPlayers(SceneObject::Find("MP_Players"));
    } else if (Level::GetSavedOnce() == 1) {
        RestoreSavedDrive(truckId);
    } else {
        PlaceTruck(truckId, startPosition, startRotation);
    }
}

// Records the new truck in the fields that the marker, trailer and link steps read later, so it
// must come before them. When the template is missing, tempVehicle becomes null and the function
// returns before the id and the distance counter change.
SceneObject* MainGameplay::PlaceTruck(int truckId, Vector3 position, Quaternion rotation)
{
    SceneObject* truck = Spawn("Trucks/truck" + std::to_string(truckId), position, rotation);
    tempVehicle = truck;
    if (!truck) return nullptr;
    truck->name = "Truck" + std::to_string(truckId);
    vehicle = truck->GetComponent<Vehicle>();
    driven_truck_id = truckId;
    counted_distance_km = 0; // a new truck object's odometer starts from its spawn
    return truck;
}

// Moves the marker in the ground plane and keeps its own height: with the marker at height 50 and
// the truck at (12, 3, -8), it goes to (12, 50, -8).
void MainGameplay::MoveMinimapMarker()
{
    if (!minimap || !minimap->gps_truck || !tempVehicle) return;
    Transform& marker = minimap->gps_truck->transform();
    const Vector3 truck = tempVehicle->transform().Position();
    marker.SetPosition({truck.x, marker.Position().y, truck.z});
}

// Needs the truck in place, since the trailer is set at its hitch. A job that fails a check
// returns before anything is created, so the drive goes on with no trailer.
void MainGameplay::BuildRoomJob()
{
    Log::Info("room job: cargo ", Level::cargo_id, " from ", Level::from_city, " to ", Level::dest_city, ", reward ", Level::reward);
    // The room's job comes from another player: check it before it indexes the cities or names a template.
    const int cityId = Level::dest_city;
    // The range test comes first in the condition, so the index is evaluated only for a valid id.
    // The room names a city but no company, so its first company is the destination.
    City* city = cityId >= 0 && cityId < static_cast<int>(cities.size()) ? cities[static_cast<size_t>(cityId)].Get() : nullptr;
    Company* company = city && !city->companies.empty() ? city->companies.front().Get() : nullptr;
    if (!company || !company->unload_point) {
        Log::Warning("the room's job goes to city ", cityId, ", which has no company here; driving without a job");
        return;
    }
    if (Level::cargo_id < 0 || Level::cargo_id > HighestCargoId) {
        Log::Warning("the room's job carries cargo ", Level::cargo_id, ", which is no trailer; driving without a job");
        return;
    }
    // A plain record: on an object of its own that belongs to no scene, so it runs no hooks.
    roomJob_ = SceneObject::CreateDetached("Job");
    Job& job = roomJob_->AddComponent<Job>();
    job.job_cargo = Level::cargo_id;
    job.dest_city_id = cityId;
    // Index 0 is the company taken with front() above, so the recorded destination and the
    // measured unload point belong together.
    job.dest_company_id = 0;
    job.distance = GetDistanceToPoint(*company->unload_point);
    job.reward = Level::reward;
    current_job = &job;
    // The trailer takes the truck's heading so that both stand in line; without a truck it faces
    // yaw 0.
    const float truckYaw = tempVehicle ? tempVehicle->transform().EulerAngles().y : 0.0f;
    spawned_trailer = SpawnTrailerAtHitch(job.job_cargo, truckYaw);
}

// The truck comes first because RestoreSavedJob places the trailer at its hitch. The truck's state
// and the driver's fatigue are restored even when the saved job is turned down.
void MainGameplay::RestoreSavedDrive(int truckId)
{
    PlaceTruck(truckId, Level::GetVehiclePos(), Quaternion::FromEuler(Level::GetVehicleRot()));
    MoveMinimapMarker();
    if (Level::GetTrailer() == 1) RestoreSavedJob();
    RestoreTruckState(truckId);
    fatigue_seconds = Level::GetFatigue();
}

void MainGameplay::RestoreSavedJob()
{
    // The store is a file on the player's device: a job it names must exist before it is built.
    const int cargo = Level::GetJobCargo();
    if (cargo < 0 || cargo > HighestCargoId) {
        Log::Warning("the saved job carries cargo ", cargo, ", which is no trailer; driving on without it");
        return;
    }
    // Both indices are tested, the company within its city: with three companies in a city,
    // company 2 passes and company 3 drops the job.
    if (!FindCompany(cities, Level::GetJobDestCity(), Level::GetJobDestCompany())) {
        Log::Warning("the saved job goes to company ", Level::GetJobDestCompany(), " of city ", Level::GetJobDestCity(),
                     ", which is on no map; driving on without it");
        return;
    }
    // Made only once both checks have passed, so a rejected job leaves no Job object behind and
    // current_job unchanged.
    SceneObject& object = SceneObject::Create("Job");
    Job& job = object.AddComponent<Job>();
    job.job_cargo = Level::GetJobCargo();
    job.dest_city_id = Level::GetJobDestCity();
    job.dest_company_id = Level::GetJobDestCompany();
    job.distance = Level::GetJobDistance();
    job.reward = Level::GetJobReward();
    // The stored number is cast without a range check; a value that is neither Timed nor Explosive
    // starts neither the timer nor the cargo damage below.
    job.job_type = static_cast<Job::JobType>(Level::GetJobType());
    current_job = &job;
    if (job.job_type == Job::JobType::Timed && IsTimedCargo()) {
        // Raised just around InitJobTimer, so the flag is true during that call and down again
        // before the trailer spawns.
        restoringSavedJob_ = true;
        InitJobTimer();
        restoringSavedJob_ = false;
    }
    if (job.job_type == Job::JobType::Explosive && IsExplosiveCargo()) InitCargoDamage();
    // Uses the trailer's own saved heading, not the truck's, since the two can differ when a drive
    // is saved in a bend.
    spawned_trailer = SpawnTrailerAtHitch(job.job_cargo, Level::GetTrailerRot().y);
}

// Places the trailer at the hitch, else at the truck's position, else at the origin. Only the yaw
// is applied, so it spawns upright: cargo 7 with yaw 90 gives "Trailers/trailer7" turned a quarter
// about the vertical axis.
SceneObject* MainGameplay::SpawnTrailerAtHitch(int cargo, float yaw)
{
    const Vector3 hitch = vehicle && vehicle->trailer_attach ? vehicle->trailer_attach->transform().Position()
                                                             : (tempVehicle ? tempVehicle->transform().Position() : Vector3{});
    SceneObject* trailer = Spawn("Trailers/trailer" + std::to_string(cargo), hitch, Quaternion::FromEuler(0, yaw, 0));
    // The truck's lamps and hitch go by the job's trailer from its spawn on.
    if (vehicle) vehicle->trailer = trailer;
    return trailer;
}

// Reads tempVehicle and vehicle, so it belongs after SpawnTruck. Each link is guarded on its own:
// a truck without a sound controller, say, still gets its camera and plate.
void MainGameplay::LinkTruck()
{
    vController = tempVehicle ? tempVehicle->GetComponent<VehicleController>() : nullptr;
    soundController = tempVehicle ? tempVehicle->GetComponent<SoundController>() : nullptr;
    LoadSteeringWheelTexture();
    if (vController) {
        // With the handbrake on and no gas, the truck is held when the forward gear goes in below.
        vController->handbrakeValue = 1;
        vController->gas = 0;
    }
    if (vehicle) vehicle->main = this;
    if (main_camera) {
        main_camera->main = this;
        // Must be set before UpdateTargets, which takes up the anchors; without a vehicle the old
        // ones are cleared.
        main_camera->veh_cameras = vehicle ? vehicle->veh_cameras : nullptr;
        // The camera started before the truck was there: its anchors and stored mode apply now.
        main_camera->UpdateTargets();
        main_camera->GetCamera();
    }
    if (vController) vController->GearForward();
    LinkNumberPlate();
}

void MainGameplay::LinkNumberPlate()
{
    // The debug name is written on the plate, not on the screen.
    auto* plate = dynamic_cast<ui::WorldLabel*>(debugNameText.Get());
    // The cast gives null for an unset reference and for any other kind of text, and then there is
    // no plate to link.
    if (!plate) return;
    const Transform* plateObject = tempVehicle ? tempVehicle->transform().Find("Body/NumberPlate") : nullptr;
    plate->target = plateObject ? plateObject->Owner().GetComponent<MeshRenderer>() : nullptr;
}

// Builds a second, separate object from the garage's own templates and leaves tempVehicle and
// vehicle alone, so the driven truck is unaffected.
void MainGameplay::SpawnGarageCopy(int truckId)
{
    const Vector3 position = SpawnGarage ? SpawnGarage->transform().Position() : Vector3{};
    const Quaternion rotation = SpawnGarage ? SpawnGarage->transform().Rotation() : Quaternion{};
    SceneObject* copy = Spawn("Trucks_Garage/truck" + std::to_string(truckId), position, rotation);
    garageCopy_ = copy;
    if (copy) {
        // The suffix keeps the names apart: the driven truck is "Truck5", its copy "Truck5
        // (Showroom)".
        copy->name = "Truck" + std::to_string(truckId) + " (Showroom)";
        showroom_vehicle = copy->GetComponent<ShowroomVehicle>();
    }
    // Set even when the copy's template is missing, so the menu still knows the current truck.
    if (pause_menu) pause_menu->currVehicle = truckId;
    if (showroom_vehicle) showroom_vehicle->main = this;
    // The camera goes off but its object stays, so the garage's 3D buttons still find it by name.
    if (Camera* garageCamera = GarageCam ? GarageCam->GetComponent<Camera>() : nullptr) garageCamera->SetEnabled(false);
}
