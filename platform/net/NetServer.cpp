/*
 * Accepts TCP connections on an asio io_context, cuts each peer's bytes into frames for the
 * callbacks and batches what is sent back. NetServer forwards to a shared Core; its asynchronous
 * handlers hold that Core, and late ones find stopped_ set or the peer no longer open and return.
 * Reading is a loop of ReadMore and OnRead, while sending goes from Send into pending and through
 * a posted Flush into writing. A single connection ends through Drop, which closes at once and
 * reports later. No lock guards this state, so the owner must not call in while another thread
 * runs the io_context.
 */
#include "platform/net/NetServer.h"

#include "platform/net/NetFrame.h"

#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>

#include <array>
#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace {

// The map and the pending handlers share ownership of a peer, so the buffers asio is using stay
// alive after the peer has left the map.
struct Peer {
    Peer(NetServer::PeerId id, asio::ip::tcp::socket socket, std::string address)
        : id(id), socket(std::move(socket)), address(std::move(address))
    {
    }

    NetServer::PeerId id;
    asio::ip::tcp::socket socket;
    std::string address; // taken at the accept: a closed socket no longer knows it
    FrameParser parser;
    std::array<uint8_t, 16 * 1024> readBuffer{};
    std::vector<uint8_t> pending; // queued since the last write began
    std::vector<uint8_t> writing; // the write under way
    bool open = true;
    bool writeInFlight = false;
    bool flushPosted = false;

    // A write under way counts in full until it completes, even if the socket has already taken
    // part of it.
    size_t QueuedBytes() const { return pending.size() + writing.size(); }
};

using PeerPtr = std::shared_ptr<Peer>;

} // namespace

// Pending operations hold the core, so it outlives the NetServer that made it until they end.
class NetServer::Core : public std::enable_shared_from_this<Core> {
public:
    Core(asio::io_context& io, Callbacks callbacks, size_t sendQueueBytes)
        : io_(io), callbacks_(std::move(callbacks)), sendQueueBytes_(sendQueueBytes), acceptor_(io), retry_(io)
    {
    }

    std::error_code Listen(std::string_view address, uint16_t port)
    {
        // A second Listen is refused while the first is in force; after Stop the acceptor is
        // closed and listening may begin again.
        if (acceptor_.is_open()) return asio::error::already_open;
        asio::error_code error;
        const asio::ip::address ip = asio::ip::make_address(std::string(address), error);
        if (error) return error;
        const asio::ip::tcp::endpoint endpoint(ip, port);
        acceptor_.open(endpoint.protocol(), error);
        // Has to come before the bind to have effect. On POSIX systems it lets a restarted server
        // take its port while old connections linger in TIME_WAIT.
        if (!error) acceptor_.set_option(asio::socket_base::reuse_address(true), error);
        if (!error) acceptor_.bind(endpoint, error);
        if (!error) acceptor_.listen(asio::socket_base::max_listen_connections, error);
        if (error) {
            asio::error_code ignored;
            // Without this close, a failed bind would leave the acceptor open and the next Listen
            // would answer already_open.
            acceptor_.close(ignored);
            return error;
        }
        stopped_ = false;
        Accept();
        return {};
    }

    uint16_t Port() const
    {
        asio::error_code error;
        const auto endpoint = acceptor_.local_endpoint(error);
        // An acceptor that is not open has no local endpoint, so the port reads as 0.
        return error ? 0 : endpoint.port();
    }

    bool Send(PeerId id, uint16_t type, const MessageBase* record, std::span<const uint8_t> payload)
    {
        const auto found = peers_.find(id);
        if (found == peers_.end()) return false;
        // A copy, not a reference into the map: Drop erases the map entry and still uses the peer.
        const PeerPtr peer = found->second;
        const NetFrame::Result result =
            record ? NetFrame::Append(peer->pending, type, *record) : NetFrame::AppendPayload(peer->pending, type, payload);
        if (result != NetFrame::Result::Written) return false;
        // The bound is tested after the frame is added, and a queue exactly at it is kept. With
        // 1048576 allowed, 1048570 bytes queued and a 10-byte frame added, the total of 1048580
        // drops the peer.
        if (peer->QueuedBytes() > sendQueueBytes_) {
            Drop(peer, CloseReason::SendQueueFull);
            return false;
        }
        ScheduleFlush(peer);
        return true;
    }

    void Close(PeerId id)
    {
        const auto found = peers_.find(id);
        if (found == peers_.end()) return;
        const PeerPtr peer = found->second;
        // With a write in flight, part of writing may still be unsent, and sending pending now
        // could put its bytes in the middle of an earlier frame. In that case pending is
        // discarded.
        if (!peer->writeInFlight && !peer->pending.empty()) {
            // What was queued for it goes out as far as the socket takes it at once.
            asio::error_code ignored;
            // Keeps write_some from blocking the caller when the socket's send buffer is full.
            peer->socket.non_blocking(true, ignored);
            peer->socket.write_some(asio::buffer(peer->pending), ignored);
        }
        Drop(peer, CloseReason::ClosedHere);
    }

    void Stop()
    {
        // Set first, because handlers already queued with a successful result still run after the
        // cancellations below and must see it.
        stopped_ = true;
        asio::error_code ignored;
        acceptor_.close(ignored);
        retry_.cancel();
        // CloseSocket rather than Drop: Drop would erase from the map being walked and post a
        // closed callback.
        for (auto& [id, peer] : peers_) CloseSocket(*peer);
        peers_.clear();
    }

    size_t PeerCount() const { return peers_.size(); }

    std::string PeerAddress(PeerId id) const
    {
        const auto found = peers_.find(id);
        return found == peers_.end() ? std::string() : found->second->address;
    }

private:
    static std::string AddressOf(const asio::ip::tcp::socket& socket)
    {
        asio::error_code error;
        const asio::ip::tcp::endpoint remote = socket.remote_endpoint(error);
        if (error) return {};
        const asio::ip::address address = remote.address();
        if (address.is_v6() && address.to_v6().is_v4_mapped())
            return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()).to_string();
        return address.to_string();
    }

    void Accept()
    {
        // shared_from_this needs a Core already owned by a shared_ptr, so accepting starts from
        // Listen and not from the constructor.
        auto self = shared_from_this();
        acceptor_.async_accept([self](const asio::error_code& error, asio::ip::tcp::socket socket) {
            self->OnAccepted(error, std::move(socket));
        });
    }

    void OnAccepted(const asio::error_code& error, asio::ip::tcp::socket socket)
    {
        if (stopped_ || error == asio::error::operation_aborted) return;
        if (error) {
            // Out of descriptors, say: try again shortly rather than spin or stop listening.
            auto self = shared_from_this();
            retry_.expires_after(std::chrono::milliseconds(50));
            retry_.async_wait([self](const asio::error_code& cancelled) {
                // Both tests are needed: a timer that expired just before Stop cancelled it
                // delivers no error.
                if (!cancelled && !self->stopped_) self->Accept();
            });
            return;
        }
        asio::error_code ignored;
        // Turns off Nagle's algorithm, so small frames are not held back; frames are already
        // batched by Flush.
        socket.set_option(asio::ip::tcp::no_delay(true), ignored);
        std::string address = AddressOf(socket);
        // Ids count up from 1 and are not handed back when a peer goes, so a late closed callback
        // does not name a newer connection.
        const PeerPtr peer = std::make_shared<Peer>(nextId_++, std::move(socket), std::move(address));
        peers_.emplace(peer->id, peer);
        // The next accept is started before the callback runs, so a Stop made inside the callback
        // cancels it too.
        Accept();
        if (callbacks_.connected) callbacks_.connected(peer->id);
        // The connected callback may have closed this peer or stopped the server. Reading starts
        // only after it returns, so it comes before the peer's first frame.
        if (peer->open && !stopped_) ReadMore(peer);
    }

    void ReadMore(const PeerPtr& peer)
    {
        auto self = shared_from_this();
        peer->socket.async_read_some(asio::buffer(peer->readBuffer), [self, peer](const asio::error_code& error, size_t bytes) {
            self->OnRead(peer, error, bytes);
        });
    }

    void OnRead(const PeerPtr& peer, const asio::error_code& error, size_t bytes)
    {
        // A read that completed before the socket was closed still arrives here, and its bytes are
        // ignored.
        if (stopped_ || !peer->open) return;
        if (error) {
            // Bytes left in the parser at the end of the stream belong to a frame that never
            // became whole. Any error other than end of stream counts as a lost connection,
            // whatever is left.
            const bool midFrame = peer->parser.Pending() > 0;
            Drop(peer, error != asio::error::eof ? CloseReason::ConnectionLost
                       : midFrame                ? CloseReason::ClosedMidFrame
                                                 : CloseReason::PeerClosed);
            return;
        }
        peer->parser.Feed(std::span<const uint8_t>(peer->readBuffer.data(), bytes));
        // The frame callback may close this peer, or stop the server.
        while (peer->open && !stopped_) {
            const auto frame = peer->parser.Next();
            if (!frame) break;
            if (callbacks_.frame) callbacks_.frame(peer->id, *frame);
        }
        if (stopped_ || !peer->open) return;
        // Checked after the loop, so the whole frames ahead of the bad one are delivered first.
        if (peer->parser.Failed()) {
            Drop(peer, CloseReason::ProtocolError);
            return;
        }
        // One read is outstanding per peer, since readBuffer is reused and the next read begins
        // only after its bytes were fed to the parser.
        ReadMore(peer);
    }

    void ScheduleFlush(const PeerPtr& peer)
    {
        // Nothing to post when a flush is already on its way or a write is under way: the write's
        // completion calls Flush again and picks up whatever was queued meanwhile.
        if (peer->flushPosted || peer->writeInFlight) return;
        peer->flushPosted = true;
        auto self = shared_from_this();
        asio::post(io_, [self, peer] {
            peer->flushPosted = false;
            self->Flush(peer);
        });
    }

    void Flush(const PeerPtr& peer)
    {
        if (stopped_ || !peer->open || peer->writeInFlight || peer->pending.empty()) return;
        // The buffer given to async_write must not change until it completes, so new frames go to
        // pending. The swap also hands pending the emptied buffer, whose capacity is reused.
        peer->writing.swap(peer->pending);
        peer->pending.clear();
        peer->writeInFlight = true;
        auto self = shared_from_this();
        asio::async_write(peer->socket, asio::buffer(peer->writing), [self, peer](const asio::error_code& error, size_t) {
            peer->writeInFlight = false;
            peer->writing.clear();
            if (self->stopped_ || !peer->open) return;
            if (error) self->Drop(peer, CloseReason::ConnectionLost);
            else self->Flush(peer);
        });
    }

    // Leaves writing untouched, as an unfinished write may still refer to it; the write's handler
    // clears it.
    void CloseSocket(Peer& peer)
    {
        peer.open = false;
        peer.pending.clear();
        asio::error_code ignored;
        peer.socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        peer.socket.close(ignored);
    }

    // The callback is posted: Drop may run inside Send or Close, whose caller may be walking
    // its own list of peers.
    void Drop(const PeerPtr& peer, CloseReason reason)
    {
        // Makes a second Drop harmless, so a peer gets at most one closed callback.
        if (!peer->open) return;
        CloseSocket(*peer);
        peers_.erase(peer->id);
        auto self = shared_from_this();
        // Captures the id and reason by value; stopped_ is tested when the handler runs, so a Stop
        // in between silences the callback.
        asio::post(io_, [self, id = peer->id, reason] {
            if (!self->stopped_ && self->callbacks_.closed) self->callbacks_.closed(id, reason);
        });
    }

    asio::io_context& io_;
    Callbacks callbacks_;
    size_t sendQueueBytes_;
    asio::ip::tcp::acceptor acceptor_;
    asio::steady_timer retry_;
    std::map<PeerId, PeerPtr> peers_;
    PeerId nextId_ = 1;
    bool stopped_ = false;
};

NetServer::NetServer(asio::io_context& io, Callbacks callbacks, size_t sendQueueBytes)
    : core_(std::make_shared<Core>(io, std::move(callbacks), sendQueueBytes))
{
}

// Core may live on in pending handlers, but with stopped_ set they call nothing back.
NetServer::~NetServer() { core_->Stop(); }

std::error_code NetServer::Listen(std::string_view address, uint16_t port) { return core_->Listen(address, port); }
uint16_t NetServer::Port() const { return core_->Port(); }

bool NetServer::Send(PeerId peer, uint16_t type, const MessageBase& record) { return core_->Send(peer, type, &record, {}); }

bool NetServer::SendPayload(PeerId peer, uint16_t type, std::span<const uint8_t> payload)
{
    // The null record is what tells Core::Send to append the payload as it stands.
    return core_->Send(peer, type, nullptr, payload);
}

void NetServer::Close(PeerId peer) { core_->Close(peer); }
void NetServer::Stop() { core_->Stop(); }
size_t NetServer::PeerCount() const { return core_->PeerCount(); }
std::string NetServer::PeerAddress(PeerId peer) const { return core_->PeerAddress(peer); }

const char* Describe(NetServer::CloseReason reason)
{
    switch (reason) {
    case NetServer::CloseReason::PeerClosed: return "closed by the peer";
    case NetServer::CloseReason::ClosedMidFrame: return "closed by the peer in the middle of a frame";
    case NetServer::CloseReason::ConnectionLost: return "connection lost";
    case NetServer::CloseReason::ProtocolError: return "a stream that cannot be framed";
    case NetServer::CloseReason::SendQueueFull: return "the peer stopped reading";
    case NetServer::CloseReason::ClosedHere: return "closed by the server";
    }
    // Reached only by a value outside the enumerators. With no default label, compilers can warn
    // when a new reason has no text.
    return "?";
}
