#pragma once

#include "platform/net/NetServer.h"
#include "tools/masterserver/ServerRegistration.h"

#include <asio/io_context.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

// The list of game servers. A game server registers over its own connection and stays listed
// while that connection lasts; a client's request (548 carrying 1) is answered with one
// ServerInfo per listed server, in the order their connections came, and with nothing when none is.
// Nothing a peer sends is trusted: what cannot be read is dropped with a log line naming the
// connection, and whatever one connection does ends that connection at most.
class MasterServer {
public:
    // The ip text's prefix, which the client drops: the IPv4-mapped IPv6 form.
    static constexpr std::string_view MappedPrefix = "::ffff:";

    explicit MasterServer(asio::io_context& io);
    MasterServer(const MasterServer&) = delete;
    MasterServer& operator=(const MasterServer&) = delete;

    std::error_code Listen(std::string_view address, uint16_t port) { return net_.Listen(address, port); }
    uint16_t Port() const { return net_.Port(); }
    void Stop() { net_.Stop(); }

private:
    using PeerId = NetServer::PeerId;

    struct Listed {
        std::string address; // dotted IPv4, as the game server connected from
        ServerRegistration registration;
    };

    struct Peer {
        size_t dropped = 0; // messages dropped, of which the first few are logged
    };

    void OnConnected(PeerId peer);
    void OnFrame(PeerId peer, const FrameView& frame);
    void OnClosed(PeerId peer, NetServer::CloseReason reason);

    void OnListRequest(PeerId peer, std::span<const uint8_t> payload);
    void OnRegistration(PeerId peer, std::span<const uint8_t> payload);
    void Drop(PeerId peer, uint16_t type, std::string_view why);

    NetServer net_;
    std::map<PeerId, Peer> peers_;
    std::map<PeerId, Listed> listed_; // by connection, oldest first
};
