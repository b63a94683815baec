#pragma once

#include "platform/engine/EngineModule.h"
#include "platform/engine/Ref.h"
#include "platform/rooms/RoomAddress.h"
#include "platform/rooms/RoomClient.h"

#include <optional>
#include <string_view>
#include <vector>

class RoomBehaviour;

// The engine's own room client. A module lives as long as its engine, so the connection and the
// room outlive every scene load, as the room outlives the scenes. Every enabled RoomBehaviour
// hears the client's callbacks, in the order the behaviours were enabled.
class RoomService final : public EngineModule {
public:
    RoomService();
    RoomService(const RoomService&) = delete;
    RoomService& operator=(const RoomService&) = delete;

    static RoomService& Current();

    RoomClient& Client() { return client_; }

    // Connects to the configured room service (OnlineConfig, or the address given on the command
    // line) as the configured application, with the given game version. False, with an error
    // line, when there is no configuration or its address is not HOST:PORT.
    bool ConnectUsingSettings(std::string_view gameVersion);
    // The address that stands in for the configured one (the app's --room-service).
    void OverrideAddress(const RoomAddress& address) { addressOverride_ = address; }

    void Register(RoomBehaviour& behaviour);
    void Unregister(RoomBehaviour& behaviour);

private:
    // Calls the hook on a snapshot of the behaviours, skipping those disabled or gone meanwhile.
    template <class Call> void Broadcast(Call call);
    bool Registered(const RoomBehaviour& behaviour) const;

    RoomClient client_;
    std::optional<RoomAddress> addressOverride_;
    std::vector<Ref<RoomBehaviour>> behaviours_;
};
