#pragma once

#include "platform/net/FrameParser.h"
#include "platform/net/NetErrorMessage.h"
#include "platform/net/NetFrame.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MessageBase;
class NetHandlerTable;

// One connection of a client, from the name lookup to the close. A client makes a new link for
// every Connect, so whatever the old one still has in flight finds it closed and does nothing.
// Pending operations hold the link; the link holds its client's handlers only weakly.
class NetLink : public std::enable_shared_from_this<NetLink> {
public:
    enum class Status { Resolving, Connecting, Connected, Closed };

    NetLink(asio::io_context& io, std::weak_ptr<NetHandlerTable> handlers);

    void Start(const std::string& host, int port);
    // Adds a frame to what goes out when the frame ends.
    NetFrame::Result Queue(uint16_t type, const MessageBase& record);
    // Writes every frame queued since the last flush, back to back.
    void Flush();
    // Closes from this side: what is queued goes out as far as the socket takes it at once;
    // no notification is raised.
    void Close();
    // The io_context goes before the link: let go of the socket while it still can.
    void Abandon();

    Status State() const { return status_; }
    bool Active() const { return status_ != Status::Closed; }

private:
    void OnResolved(const asio::error_code& error, const asio::ip::tcp::resolver::results_type& addresses);
    void OnConnected(const asio::error_code& error);
    void ReadMore();
    void OnRead(const asio::error_code& error, size_t bytes);
    void OnWritten(const asio::error_code& error);
    // The connection ends from the far side or by a fault: 34 with the code (unless none),
    // then 33 if it had been made.
    void Lose(NetErrorCode code);
    void CloseSocket();
    void Raise(uint16_t type, const MessageBase& record);
    void Deliver(uint16_t type, std::span<const uint8_t> payload);

    asio::io_context& io_;
    std::weak_ptr<NetHandlerTable> handlers_;
    std::optional<asio::ip::tcp::resolver> resolver_;
    std::optional<asio::ip::tcp::socket> socket_;
    Status status_ = Status::Resolving;
    FrameParser parser_;
    std::array<uint8_t, 16 * 1024> readBuffer_{};
    std::vector<uint8_t> outbox_;
    std::vector<uint8_t> writing_;
    bool writeInFlight_ = false;
};
