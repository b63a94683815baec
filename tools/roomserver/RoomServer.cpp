/*
 * Turns each connection's frames into changes to lobbies and rooms, and sends the results to the
 * peers concerned. A connection gets its record on opening, must send a hello to be tied to an
 * application, and from then on its operations go through one switch to their handlers. Handlers
 * check everything before they change anything; an operation that passes updates the shared maps
 * first and publishes the new room list to the lobby last. A client is in the lobby or in a room,
 * not both, and its room pointer borrows a room that the application's map owns.
 */
#include "tools/roomserver/RoomServer.h"

#include "platform/net/NetFrame.h"
#include "platform/net/NetWriter.h"
#include "tools/servercommon/ServerLog.h"

#include <algorithm>

namespace {

// A connection that sends nothing but rubbish must not fill the log.
constexpr size_t LoggedDropsPerConnection = 20;

// The limit counts bytes, not characters. Room names go through this check; nicknames are held to
// the length alone and may be empty.
bool ValidName(std::string_view name) { return !name.empty() && name.size() <= RoomLimits::MaxNameBytes; }

} // namespace

// The handlers capture this, so the server has to stay at one address for as long as net_ can call
// them.
RoomServer::RoomServer(asio::io_context& io, size_t sendQueueBytes)
    : net_(io,
           {
               [this](PeerId peer) { OnConnected(peer); },
               [this](PeerId peer, const FrameView& frame) { OnFrame(peer, frame); },
               [this](PeerId peer, NetServer::CloseReason reason) { OnClosed(peer, reason); },
           },
           sendQueueBytes)
{
}

void RoomServer::OnConnected(PeerId peer)
{
    // The id is stored in the record as well as being its key, because the handlers receive only
    // the Client and need it to reply.
    clients_[peer].peer = peer;
    ServerLog("connection ", peer, " opened");
}

void RoomServer::OnClosed(PeerId peer, NetServer::CloseReason reason)
{
    const auto found = clients_.find(peer);
    if (found == clients_.end()) return;
    Client& client = found->second;
    ServerLog("connection ", peer, " closed: ", Describe(reason));
    // Up to 20 drops have each had their own line, so the total is given from the 21st on.
    if (client.dropped > LoggedDropsPerConnection)
        ServerLog("connection ", peer, ": ", client.dropped, " operations dropped in all");
    if (client.greeted) {
        // The key is copied because erasing the record destroys client.app, which the two calls
        // after the erase still need.
        const AppKey app = client.app;
        const bool wasInRoom = client.room != nullptr;
        Depart(client);
        // Nothing is sent to the closed connection, but it must leave the lobby set before its
        // record goes, or later room lists would still be addressed to it.
        QuitLobby(client, false);
        clients_.erase(found);
        if (wasInRoom) PublishRoomList(app);
        ForgetIfUnused(app);
        return;
    }
    clients_.erase(found);
}

void RoomServer::OnFrame(PeerId peer, const FrameView& frame)
{
    const auto found = clients_.find(peer);
    if (found == clients_.end()) return;
    Client& client = found->second;
    if (frame.type == RoomOp::Hello) {
        OnHello(client, frame.payload);
        return;
    }
    // Past this point client.app is set, which every handler that looks up apps_ relies on.
    if (!client.greeted) {
        DropOperation(client, frame.type, "before the hello");
        return;
    }
    switch (frame.type) {
    case RoomOp::JoinLobby: OnJoinLobby(client); break;
    case RoomOp::LeaveLobby: OnLeaveLobby(client); break;
    case RoomOp::CreateRoom: OnCreateRoom(client, frame.payload); break;
    case RoomOp::JoinRoom: OnJoinRoom(client, frame.payload); break;
    case RoomOp::JoinRandomRoom: OnJoinRandomRoom(client); break;
    case RoomOp::LeaveRoom: OnLeaveRoom(client); break;
    case RoomOp::SetRoomOpen: OnSetRoomOpen(client, frame.payload); break;
    case RoomOp::SetNickName: OnSetNickName(client, frame.payload); break;
    case RoomOp::RaiseEvent: OnRaiseEvent(client, frame.payload); break;
    default: DropOperation(client, frame.type, "unknown operation"); break;
    }
}

template <class Record>
bool RoomServer::Read(Client& client, uint16_t op, std::span<const uint8_t> payload, Record& record)
{
    if (NetFrame::ReadRecord(payload, record)) return true;
    DropOperation(client, op, "malformed (" + std::to_string(payload.size()) + " bytes)");
    return false;
}

// A drop is silent towards the client and leaves the connection open. The 20th drop writes both
// its own line and the notice that logging ends; the 21st and later ones only raise the count.
void RoomServer::DropOperation(Client& client, uint16_t op, std::string_view why)
{
    ++client.dropped;
    if (client.dropped > LoggedDropsPerConnection) return;
    ServerLog("connection ", client.peer, ": operation ", op, " (", RoomOp::Name(op), ") dropped: ", why);
    if (client.dropped == LoggedDropsPerConnection)
        ServerLog("connection ", client.peer, ": further dropped operations are counted, not logged");
}

// Used where a well-formed request is refused and the client should learn why. Unlike a drop it is
// neither logged here nor counted.
void RoomServer::Fail(Client& client, uint16_t op, RoomError error)
{
    FailureRecord failure;
    failure.operation = op;
    failure.error = error;
    failure.message = Describe(error);
    net_.Send(client.peer, RoomOp::Failed, failure);
}

void RoomServer::OnHello(Client& client, std::span<const uint8_t> payload)
{
    if (client.greeted) {
        DropOperation(client, RoomOp::Hello, "a second hello");
        return;
    }
    HelloRecord hello;
    if (!Read(client, RoomOp::Hello, payload, hello)) return;
    const size_t limit = RoomLimits::MaxNameBytes;
    // The three lengths are checked before anything is stored, so a refused hello leaves the
    // client ungreeted and creates no application entry.
    if (hello.appId.size() > limit || hello.gameVersion.size() > limit || hello.nickName.size() > limit) {
        ServerLog("connection ", client.peer, ": hello refused: a name longer than ", limit, " bytes");
        Fail(client, RoomOp::Hello, RoomError::InvalidName);
        net_.Close(client.peer);
        return;
    }
    client.greeted = true;
    client.app = {std::move(hello.appId), std::move(hello.gameVersion)};
    client.nickName = std::move(hello.nickName);
    apps_[client.app];
    net_.Send(client.peer, RoomOp::Welcome, MessageBase{});
}

void RoomServer::OnJoinLobby(Client& client)
{
    // Keeps lobby and room exclusive from this side; the create and join handlers do it from the
    // other by calling QuitLobby. Repeating the operation while in the lobby is harmless: the set
    // ignores the second insert and the client gets the confirmation and the list again.
    if (client.room) {
        DropOperation(client, RoomOp::JoinLobby, "in a room");
        return;
    }
    Application& application = apps_[client.app];
    client.inLobby = true;
    application.lobby.insert(client.peer);
    net_.Send(client.peer, RoomOp::JoinedLobby, MessageBase{});
    // The newcomer needs the list now, since PublishRoomList runs only when some room changes.
    net_.Send(client.peer, RoomOp::RoomList, ListOf(application));
}

void RoomServer::OnLeaveLobby(Client& client)
{
    if (!client.inLobby) {
        DropOperation(client, RoomOp::LeaveLobby, "not in the lobby");
        return;
    }
    QuitLobby(client, true);
}

void RoomServer::OnCreateRoom(Client& client, std::span<const uint8_t> payload)
{
    CreateRoomRecord request;
    if (!Read(client, RoomOp::CreateRoom, payload, request)) return;
    Application& application = apps_[client.app];
    RoomError error = RoomError::None;
    // The first failing test decides the answer: a client already in a room that sends an empty
    // name hears WrongState, not InvalidName.
    if (client.room) error = RoomError::WrongState;
    else if (!ValidName(request.name)) error = RoomError::InvalidName;
    else if (request.maxPlayers < 1 || request.maxPlayers > RoomLimits::MaxMembers) error = RoomError::InvalidMaxPlayers;
    else if (application.rooms.contains(request.name)) error = RoomError::NameTaken;
    if (error != RoomError::None) {
        Fail(client, RoomOp::CreateRoom, error);
        return;
    }
    // A number is used up only by a room that is really made. The counter is shared by all
    // applications, so one application may see gaps, which do no harm because the numbers are only
    // compared.
    auto made = std::make_unique<Room>(request.name, request.open, request.maxPlayers, nextSequence_++);
    // The reference outlives the move into the map: only the owning pointer moves, while the Room
    // stays where it was allocated. The raw pointers in Client::room depend on the same thing.
    Room& room = *made;
    application.rooms.emplace(request.name, std::move(made));
    // The creator leaves the lobby before the list is published, so it hears LeftLobby,
    // RoomCreated and JoinedRoom, and the new list goes only to those still in the lobby.
    QuitLobby(client, true);
    net_.Send(client.peer, RoomOp::RoomCreated, NameRecord(room.Name()));
    Enter(client, room);
    PublishRoomList(client.app);
}

void RoomServer::OnJoinRoom(Client& client, std::span<const uint8_t> payload)
{
    NameRecord request;
    if (!Read(client, RoomOp::JoinRoom, payload, request)) return;
    Application& application = apps_[client.app];
    const auto found = application.rooms.find(request.name);
    RoomError error = RoomError::None;
    // found may be the end iterator here; the NoSuchRoom test has to stay ahead of the two tests
    // that dereference it.
    if (client.room) error = RoomError::WrongState;
    else if (!ValidName(request.name)) error = RoomError::InvalidName;
    else if (found == application.rooms.end()) error = RoomError::NoSuchRoom;
    else if (!found->second->Open()) error = RoomError::RoomClosed;
    else if (found->second->Full()) error = RoomError::RoomFull;
    if (error != RoomError::None) {
        Fail(client, RoomOp::JoinRoom, error);
        return;
    }
    QuitLobby(client, true);
    Enter(client, *found->second);
    PublishRoomList(client.app);
}

Room* RoomServer::OldestOpenRoom(Application& application)
{
    Room* oldest = nullptr;
    for (const auto& [name, room] : application.rooms) {
        // The map runs in name order, so age has to be compared. With open rooms "a" of sequence 5
        // and "b" of sequence 2, "a" is held first and then replaced by "b"; if "b" is full or
        // closed, "a" stays.
        if (room->Open() && !room->Full() && (!oldest || room->Sequence() < oldest->Sequence())) oldest = room.get();
    }
    return oldest;
}

void RoomServer::OnJoinRandomRoom(Client& client)
{
    if (client.room) {
        Fail(client, RoomOp::JoinRandomRoom, RoomError::WrongState);
        return;
    }
    Room* room = OldestOpenRoom(apps_[client.app]);
    if (!room) {
        Fail(client, RoomOp::JoinRandomRoom, RoomError::NoOpenRoom);
        return;
    }
    QuitLobby(client, true);
    Enter(client, *room);
    PublishRoomList(client.app);
}

void RoomServer::OnLeaveRoom(Client& client)
{
    if (!client.room) {
        DropOperation(client, RoomOp::LeaveRoom, "in no room");
        return;
    }
    // This may destroy the room, so nothing below may refer to it. The client ends up in neither
    // room nor lobby and has to ask for the lobby again.
    Depart(client);
    net_.Send(client.peer, RoomOp::LeftRoom, MessageBase{});
    PublishRoomList(client.app);
}

void RoomServer::OnSetRoomOpen(Client& client, std::span<const uint8_t> payload)
{
    FlagRecord request;
    if (!Read(client, RoomOp::SetRoomOpen, payload, request)) return;
    if (!client.room) {
        DropOperation(client, RoomOp::SetRoomOpen, "in no room");
        return;
    }
    // Setting the value it already has changes nothing, so the lobby is spared a repeated list.
    // Any member may change it, not just the one who made the room.
    if (client.room->Open() == request.value) return;
    client.room->SetOpen(request.value);
    PublishRoomList(client.app);
}

void RoomServer::OnSetNickName(Client& client, std::span<const uint8_t> payload)
{
    NameRecord request;
    if (!Read(client, RoomOp::SetNickName, payload, request)) return;
    if (request.name.size() > RoomLimits::MaxNameBytes) {
        Fail(client, RoomOp::SetNickName, RoomError::InvalidName);
        return;
    }
    client.nickName = std::move(request.name);
    // Outside a room the new name is only stored; others see it when Enter next builds the member
    // records.
    if (!client.room) return;
    const MemberRecord changed(RoomMember{client.memberId, client.nickName});
    for (const Room::Member& member : client.room->Members()) {
        if (member.peer != client.peer) net_.Send(member.peer, RoomOp::NickNameChanged, changed);
    }
}

void RoomServer::OnRaiseEvent(Client& client, std::span<const uint8_t> payload)
{
    EventRequest request;
    if (!EventRequest::Read(payload, request)) {
        DropOperation(client, RoomOp::RaiseEvent, "malformed (" + std::to_string(payload.size()) + " bytes)");
        return;
    }
    if (!client.room) {
        DropOperation(client, RoomOp::RaiseEvent, "in no room");
        return;
    }
    if (request.payload.size() > RoomLimits::MaxEventPayloadBytes) {
        DropOperation(client, RoomOp::RaiseEvent, "a payload too large to relay");
        return;
    }
    EventDelivery delivery;
    delivery.code = request.code;
    delivery.senderId = client.memberId;
    delivery.payload = request.payload;
    // clear() keeps the vector's capacity, so later events can reuse the storage. The block below
    // ends the writer's life before relay_ is sent.
    relay_.clear();
    {
        NetWriter writer(relay_);
        delivery.Serialize(writer);
    }
    for (const Room::Member& member : client.room->Members()) {
        if (member.peer != client.peer) net_.SendPayload(member.peer, RoomOp::Event, relay_);
    }
}

// Callers have already checked that the client is in no room and that this one has space, and have
// taken it out of the lobby. Since the client is added before the loop, one pass both collects the
// full member list, newcomer included, and announces the newcomer to the others. If members 1 and
// 2 came and 2 left, the newcomer gets id 3 and its list holds 1 and 3.
void RoomServer::Enter(Client& client, Room& room)
{
    client.room = &room;
    client.memberId = room.Add(client.peer);
    JoinedRoomRecord joined;
    joined.name = room.Name();
    joined.open = room.Open();
    joined.maxPlayers = room.MaxPlayers();
    joined.localMemberId = client.memberId;
    const MemberRecord entered(RoomMember{client.memberId, client.nickName});
    for (const Room::Member& member : room.Members()) {
        const auto other = clients_.find(member.peer);
        if (other == clients_.end()) continue;
        joined.members.push_back({member.id, other->second.nickName});
        if (member.peer != client.peer) net_.Send(member.peer, RoomOp::PlayerEntered, entered);
    }
    net_.Send(client.peer, RoomOp::JoinedRoom, joined);
}

// Does nothing for a client in no room, so OnClosed can call it unconditionally. The client is
// removed before the loop so that it is not told of its own leaving, and the record is built
// before memberId is reset to 0, or the others would hear that member 0 had left.
void RoomServer::Depart(Client& client)
{
    Room* room = client.room;
    if (!room) return;
    room->Remove(client.peer);
    client.room = nullptr;
    const MemberRecord left(RoomMember{client.memberId, client.nickName});
    client.memberId = 0;
    for (const Room::Member& member : room->Members()) net_.Send(member.peer, RoomOp::PlayerLeft, left);
    if (room->Empty()) {
        // The name is copied because the original lives in the room that the erase destroys; room
        // dangles afterwards.
        const std::string name = room->Name();
        apps_[client.app].rooms.erase(name);
    }
}

void RoomServer::QuitLobby(Client& client, bool tell)
{
    if (!client.inLobby) return;
    client.inLobby = false;
    apps_[client.app].lobby.erase(client.peer);
    if (tell) net_.Send(client.peer, RoomOp::LeftLobby, MessageBase{});
}

void RoomServer::PublishRoomList(const AppKey& app)
{
    // A lookup with find, unlike the [] used elsewhere, does not create an entry for an unknown
    // key. With nobody in the lobby the list is not built at all.
    const auto found = apps_.find(app);
    if (found == apps_.end() || found->second.lobby.empty()) return;
    const RoomListRecord list = ListOf(found->second);
    for (PeerId peer : found->second.lobby) net_.Send(peer, RoomOp::RoomList, list);
}

RoomListRecord RoomServer::ListOf(const Application& application)
{
    std::vector<const Room*> ordered;
    for (const auto& [name, room] : application.rooms) ordered.push_back(room.get());
    std::sort(ordered.begin(), ordered.end(), [](const Room* a, const Room* b) { return a->Sequence() < b->Sequence(); });
    RoomListRecord list;
    for (const Room* room : ordered) list.rooms.push_back(room->Info());
    return list;
}

// Greeted clients in neither lobby nor room may still hold this key; that is fine, since their
// next operation recreates the entry through []. It runs only when a greeted connection closes, so
// an entry emptied by LeaveRoom stays until then.
void RoomServer::ForgetIfUnused(const AppKey& app)
{
    const auto found = apps_.find(app);
    if (found != apps_.end() && found->second.rooms.empty() && found->second.lobby.empty()) apps_.erase(found);
}
