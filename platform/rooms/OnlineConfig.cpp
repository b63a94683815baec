/*
 * Registers the settings asset's three stored fields and loads it on request; a failed load is
 * logged and passed on as null, which callers must check.
 */
#include "platform/rooms/OnlineConfig.h"

#include "platform/engine/Log.h"
#include "platform/resources/Resources.h"

REGISTER_ASSET(OnlineConfig, FIELD(room_service_address), FIELD(app_id), FIELD(master_server_address))

const OnlineConfig* OnlineConfig::Get()
{
    const auto* config = Resources::Load<OnlineConfig>(ResourcePath);
    if (!config) Log::Error("no online configuration at '", ResourcePath, "'");
    return config;
}
