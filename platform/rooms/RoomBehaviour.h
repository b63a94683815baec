#pragma once

#include "platform/engine/Component.h"
#include "platform/rooms/RoomProtocol.h"

#include <cstdint>
#include <span>
#include <string>

// The base of the components that follow the engine's room client (the lobby and the room-play
// controller). While enabled it hears every callback of the engine's RoomService, on the main
// thread while the frame polls the network. A subclass that overrides OnEnable or OnDisable
// calls this class's own.
class RoomBehaviour : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    virtual void OnConnectedToMaster() {}
    virtual void OnJoinedLobby() {}
    virtual void OnLeftLobby() {}
    virtual void OnCreatedRoom() {}
    virtual void OnJoinedRoom() {}
    virtual void OnCreateRoomFailed(RoomError /*error*/, const std::string& /*message*/) {}
    virtual void OnJoinRoomFailed(RoomError /*error*/, const std::string& /*message*/) {}
    virtual void OnJoinRandomFailed(RoomError /*error*/, const std::string& /*message*/) {}
    virtual void OnPlayerEnteredRoom(const RoomMember& /*member*/) {}
    virtual void OnPlayerLeftRoom(const RoomMember& /*member*/) {}
    // An event another member raised: its code, its payload (a view for this call only) and the
    // sender's member id in the room.
    virtual void OnRoomEvent(uint8_t /*code*/, std::span<const uint8_t> /*payload*/, int /*senderId*/) {}
};
