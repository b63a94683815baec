#pragma once

#include "platform/net/NetClient.h"
#include "platform/rooms/RoomAddress.h"
#include "platform/rooms/RoomProtocol.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// How much of its own work the client logs. Refusals that lose data (a payload too large to
// send) are errors and always logged.
enum class RoomLogLevel { Error, Warning, Info };

// A client of the realtime room service: one connection to the relay server, the lobby with its
// room list, at most one room, and numbered events with a byte payload to the room's other
// members. Operations answer at once whether they were sent; what the server makes of them comes
// back through the callbacks, which run on the main thread while the engine polls the network
// at the start of a frame. The client never moves: its network handlers hold it.
class RoomClient {
public:
    struct Callbacks {
        std::function<void()> connectedToMaster;
        std::function<void()> disconnected; // the connection ended from the server's side or broke
        std::function<void()> joinedLobby;
        std::function<void()> leftLobby;
        std::function<void()> roomListUpdated;
        std::function<void()> createdRoom; // joinedRoom follows
        std::function<void()> joinedRoom;
        std::function<void()> leftRoom;
        std::function<void(RoomError, const std::string&)> createRoomFailed;
        std::function<void(RoomError, const std::string&)> joinRoomFailed;
        std::function<void(RoomError, const std::string&)> joinRandomFailed;
        std::function<void(const RoomMember&)> playerEntered;
        std::function<void(const RoomMember&)> playerLeft;
        std::function<void(uint8_t code, std::span<const uint8_t> payload, int senderId)> event;
    };

    RoomClient();
    ~RoomClient();
    RoomClient(const RoomClient&) = delete;
    RoomClient& operator=(const RoomClient&) = delete;

    void SetCallbacks(Callbacks callbacks) { callbacks_ = std::move(callbacks); }

    // Whether reaching the master joins the lobby by itself (and leaving a room joins it again).
    void SetAutoJoinLobby(bool join) { autoJoinLobby_ = join; }
    bool AutoJoinLobby() const { return autoJoinLobby_; }
    void SetLogLevel(RoomLogLevel level) { logLevel_ = level; }
    RoomLogLevel LogLevel() const { return logLevel_; }

    // Drops any connection first. Rooms are kept per application id and game version: only
    // clients that give the same two meet. "connected to master" follows.
    void Connect(const RoomAddress& server, std::string_view appId, std::string_view gameVersion);
    // Ends the connection from this side, with no callback, and forgets the lobby and the room.
    void Disconnect();
    // The master was reached (and the connection still stands).
    bool IsConnected() const { return welcomed_ && net_.IsConnected(); }

    bool JoinLobby();
    bool LeaveLobby();
    bool InLobby() const { return inLobby_; }
    // Every room of the application and version, closed ones too, as the server last listed
    // them; kept current while in the lobby, empty outside it.
    const std::vector<RoomInfo>& RoomList() const { return roomList_; }

    bool CreateRoom(std::string_view name, bool open, int maxPlayers);
    bool JoinRoom(std::string_view name);
    bool JoinRandomRoom();
    bool LeaveRoom();
    bool SetRoomOpen(bool open);
    bool InRoom() const { return inRoom_; }
    // The service's number for this client in its room; 0 outside a room.
    int LocalMemberId() const { return inRoom_ ? localMemberId_ : 0; }
    const std::string& RoomName() const { return roomName_; }
    // The room's members, this client among them, in order of arrival.
    const std::vector<RoomMember>& Members() const { return members_; }

    // Taken at once; sent to the server when connected (with the connection otherwise).
    void SetNickName(std::string_view nickName);
    const std::string& NickName() const { return nickName_; }

    // Sends the event to every other member of the room, in order (the connection carries every
    // event reliably, whatever the flag). Outside a room nothing is sent and the answer is
    // false, with a warning once until the client is next in a room; a payload past
    // RoomLimits::MaxEventPayloadBytes is refused with an error line.
    bool RaiseEvent(uint8_t code, std::span<const uint8_t> payload, bool reliable);

private:
    void RegisterHandlers();
    bool SendOperation(uint16_t op, const MessageBase& record, const char* what);
    bool RequireMaster(const char* what);
    void ForgetSession();
    void ForgetRoom();
    template <class... Args> void Say(RoomLogLevel level, const Args&... args) const;

    void OnNetConnected();
    void OnNetDisconnected();
    void OnWelcome();
    void OnJoinedLobby();
    void OnLeftLobby();
    void OnRoomList(const NetMessage& message);
    void OnRoomCreated(const NetMessage& message);
    void OnJoinedRoom(const NetMessage& message);
    void OnLeftRoom();
    void OnPlayerEntered(const NetMessage& message);
    void OnPlayerLeft(const NetMessage& message);
    void OnNickNameChanged(const NetMessage& message);
    void OnEvent(const NetMessage& message);
    void OnFailed(const NetMessage& message);

    NetClient net_;
    Callbacks callbacks_;
    bool autoJoinLobby_ = true;
    RoomLogLevel logLevel_ = RoomLogLevel::Warning;

    std::string appId_;
    std::string gameVersion_;
    std::string nickName_;
    bool linkUp_ = false; // the connection was made (the hello went out)
    bool welcomed_ = false;
    bool inLobby_ = false;
    std::vector<RoomInfo> roomList_;

    bool inRoom_ = false;
    std::string roomName_;
    int localMemberId_ = 0;
    std::vector<RoomMember> members_;
    // The warning of a raise-event outside a room is given once until the next room.
    bool warnedOutsideRoom_ = false;
};
