/*
 * Registers the configuration asset's fields and looks the asset up by its fixed resource path for
 * callers that need addresses or service ids.
 */
#include "menus/ServicesConfig.h"

#include "platform/engine/Log.h"
#include "platform/resources/Resources.h"

REGISTER_ASSET(ServicesConfig, FIELD(website), FIELD(social_page), FIELD(video_channel), FIELD(photo_page),
               FIELD(leaderboard_xp), FIELD(leaderboard_money), FIELD(leaderboard_hours),
               FIELD(leaderboard_distance), FIELD(leaderboard_jobs), FIELD(achievements),
               FIELD(store_page), FIELD(forum), FIELD(second_network_page), FIELD(microblog_account),
               FIELD(more_games), FIELD(share_social), FIELD(share_second_network), FIELD(share_microblog),
               FIELD(microblog_status), FIELD(photo_upload),
               FIELD(promotion_file), FIELD(banner_ad_id), FIELD(rewarded_ad_id), FIELD(video_ads_game_id),
               FIELD(app_link), FIELD(share_quote), FIELD(photo_caption))

const ServicesConfig* ServicesConfig::Get()
{
    // The lookup is repeated on each call and nothing is cached here. A failed one is logged and
    // still returned as null, so callers test the pointer before using it.
    const auto* config = Resources::Load<ServicesConfig>(ResourcePath);
    if (!config) Log::Error("no services configuration at '", ResourcePath, "'");
    return config;
}
