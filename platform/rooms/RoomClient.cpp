/*
 * Turns method calls into request frames for the room server, and the server's frames into state
 * and callbacks. An operation checks local state and sends; lobby and room state change only when
 * the answer arrives, so true from a join does not yet mean being inside. A session grows in
 * steps: Connect opens the link, the network's Connected frame triggers the hello, and Welcome
 * opens the way for the other operations. Handlers that change state do so before they notify, so
 * a callback sees the new state and can start the next operation.
 */
#include "platform/rooms/RoomClient.h"

#include "platform/engine/Log.h"
#include "platform/net/NetMessage.h"

#include <algorithm>

namespace {

// Calls a copy, so that a callback may replace the callbacks or drop the client's state.
template <class F, class... Args> void Notify(const F& callback, Args&&... args)
{
    // Callbacks are optional: calling an empty std::function would throw.
    if (!callback) return;
    F call = callback;
    call(std::forward<Args>(args)...);
}

} // namespace

// Handlers are registered once for the object's life and capture this, so reconnecting needs no
// new registration.
RoomClient::RoomClient() { RegisterHandlers(); }

// Members are destroyed in reverse order, so net_ would outlive the callbacks and lists its
// handlers use. It is shut down here, while they still exist.
RoomClient::~RoomClient() { net_.Shutdown(); }

template <class... Args> void RoomClient::Say(RoomLogLevel level, const Args&... args) const
{
    // A higher level means more detail: Error 0, Warning 1, Info 2. At the default Warning, an
    // Info line is dropped because 2 > 1.
    if (level > logLevel_ && level != RoomLogLevel::Error) return;
    switch (level) {
    case RoomLogLevel::Error: Log::Error("rooms: ", args...); break;
    case RoomLogLevel::Warning: Log::Warning("rooms: ", args...); break;
    case RoomLogLevel::Info: Log::Info("rooms: ", args...); break;
    }
}

void RoomClient::RegisterHandlers()
{
    net_.RegisterHandler(NetFrame::Connected, [this](const NetMessage&) { OnNetConnected(); });
    net_.RegisterHandler(NetFrame::Disconnected, [this](const NetMessage&) { OnNetDisconnected(); });
    net_.RegisterHandler(NetFrame::Error, [this](const NetMessage& message) {
        NetErrorMessage error;
        message.ReadMessage(error);
        // A connection that was made reports its end with 33 next; one never made ends here.
        if (!linkUp_) {
            Say(RoomLogLevel::Warning, "cannot reach the room service (network error ", error.code, ")");
            ForgetSession();
            Notify(callbacks_.disconnected);
        }
    });
    net_.RegisterHandler(RoomOp::Welcome, [this](const NetMessage&) { OnWelcome(); });
    net_.RegisterHandler(RoomOp::JoinedLobby, [this](const NetMessage&) { OnJoinedLobby(); });
    net_.RegisterHandler(RoomOp::LeftLobby, [this](const NetMessage&) { OnLeftLobby(); });
    net_.RegisterHandler(RoomOp::RoomList, [this](const NetMessage& message) { OnRoomList(message); });
    net_.RegisterHandler(RoomOp::RoomCreated, [this](const NetMessage& message) { OnRoomCreated(message); });
    net_.RegisterHandler(RoomOp::JoinedRoom, [this](const NetMessage& message) { OnJoinedRoom(message); });
    net_.RegisterHandler(RoomOp::LeftRoom, [this](const NetMessage&) { OnLeftRoom(); });
    net_.RegisterHandler(RoomOp::PlayerEntered, [this](const NetMessage& message) { OnPlayerEntered(message); });
    net_.RegisterHandler(RoomOp::PlayerLeft, [this](const NetMessage& message) { OnPlayerLeft(message); });
    net_.RegisterHandler(RoomOp::NickNameChanged, [this](const NetMessage& message) { OnNickNameChanged(message); });
    net_.RegisterHandler(RoomOp::Event, [this](const NetMessage& message) { OnEvent(message); });
    net_.RegisterHandler(RoomOp::Failed, [this](const NetMessage& message) { OnFailed(message); });
}

void RoomClient::Connect(const RoomAddress& server, std::string_view appId, std::string_view gameVersion)
{
    // The old session goes before the new identity is stored. The hello leaves later, from
    // OnNetConnected, so the id and version are copied rather than kept as views.
    Disconnect();
    appId_ = appId;
    gameVersion_ = gameVersion;
    Say(RoomLogLevel::Info, "connecting to ", server.Text(), " as '", appId_, "' version '", gameVersion_, "'");
    net_.Connect(server.host, server.port);
}

void RoomClient::Disconnect()
{
    net_.Disconnect();
    ForgetSession();
}

// Shared by a disconnect from this side, a failed attempt and a lost connection. The identity,
// nickname and callbacks stay, ready for the next Connect.
void RoomClient::ForgetSession()
{
    linkUp_ = false;
    welcomed_ = false;
    inLobby_ = false;
    roomList_.clear();
    ForgetRoom();
}

void RoomClient::ForgetRoom()
{
    inRoom_ = false;
    roomName_.clear();
    // Received member ids are positive, so 0 matches no member.
    localMemberId_ = 0;
    members_.clear();
}

bool RoomClient::SendOperation(uint16_t op, const MessageBase& record, const char* what)
{
    if (net_.Send(op, record)) return true;
    Say(RoomLogLevel::Error, what, " not sent");
    return false;
}

// Being connected here includes having been welcomed: between the hello and the welcome,
// operations are still refused locally.
bool RoomClient::RequireMaster(const char* what)
{
    if (IsConnected()) return true;
    Say(RoomLogLevel::Warning, what, ": not connected to the room service");
    return false;
}

bool RoomClient::JoinLobby()
{
    if (!RequireMaster("join lobby")) return false;
    if (inRoom_) {
        Say(RoomLogLevel::Warning, "join lobby: in a room");
        return false;
    }
    return SendOperation(RoomOp::JoinLobby, MessageBase{}, "join lobby");
}

bool RoomClient::LeaveLobby()
{
    // There is no test of inLobby_: outside the lobby the request still goes out, and the server
    // decides.
    if (!RequireMaster("leave lobby")) return false;
    return SendOperation(RoomOp::LeaveLobby, MessageBase{}, "leave lobby");
}

bool RoomClient::CreateRoom(std::string_view name, bool open, int maxPlayers)
{
    if (!RequireMaster("create room")) return false;
    if (inRoom_) {
        Say(RoomLogLevel::Warning, "create room: already in room '", roomName_, "'");
        return false;
    }
    // Name and size are not checked here; a refusal by the server comes back through OnFailed to
    // createRoomFailed.
    CreateRoomRecord record;
    record.name = name;
    record.open = open;
    record.maxPlayers = maxPlayers;
    return SendOperation(RoomOp::CreateRoom, record, "create room");
}

bool RoomClient::JoinRoom(std::string_view name)
{
    if (!RequireMaster("join room")) return false;
    if (inRoom_) {
        Say(RoomLogLevel::Warning, "join room: already in room '", roomName_, "'");
        return false;
    }
    return SendOperation(RoomOp::JoinRoom, NameRecord(std::string(name)), "join room");
}

bool RoomClient::JoinRandomRoom()
{
    if (!RequireMaster("join random room")) return false;
    if (inRoom_) {
        Say(RoomLogLevel::Warning, "join random room: already in room '", roomName_, "'");
        return false;
    }
    return SendOperation(RoomOp::JoinRandomRoom, MessageBase{}, "join random room");
}

bool RoomClient::LeaveRoom()
{
    // inRoom_ is cleared with the session, so it also covers the case of no session.
    if (!inRoom_) {
        Say(RoomLogLevel::Warning, "leave room: in no room");
        return false;
    }
    return SendOperation(RoomOp::LeaveRoom, MessageBase{}, "leave room");
}

bool RoomClient::SetRoomOpen(bool open)
{
    if (!inRoom_) {
        Say(RoomLogLevel::Warning, "set room open: in no room");
        return false;
    }
    // The client keeps no copy of the room's open flag, so there is nothing to update locally.
    return SendOperation(RoomOp::SetRoomOpen, FlagRecord(open), "set room open");
}

void RoomClient::SetNickName(std::string_view nickName)
{
    // The limit counts bytes, not characters: 33 two-byte characters make 66 bytes and are
    // refused. The earlier nickname then stays.
    if (nickName.size() > RoomLimits::MaxNameBytes) {
        Say(RoomLogLevel::Warning, "nickname of ", nickName.size(), " bytes refused (at most ", RoomLimits::MaxNameBytes, ")");
        return;
    }
    if (nickName == nickName_) return;
    nickName_ = nickName;
    // The client's own entry changes without waiting for the server. Outside a room the list is
    // empty and the loop does nothing.
    for (RoomMember& member : members_) {
        if (member.id == localMemberId_) member.nickName = nickName_;
    }
    if (IsConnected()) SendOperation(RoomOp::SetNickName, NameRecord(nickName_), "set nickname");
}

bool RoomClient::RaiseEvent(uint8_t code, std::span<const uint8_t> payload, bool reliable)
{
    if (!inRoom_) {
        // Server play runs the room's senders too, four times a second: one warning is enough.
        if (!warnedOutsideRoom_) Say(RoomLogLevel::Warning, "event ", static_cast<int>(code), " not sent: in no room");
        warnedOutsideRoom_ = true;
        return false;
    }
    // The limit comes from the relayed frame, whose fields take 6 bytes. The request's code and
    // flag take only 3, so a payload that fits the relay also fits here.
    if (payload.size() > RoomLimits::MaxEventPayloadBytes) {
        Say(RoomLogLevel::Error, "event ", static_cast<int>(code), " refused: a payload of ", payload.size(),
            " bytes (at most ", RoomLimits::MaxEventPayloadBytes, ")");
        return false;
    }
    EventRequest request;
    request.code = code;
    request.reliable = reliable;
    request.payload = payload;
    return SendOperation(RoomOp::RaiseEvent, request, "event");
}

void RoomClient::OnNetConnected()
{
    // Set before anything else, so that a later network error counts as the end of a made
    // connection and not as a failure to reach the server.
    linkUp_ = true;
    HelloRecord hello;
    hello.appId = appId_;
    hello.gameVersion = gameVersion_;
    hello.nickName = nickName_;
    // Goes straight to SendOperation, because RequireMaster would refuse it until the welcome.
    SendOperation(RoomOp::Hello, hello, "hello");
}

void RoomClient::OnNetDisconnected()
{
    Say(RoomLogLevel::Warning, "the room service closed the connection");
    // Must precede the callback: a callback that calls Connect at once would otherwise have its
    // new session wiped.
    ForgetSession();
    Notify(callbacks_.disconnected);
}

void RoomClient::OnWelcome()
{
    welcomed_ = true;
    Say(RoomLogLevel::Info, "connected to master");
    Notify(callbacks_.connectedToMaster);
    // The state is tested after the callback, which may have disconnected; in that case no join is
    // sent.
    if (autoJoinLobby_ && IsConnected() && !inLobby_ && !inRoom_) JoinLobby();
}

void RoomClient::OnJoinedLobby()
{
    inLobby_ = true;
    Notify(callbacks_.joinedLobby);
}

void RoomClient::OnLeftLobby()
{
    inLobby_ = false;
    roomList_.clear();
    Notify(callbacks_.leftLobby);
}

void RoomClient::OnRoomList(const NetMessage& message)
{
    RoomListRecord record;
    // A list arriving after the lobby was left is dropped, which keeps the list empty outside it.
    // An unreadable one leaves the previous list in place; a good one replaces it whole.
    if (!message.ReadMessage(record) || !inLobby_) return;
    roomList_ = std::move(record.rooms);
    Notify(callbacks_.roomListUpdated);
}

void RoomClient::OnRoomCreated(const NetMessage& message)
{
    NameRecord record;
    if (!message.ReadMessage(record)) return;
    Say(RoomLogLevel::Info, "created room '", record.name, "'");
    // InRoom() does not turn true here: the room's name, local id and members arrive with the
    // JoinedRoom frame.
    Notify(callbacks_.createdRoom);
}

void RoomClient::OnJoinedRoom(const NetMessage& message)
{
    JoinedRoomRecord record;
    if (!message.ReadMessage(record)) return;
    inRoom_ = true;
    roomName_ = std::move(record.name);
    localMemberId_ = record.localMemberId;
    members_ = std::move(record.members);
    // Arms the warning again, so the first event raised after this room is left is reported once
    // more.
    warnedOutsideRoom_ = false;
    Say(RoomLogLevel::Info, "joined room '", roomName_, "' as member ", localMemberId_);
    Notify(callbacks_.joinedRoom);
}

void RoomClient::OnLeftRoom()
{
    // A LeftRoom frame outside a room is ignored, so leftRoom does not run without a room to
    // leave.
    if (!inRoom_) return;
    ForgetRoom();
    Notify(callbacks_.leftRoom);
    if (autoJoinLobby_ && IsConnected() && !inLobby_ && !inRoom_) JoinLobby();
}

void RoomClient::OnPlayerEntered(const NetMessage& message)
{
    MemberRecord record;
    if (!message.ReadMessage(record) || !inRoom_) return;
    members_.push_back(record.member);
    // Passes the local record, not the list's element: a callback that disconnects clears
    // members_, and a reference into it would dangle.
    Notify(callbacks_.playerEntered, record.member);
}

void RoomClient::OnPlayerLeft(const NetMessage& message)
{
    MemberRecord record;
    if (!message.ReadMessage(record) || !inRoom_) return;
    // Matches by id, since nicknames may repeat. For an id not in the list nothing is erased, yet
    // the callback still runs with the member as received.
    std::erase_if(members_, [&](const RoomMember& member) { return member.id == record.member.id; });
    Notify(callbacks_.playerLeft, record.member);
}

void RoomClient::OnNickNameChanged(const NetMessage& message)
{
    MemberRecord record;
    if (!message.ReadMessage(record) || !inRoom_) return;
    // No callback announces a new nickname; readers find it the next time they look at Members().
    for (RoomMember& member : members_) {
        if (member.id == record.member.id) member.nickName = record.member.nickName;
    }
}

void RoomClient::OnEvent(const NetMessage& message)
{
    EventDelivery delivery;
    // Read directly instead of through ReadMessage, so the payload stays a view into the message
    // and is not copied. It must not be kept past the callback.
    if (!EventDelivery::Read(message.Payload(), delivery)) {
        Say(RoomLogLevel::Error, "a malformed event of ", message.Payload().size(), " bytes dropped");
        return;
    }
    if (!inRoom_) return;
    // The cast loses nothing, because Read refuses codes above 255; 256 would otherwise turn into
    // 0.
    Notify(callbacks_.event, static_cast<uint8_t>(delivery.code), delivery.payload, delivery.senderId);
}

void RoomClient::OnFailed(const NetMessage& message)
{
    FailureRecord record;
    if (!message.ReadMessage(record)) return;
    Say(RoomLogLevel::Info, RoomOp::Name(record.operation), " failed: ", record.message);
    // Only the three ways into a room have a failure callback. A refused nickname or hello is
    // logged a second time, at a level the default setting shows, as the Info line above is
    // dropped there.
    switch (record.operation) {
    case RoomOp::CreateRoom: Notify(callbacks_.createRoomFailed, record.error, record.message); break;
    case RoomOp::JoinRoom: Notify(callbacks_.joinRoomFailed, record.error, record.message); break;
    case RoomOp::JoinRandomRoom: Notify(callbacks_.joinRandomFailed, record.error, record.message); break;
    case RoomOp::SetNickName: Say(RoomLogLevel::Warning, "nickname refused: ", record.message); break;
    case RoomOp::Hello: Say(RoomLogLevel::Error, "the room service refused the connection: ", record.message); break;
    default: break;
    }
}
