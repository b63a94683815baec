#include "career/Level.h"
#include "career/MainGameplay.h"
#include "menus/ServicesConfig.h"
#include "platform/engine/Log.h"
#include "platform/gameservices/GameServices.h"

#include <array>
#include <functional>

namespace {

// One row per achievement, in the configuration's order: the milestone is passed when the total
// is above the threshold. Every total is read afresh for each row.
struct Milestone {
    double (*total)();
    double threshold;
};

double JobsDone() { return Level::GetTotalJobsDone(); }
double Experience() { return Level::GetTotalXP(); }
// Single precision on purpose: 3600 s come to a hair over one hour, so an hour played counts.
double HoursPlayed() { return static_cast<float>(Level::GetTotalTime()) * 0.000277778f; }
double Distance() { return Level::GetTotalDistance(); }

constexpr std::array<Milestone, 16> Milestones{{
    {JobsDone, 0},
    {Experience, 1000}, {Experience, 5000}, {Experience, 15000}, {Experience, 25000}, {Experience, 50000},
    {Experience, 100000},
    {HoursPlayed, 1}, {HoursPlayed, 5}, {HoursPlayed, 10}, {HoursPlayed, 24}, {HoursPlayed, 50},
    {Distance, 1000}, {Distance, 5000}, {Distance, 10000}, {Distance, 50000},
}};

// The service's answer is not used; one callback per achievement, made when first needed.
const std::function<void(bool)>& ReportDone(size_t row)
{
    static std::array<std::function<void(bool)>, Milestones.size()> callbacks;
    if (!callbacks[row]) callbacks[row] = [](bool) {};
    return callbacks[row];
}

} // namespace

void MainGameplay::DoAchievements()
{
    const ServicesConfig* config = ServicesConfig::Get();
    if (!config) return;
    const auto& ids = config->achievements;
    if (ids.size() < Milestones.size())
        Log::Warning("services configuration names ", ids.size(), " of ", Milestones.size(), " achievements");
    GameServices& services = GameServices::Current();
    for (size_t row = 0; row < Milestones.size() && row < ids.size(); ++row) {
        if (ids[row].empty()) continue;
        if (Milestones[row].total() > Milestones[row].threshold)
            services.ReportProgress(ids[row], 100.0, ReportDone(row));
    }
}
