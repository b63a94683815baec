#include "menus/ServicesConfig.h"

#include "platform/engine/Log.h"
#include "platform/resources/Resources.h"

REGISTER_ASSET(ServicesConfig, FIELD(website), FIELD(social_page), FIELD(video_channel), FIELD(photo_page),
               FIELD(leaderboard_xp), FIELD(leaderboard_money), FIELD(leaderboard_hours),
               FIELD(leaderboard_distance), FIELD(leaderboard_jobs), FIELD(achievements), FIELD(photo_upload))

const ServicesConfig* ServicesConfig::Get()
{
    const auto* config = Resources::Load<ServicesConfig>(ResourcePath);
    if (!config) Log::Error("no services configuration at '", ResourcePath, "'");
    return config;
}
