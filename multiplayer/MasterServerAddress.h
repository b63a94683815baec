#pragma once

#include "platform/engine/EngineModule.h"
#include "platform/rooms/RoomAddress.h"

#include <optional>
#include <string_view>

// Where the master server of server play listens: the app's --master-server, else the configured
// address (OnlineConfig's master_server_address, "HOST:PORT" or a bare host on port 7071). Per
// engine, so that each test's engine can point at its own master.
class MasterServerAddress final : public EngineModule {
public:
    static constexpr int DefaultPort = 7071;

    void Override(const RoomAddress& address) { override_ = address; }
    // None, with an error line, when nothing is configured or the text is no address.
    std::optional<RoomAddress> Get() const;

    static std::optional<RoomAddress> Parse(std::string_view text);

private:
    std::optional<RoomAddress> override_;
};
