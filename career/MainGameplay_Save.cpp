// The saved drive and the truck change.
#include "career/MainGameplay.h"

#include "career/ExplosiveCargo.h"
#include "career/Job.h"
#include "career/Level.h"
#include "multiplayer/Gameplay_GPGS.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SwingTwistJoint.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scenes.h"
#include "platform/sky/SkyController.h"
#include "platform/store/SettingsTransaction.h"
#include "platform/store/StoredSettings.h"
#include "traffic/AI_Traffic.h"
#include "truck/CameraController.h"
#include "truck/Trailer.h"
#include "truck/SoundController.h"
#include "truck/Vehicle.h"
#include "truck/VehicleController.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

constexpr float NoStoredFuel = -1.0f; // the truck keeps the tank its model carries

void StorePose(const Transform& pose, void (*setPosition)(float, float, float), void (*setRotation)(float, float, float))
{
    const Vector3 position = pose.Position();
    const Vector3 angles = pose.EulerAngles();
    setPosition(position.x, position.y, position.z);
    setRotation(angles.x, angles.y, angles.z);
}

void StoreJob(const Job& job)
{
    Level::SetJobCargo(job.job_cargo);
    Level::SetJobDestCity(job.dest_city_id);
    Level::SetJobDestCompany(job.dest_company_id);
    Level::SetJobReward(job.reward);
    Level::SetJobDistance(job.distance);
    Level::SetJobType(static_cast<int>(job.job_type));
}

// Adds driven game kilometres to the career's and the truck's own distance.
void AddDistance(int truckId, float kilometres)
{
    if (kilometres <= 0) return;
    Level::SetTotalDistance(Level::GetTotalDistance() + kilometres);
    Level::SetTruckDistance(truckId, Level::GetTruckDistance(static_cast<float>(truckId)) + kilometres);
}

} // namespace

Trailer* MainGameplay::CoupledTrailer() const
{
    if (!vehicle || !vehicle->trailer) return nullptr;
    Trailer* trailer = vehicle->trailer->GetComponent<Trailer>();
    return trailer && trailer->vehicle.Get() == vehicle.Get() ? trailer : nullptr;
}

void MainGameplay::SaveGame()
{
    // Online play keeps the single-player drive as it was.
    if (Level::multiplayer != 0) return;
    if (!vehicle || !tempVehicle) {
        Log::Warning("no truck to save; the saved drive stays as it was");
        return;
    }
    // One group: a save cut short (the game killed halfway) leaves the previous drive whole.
    SettingsTransaction save(StoredSettings::Current());

    StorePose(tempVehicle->transform(), Level::SetVehiclePos, Level::SetVehicleRot);
    // A trailer still waiting at the company is no part of the saved drive, nor is its job.
    Trailer* trailer = CoupledTrailer();
    Level::SetTrailer(trailer ? 1 : 0);
    if (trailer) StorePose(trailer->Owner().transform(), Level::SetTrailerPos, Level::SetTrailerRot);

    // The statistics take what came since the previous save of this drive, not the whole drive again.
    const float drivenSinceSave = std::max(0.0f, vehicle->distance_in_game_km - counted_distance_km);
    AddDistance(driven_truck_id, drivenSinceSave);
    const auto now = std::chrono::system_clock::now();
    const double elapsed = std::chrono::duration<double>(now - start_game_time).count();
    total_played_seconds = std::max(0.0, elapsed); // a wall clock set back counts nothing
    // Whole seconds only; the fraction stays on the clock for the next save.
    const auto wholeSeconds = std::chrono::seconds(static_cast<long long>(std::floor(total_played_seconds)));
    Level::SetTotalTime(Level::GetTotalTime() + static_cast<int>(wholeSeconds.count()));
    const int retriesSinceSave = std::max(0, retries - counted_retries);
    Level::SetTotalRetries(Level::GetTotalRetries() + retriesSinceSave);

    Level::SetFatigue(fatigue_seconds);
    Level::SetFuel(driven_truck_id, vehicle->current_fuel_left);
    Level::SetVehicleDamage(driven_truck_id, vehicle->damage);

    if (current_job && trailer) {
        StoreJob(*current_job);
        if (explosive_cargo) {
            if (const auto* cargo = trailer->Owner().GetComponent<ExplosiveCargo>())
                Level::SetTrailerCargoHealth(static_cast<float>(cargo->max_health));
            Level::SetJobCargoDamage(cargo_damage);
        }
        Level::SetRemainingJobTimer(static_cast<int>(std::floor(timeLeft)));
    }
    if (sky_script) Level::SetGameTime(sky_script->hour);
    Level::SetWeather(weather);
    Level::SetSavedOnce(1);

    if (!save.Commit()) return; // nothing was stored, so nothing counts as saved
    counted_distance_km += drivenSinceSave;
    counted_retries += retriesSinceSave;
    start_game_time = elapsed < 0 ? now : start_game_time + wholeSeconds;
}

void MainGameplay::OnApplicationQuit()
{
    // Before the drive runs there is no truck on the road to save, and online play saves nothing.
    if (Level::multiplayer != 0 || !go) return;
    Log::Info("the game quits: saving the drive");
    SaveGame();
}

void MainGameplay::RestoreTruckState(int truckId)
{
    if (!vehicle) return;
    const float fuel = Level::GetFuel(truckId);
    if (fuel != NoStoredFuel) vehicle->current_fuel_left = fuel;
    vehicle->damage = Level::GetVehicleDamage(truckId);
}

void MainGameplay::ChangeVehicle()
{
    if (!tempVehicle) {
        Log::Warning("no truck to change");
        return;
    }
    const int newId = Level::GetVehicle();
    if (!Resources::Load<SceneObject>("Trucks/truck" + std::to_string(newId))) {
        Log::Error("no truck ", newId, " to change to; the driven truck stays");
        return;
    }
    const Vector3 position = tempVehicle->transform().Position();
    const Quaternion rotation = tempVehicle->transform().Rotation();
    const int oldId = driven_truck_id;

    // The old truck leaves its fuel, damage and the distance it drove since the last save.
    if (Level::multiplayer == 0 && vehicle) {
        SettingsTransaction leave(StoredSettings::Current());
        Level::SetFuel(oldId, vehicle->current_fuel_left);
        Level::SetVehicleDamage(oldId, vehicle->damage);
        AddDistance(oldId, std::max(0.0f, vehicle->distance_in_game_km - counted_distance_km));
        leave.Commit();
    }

    // A coupled trailer stays where it stands, waiting as at the company; the job goes on and the
    // new truck couples it again at its hitch.
    if (Trailer* trailer = CoupledTrailer()) {
        if (vehicle && vehicle->trailer_joint) {
            Destroy(vehicle->trailer_joint.Get());
            vehicle->trailer_joint = nullptr;
        }
        trailer->vehicle = nullptr;
        if (RigidBody* body = trailer->Owner().GetComponent<RigidBody>()) body->isKinematic = true;
    }
    const Ref<SceneObject> waitingTrailer = vehicle ? vehicle->trailer : Ref<SceneObject>{};

    // Off at once, so the old truck's own steps stop with this frame; removed at its end.
    tempVehicle->SetActive(false);
    Destroy(tempVehicle);
    vehicle = nullptr;
    vController = nullptr;
    soundController = nullptr;

    SceneObject* truck = PlaceTruck(newId, position, rotation);
    if (!truck) return;
    Scenes::MoveObjectToScene(*truck, "Gameplay");
    vController = truck->GetComponent<VehicleController>();
    soundController = truck->GetComponent<SoundController>();
    if (vController) vController->gas = 0;
    if (soundController) soundController->playsounds = true;
    if (vehicle) {
        vehicle->main = this;
        vehicle->trailer = waitingTrailer;
        vehicle->Raining(isRaining);
    }
    if (main_camera) {
        main_camera->main = this;
        main_camera->veh_cameras = vehicle ? vehicle->veh_cameras : nullptr;
    }
    if (vController) vController->GearForward();

    RestoreTruckState(newId);

    if (main_camera) main_camera->UpdateTargets();
    LinkNumberPlate();
    LoadSteeringWheelTexture();
    for (const Ref<AI_Traffic>& traffic : traffic_scripts) {
        if (traffic) traffic->ChangeTarget(truck->transform());
    }

    SaveGame();

    if (Level::multiplayer == 1 && multiplayer_gpgs) {
        multiplayer_gpgs->SendVehicleTuning(
            Level::GetVehicleAntenna(newId), Level::GetVehicleBeacon(newId), Level::GetVehicleBullbar(newId),
            Level::GetVehicleExhaust(newId), Level::GetVehicleGrillLeds(newId), Level::GetVehicleTopBar(newId),
            Level::GetVehicleFramecover(newId), Level::GetVehicleWheelsF(newId), Level::GetVehicleWheelsR(newId),
            Level::GetVehiclePaint(newId), Level::GetVehicleNameplate(newId));
    }
}

void MainGameplay::SetMaxFuel()
{
    if (Level::multiplayer != 0 || !vehicle) return;
    Level::SetFuel(driven_truck_id, vehicle->fuel_tank_capacity);
}
