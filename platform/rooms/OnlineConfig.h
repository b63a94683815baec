#pragma once

#include "platform/resources/Asset.h"

#include <string>
#include <string_view>

// Where the online services are: a settings asset, so that no address is written into the code.
// The app's --room-service HOST:PORT stands in for room_service_address (tests, players who host).
class OnlineConfig : public Asset {
public:
    static constexpr std::string_view ResourcePath = "Settings/OnlineConfig";

    std::string room_service_address;  // "HOST:PORT" of the room service
    std::string app_id;                // the application's identity on the room service
    std::string master_server_address; // "HOST:PORT" of the master server of server play

    // The stored configuration; none (with an error in the log) when the asset is missing.
    static const OnlineConfig* Get();
};
