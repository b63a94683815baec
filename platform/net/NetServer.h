#pragma once

#include "platform/net/FrameParser.h"

#include <asio/io_context.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

class MessageBase;

// The listening side of the frame protocol, for the servers beside the game. It runs on an
// io_context its owner drives (and which must outlive it). Each connection has its own frame
// parser and its own bounded send queue, and whatever one peer does (stops reading, sends a
// stream that cannot be framed, drops off) ends that connection only.
class NetServer {
public:
    using PeerId = uint32_t;

    enum class CloseReason {
        PeerClosed,     // the peer ended the stream
        ClosedMidFrame, // the peer ended the stream part of the way into a frame
        ConnectionLost, // a socket error
        ProtocolError,  // the peer sent a frame the stream cannot carry
        SendQueueFull,  // the peer stopped reading and its queue passed the bound
        ClosedHere,     // Close was called
    };

    // Called from the io_context. `closed` comes after the peer's last frame, never during Send.
    struct Callbacks {
        std::function<void(PeerId)> connected;
        std::function<void(PeerId, const FrameView&)> frame;
        std::function<void(PeerId, CloseReason)> closed;
    };

    static constexpr size_t DefaultSendQueueBytes = 1 << 20;

    NetServer(asio::io_context& io, Callbacks callbacks, size_t sendQueueBytes = DefaultSendQueueBytes);
    // Stops; no callback follows.
    ~NetServer();
    NetServer(const NetServer&) = delete;
    NetServer& operator=(const NetServer&) = delete;

    // Listens on a numeric address; port 0 takes a free port, which Port() then reports.
    std::error_code Listen(std::string_view address, uint16_t port);
    uint16_t Port() const;

    // Queues a frame for the peer; the frames queued in one handler go out in one write. False
    // when the peer is gone or the frame cannot be made; a send that takes the queue past its
    // bound drops the peer.
    bool Send(PeerId peer, uint16_t type, const MessageBase& record);
    // The same for a payload already written (a relay of what another peer sent).
    bool SendPayload(PeerId peer, uint16_t type, std::span<const uint8_t> payload);

    // Ends the connection; what was queued for the peer goes out as far as the socket takes it at once.
    void Close(PeerId peer);
    // Closes the listener and every connection, without callbacks.
    void Stop();
    size_t PeerCount() const;
    // The numeric address the peer connected from: dotted for IPv4 (IPv4-mapped IPv6 included);
    // empty for a peer that is gone.
    std::string PeerAddress(PeerId peer) const;

private:
    class Core;
    std::shared_ptr<Core> core_;
};

const char* Describe(NetServer::CloseReason reason);
