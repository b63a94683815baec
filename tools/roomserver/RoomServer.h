#pragma once

#include "platform/net/NetServer.h"
#include "tools/roomserver/Room.h"

#include <asio/io_context.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <vector>

// The relay of the room service. Rooms are kept per application id and game version, by exact
// name; events go in order to every other member of the sender's room, stamped with the sender's
// member id, and nothing is kept for later joiners. Nothing a client sends is trusted: an
// operation that cannot be read is dropped with a log line naming the connection, and whatever
// one connection does ends that connection at most.
class RoomServer {
public:
    explicit RoomServer(asio::io_context& io, size_t sendQueueBytes = NetServer::DefaultSendQueueBytes);
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    std::error_code Listen(std::string_view address, uint16_t port) { return net_.Listen(address, port); }
    uint16_t Port() const { return net_.Port(); }
    void Stop() { net_.Stop(); }

private:
    using PeerId = NetServer::PeerId;

    struct AppKey {
        std::string appId;
        std::string gameVersion;
        auto operator<=>(const AppKey&) const = default;
    };

    struct Client {
        PeerId peer = 0;
        bool greeted = false;
        AppKey app;
        std::string nickName;
        bool inLobby = false;
        Room* room = nullptr;
        int memberId = 0;
        size_t dropped = 0; // operations dropped, of which the first few are logged
    };

    struct Application {
        std::map<std::string, std::unique_ptr<Room>> rooms; // by exact name
        std::set<PeerId> lobby;
    };

    void OnConnected(PeerId peer);
    void OnFrame(PeerId peer, const FrameView& frame);
    void OnClosed(PeerId peer, NetServer::CloseReason reason);

    void OnHello(Client& client, std::span<const uint8_t> payload);
    void OnJoinLobby(Client& client);
    void OnLeaveLobby(Client& client);
    void OnCreateRoom(Client& client, std::span<const uint8_t> payload);
    void OnJoinRoom(Client& client, std::span<const uint8_t> payload);
    void OnJoinRandomRoom(Client& client);
    void OnLeaveRoom(Client& client);
    void OnSetRoomOpen(Client& client, std::span<const uint8_t> payload);
    void OnSetNickName(Client& client, std::span<const uint8_t> payload);
    void OnRaiseEvent(Client& client, std::span<const uint8_t> payload);

    // Reads the payload as the record, or drops the operation (logged) when it cannot.
    template <class Record> bool Read(Client& client, uint16_t op, std::span<const uint8_t> payload, Record& record);
    void DropOperation(Client& client, uint16_t op, std::string_view why);
    void Fail(Client& client, uint16_t op, RoomError error);

    void Enter(Client& client, Room& room);
    // Takes the client out of its room; the others hear it, and an empty room goes.
    void Depart(Client& client);
    // Takes the client out of the lobby, telling it when asked.
    void QuitLobby(Client& client, bool tell);
    void PublishRoomList(const AppKey& app);
    // Every room of the application, oldest first.
    static RoomListRecord ListOf(const Application& application);
    void ForgetIfUnused(const AppKey& app);
    Room* OldestOpenRoom(Application& application);

    NetServer net_;
    std::map<PeerId, Client> clients_;
    std::map<AppKey, Application> apps_;
    uint64_t nextSequence_ = 0;
    std::vector<uint8_t> relay_; // one relayed event's payload, built once for every receiver
};
