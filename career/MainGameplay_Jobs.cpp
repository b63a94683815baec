// The running job's timer and cargo health as a drive restores them, and the weather at start.
#include "career/MainGameplay.h"

#include "career/Job.h"
#include "career/Level.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/sky/SkyController.h"

#include <cmath>

namespace {

// A world metre reads as this many game kilometres.
constexpr float GameKilometresPerMetre = 0.0614f;
// Seconds of a timed job per game kilometre.
constexpr float TimedSecondsPerKilometre = 1.5f;

bool IsOneOf(int cargo, std::initializer_list<int> ids)
{
    for (int id : ids) {
        if (cargo == id) return true;
    }
    return false;
}

} // namespace

bool MainGameplay::IsTimedCargo() const
{
    return current_job && IsOneOf(current_job->job_cargo, {15, 16, 17, 18, 19, 20});
}

bool MainGameplay::IsExplosiveCargo() const { return current_job && IsOneOf(current_job->job_cargo, {14, 19}); }

float MainGameplay::GetDistanceToPoint(const SceneObject& point) const
{
    const Vector3 truck = tempVehicle ? tempVehicle->transform().Position() : Vector3{};
    return Vector3::Distance(truck, point.transform().Position()) * GameKilometresPerMetre;
}

void MainGameplay::InitJobTimer()
{
    if (isTimerRunning) return;
    if (current_job) Level::SetJobTimer(static_cast<int>(std::floor(current_job->distance * TimedSecondsPerKilometre)));
    if (timer) timer->SetActive(true);
    timeLeft = static_cast<float>(Level::GetJobTimer());
    if (restoringSavedJob_) {
        // A restored job goes on with the time it had left; a save without one starts afresh.
        if (Level::GetRemainingJobTimer() == 0) Level::SetRemainingJobTimer(Level::GetJobTimer());
        timeLeft = static_cast<float>(Level::GetRemainingJobTimer());
    }
    isTimerRunning = current_job && current_job->job_type == Job::JobType::Timed;
}

void MainGameplay::InitCargoDamage()
{
    if (!current_job || current_job->job_type != Job::JobType::Explosive) return;
    if (!explosive_cargo) {
        if (damage_panel) damage_panel->SetActive(true);
        float health = 100;
        if (Level::GetSavedOnce() != 0) {
            health = Level::GetJobCargoDamage();
        } else {
            Level::SetTrailerCargoHealth(100);
        }
        cargo_damage = health;
        Level::SetJobCargoDamage(health);
    }
    explosive_cargo = true;
}

void MainGameplay::Weather()
{
    int stored = Level::GetWeather();
    if (stored < 0 || stored >= WeatherIds) {
        Log::Warning("stored weather ", stored, " is not a weather id; the drive starts clear");
        stored = 0;
    }
    // Kept so the next save writes the weather back; the rain itself waits for the next change.
    weather = stored;
    // Only clear, scattered and rain reach the sky at the start; 3 to 5 leave the scene's sky.
    if (stored <= 2) ApplySkyWeather(stored);
}
