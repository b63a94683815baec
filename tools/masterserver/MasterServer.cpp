/*
 * Keeps a list of game servers in which an entry lasts as long as the connection that registered
 * it. A registration adds or replaces the sender's entry, a list request is answered from the
 * entries of that moment, and a close takes the entry away. Two maps share the connection as key:
 * peers_ has every open connection with its count of dropped messages, listed_ only those that
 * have registered. A bad message is dropped and counted, but does not end its connection.
 */
#include "tools/masterserver/MasterServer.h"

#include "multiplayer/ServerInfo.h"
#include "multiplayer/ServerMessageTypes.h"
#include "platform/net/IntegerMessage.h"
#include "platform/net/NetFrame.h"
#include "tools/servercommon/ServerLog.h"

#include <asio/ip/address.hpp>

namespace {

// A connection that sends nothing but rubbish must not fill the log.
constexpr size_t LoggedDropsPerConnection = 20;

bool IsDottedIPv4(const std::string& address)
{
    asio::error_code error;
    // The overload with an error code reports bad text without throwing; an IPv6 address fails
    // here too.
    asio::ip::make_address_v4(address, error);
    return !error;
}

} // namespace

MasterServer::MasterServer(asio::io_context& io)
    : net_(io, {
                   [this](PeerId peer) { OnConnected(peer); },
                   [this](PeerId peer, const FrameView& frame) { OnFrame(peer, frame); },
                   [this](PeerId peer, NetServer::CloseReason reason) { OnClosed(peer, reason); },
               })
{
}

void MasterServer::OnConnected(PeerId peer)
{
    // Players and game servers look alike at this point; only the messages they send tell them
    // apart.
    peers_[peer] = {};
    ServerLog("connection ", peer, " opened from ", net_.PeerAddress(peer));
}

void MasterServer::OnClosed(PeerId peer, NetServer::CloseReason reason)
{
    const auto found = peers_.find(peer);
    if (found == peers_.end()) return;
    ServerLog("connection ", peer, " closed: ", Describe(reason));
    if (found->second.dropped > LoggedDropsPerConnection)
        ServerLog("connection ", peer, ": ", found->second.dropped, " messages dropped in all");
    peers_.erase(found);
    // A connection that only asked for the list has no entry here. For a game server, closing is
    // the way off the list, as there is no message for leaving.
    if (const auto entry = listed_.find(peer); entry != listed_.end()) {
        ServerLog("\"", entry->second.registration.name, "\" at ", entry->second.address, ":", entry->second.registration.port,
                  " leaves the list");
        listed_.erase(entry);
    }
}

void MasterServer::OnFrame(PeerId peer, const FrameView& frame)
{
    switch (frame.type) {
    case ServerMessageTypes::msg_servers_list: OnListRequest(peer, frame.payload); break;
    case ServerRegistration::msg_register_server: OnRegistration(peer, frame.payload); break;
    default: Drop(peer, frame.type, "not a message of the master server"); break;
    }
}

void MasterServer::OnListRequest(PeerId peer, std::span<const uint8_t> payload)
{
    IntegerMessage request;
    if (!NetFrame::ReadRecord(payload, request)) {
        Drop(peer, ServerMessageTypes::msg_servers_list, "malformed (" + std::to_string(payload.size()) + " bytes)");
        return;
    }
    if (request.value != 1) {
        Drop(peer, ServerMessageTypes::msg_servers_list, "asks for " + std::to_string(request.value) + ", not 1");
        return;
    }
    // One message goes out per listed server, with no count and no end mark, so an empty list gets
    // no answer at all.
    for (const auto& [id, listed] : listed_) {
        ServerInfo info;
        // OnRegistration let only dotted IPv4 addresses into the list, so the prefix can be put in
        // front without another check.
        info.ip = std::string(MappedPrefix) + listed.address;
        info.port = listed.registration.port;
        info.name = listed.registration.name;
        info.curr_players = listed.registration.curr_players;
        info.max_players = listed.registration.max_players;
        net_.Send(peer, ServerMessageTypes::msg_servers_list, info);
    }
}

void MasterServer::OnRegistration(PeerId peer, std::span<const uint8_t> payload)
{
    ServerRegistration registration;
    if (!NetFrame::ReadRecord(payload, registration)) {
        Drop(peer, ServerRegistration::msg_register_server, "malformed (" + std::to_string(payload.size()) + " bytes)");
        return;
    }
    const ServerRegistration& r = registration;
    // The record can carry numbers that no port can have, so 0 and 65536 are refused here;
    // negative player counts are too.
    if (r.port < 1 || r.port > 65535 || r.max_players < 0 || r.curr_players < 0) {
        Drop(peer, ServerRegistration::msg_register_server,
             "port " + std::to_string(r.port) + ", " + std::to_string(r.curr_players) + "/" + std::to_string(r.max_players) +
                 " players");
        return;
    }
    // The address is the one the connection comes from, while the port is the one the record
    // states, since the connection's own port is not where the game server listens.
    const std::string address = net_.PeerAddress(peer);
    // The client takes what follows the prefix as a dotted IPv4 address.
    if (!IsDottedIPv4(address)) {
        Drop(peer, ServerRegistration::msg_register_server, "address " + address + " is not IPv4");
        return;
    }
    // The record is moved into the list, so `r` must not be read after this and the log uses the
    // stored copy. A repeated registration replaces the whole entry without a log line; game
    // servers send one at each change of their player count.
    const auto [entry, added] = listed_.insert_or_assign(peer, Listed{address, std::move(registration)});
    const ServerRegistration& listed = entry->second.registration;
    if (added)
        ServerLog("connection ", peer, ": \"", listed.name, "\" at ", address, ":", listed.port, " listed with ",
                  listed.curr_players, "/", listed.max_players, " players");
}

void MasterServer::Drop(PeerId peer, uint16_t type, std::string_view why)
{
    const auto found = peers_.find(peer);
    if (found == peers_.end()) return;
    size_t& dropped = found->second.dropped;
    ++dropped;
    // Drops 1 to 20 are logged, the 20th with the notice below; from the 21st on they are only
    // counted, and OnClosed logs the total.
    if (dropped > LoggedDropsPerConnection) return;
    ServerLog("connection ", peer, ": type ", type, " dropped: ", why);
    if (dropped == LoggedDropsPerConnection)
        ServerLog("connection ", peer, ": further dropped messages are counted, not logged");
}
