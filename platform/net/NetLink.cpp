/*
 * Runs one connection as a chain of asio completions: Start resolves, OnResolved connects,
 * OnConnected begins reading, and OnRead feeds the parser, delivers whole frames and reads again.
 * Outgoing records gather in outbox_ through Queue and leave together at Flush. The steps share
 * status_, and a completion that finds it changed goes no further. Lose closes the link and then
 * raises notifications, while Close ends it silently. Pending completions keep the link alive
 * through shared_from_this, so a shared_ptr must own it before Start.
 */
#include "platform/net/NetLink.h"

#include "platform/engine/Log.h"
#include "platform/net/MessageBase.h"
#include "platform/net/NetHandlerTable.h"
#include "platform/net/NetMessage.h"
#include "platform/net/NetWriter.h"

#include <asio/connect.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>

NetLink::NetLink(asio::io_context& io, std::weak_ptr<NetHandlerTable> handlers)
    : io_(io), handlers_(std::move(handlers)), resolver_(std::in_place, io), socket_(std::in_place, io)
{
}

void NetLink::Start(const std::string& host, int port)
{
    status_ = Status::Resolving;
    auto self = shared_from_this();
    if (port <= 0 || port > 0xFFFF) {
        Log::Warning("net: port ", port, " of '", host, "' is out of range");
        // Reported from the frame loop like every other outcome of a connect.
        asio::post(io_, [self] {
            if (self->status_ == Status::Resolving) self->Lose(NetErrorCode::ResolveFailed);
        });
        return;
    }
    resolver_->async_resolve(host, std::to_string(port), asio::ip::tcp::resolver::numeric_service,
                             [self](const asio::error_code& error, const asio::ip::tcp::resolver::results_type& found) {
                                 self->OnResolved(error, found);
                             });
}

void NetLink::OnResolved(const asio::error_code& error, const asio::ip::tcp::resolver::results_type& addresses)
{
    // Cancelling cannot recall a completion already queued, so one may still arrive after Close;
    // the status turns it away here and in the later steps.
    if (status_ != Status::Resolving) return;
    if (error) {
        Log::Warning("net: cannot resolve the host: ", error.message());
        Lose(NetErrorCode::ResolveFailed);
        return;
    }
    status_ = Status::Connecting;
    auto self = shared_from_this();
    asio::async_connect(*socket_, addresses,
                        [self](const asio::error_code& failed, const asio::ip::tcp::endpoint&) { self->OnConnected(failed); });
}

void NetLink::OnConnected(const asio::error_code& error)
{
    if (status_ != Status::Connecting) return;
    if (error) {
        Log::Warning("net: cannot connect: ", error.message());
        Lose(error == asio::error::connection_refused ? NetErrorCode::Refused : NetErrorCode::ConnectFailed);
        return;
    }
    // Small frames every frame: each must leave at once.
    asio::error_code ignored;
    socket_->set_option(asio::ip::tcp::no_delay(true), ignored);
    status_ = Status::Connected;
    Raise(NetFrame::Connected, MessageBase{});
    // The handler just run may have closed the link, and reading would then use a closed socket.
    if (status_ == Status::Connected) ReadMore();
}

void NetLink::ReadMore()
{
    auto self = shared_from_this();
    socket_->async_read_some(asio::buffer(readBuffer_),
                             [self](const asio::error_code& error, size_t bytes) { self->OnRead(error, bytes); });
}

void NetLink::OnRead(const asio::error_code& error, size_t bytes)
{
    if (status_ != Status::Connected) return;
    if (error) {
        if (error != asio::error::eof) Log::Warning("net: connection lost: ", error.message());
        // None stands for an orderly end by the server: Lose then raises only Disconnected.
        Lose(error == asio::error::eof ? NetErrorCode::None : NetErrorCode::Reset);
        return;
    }
    parser_.Feed(std::span<const uint8_t>(readBuffer_.data(), bytes));
    // A handler may disconnect or reconnect the client; this link then delivers nothing more.
    while (status_ == Status::Connected) {
        const auto frame = parser_.Next();
        if (!frame) break;
        Deliver(frame->type, frame->payload);
    }
    if (status_ != Status::Connected) return;
    // Frames ahead of the refused one have been delivered by now.
    if (parser_.Failed()) {
        Log::Warning("net: the server sent a local notification type; closing");
        Lose(NetErrorCode::ProtocolError);
        return;
    }
    ReadMore();
}

NetFrame::Result NetLink::Queue(uint16_t type, const MessageBase& record) { return NetFrame::Append(outbox_, type, record); }

void NetLink::Flush()
{
    // One write at a time: async_write may need several partial writes, and a second one could mix
    // its bytes in. Records queued meanwhile wait in outbox_ for a later Flush.
    if (status_ != Status::Connected || writeInFlight_ || outbox_.empty()) return;
    // The bytes must stay put until the write completes, so asio is given writing_, which Queue
    // does not touch.
    writing_.swap(outbox_);
    outbox_.clear();
    writeInFlight_ = true;
    auto self = shared_from_this();
    asio::async_write(*socket_, asio::buffer(writing_), [self](const asio::error_code& error, size_t) { self->OnWritten(error); });
}

void NetLink::OnWritten(const asio::error_code& error)
{
    writeInFlight_ = false;
    writing_.clear();
    if (status_ != Status::Connected) return;
    if (error) {
        Log::Warning("net: connection lost: ", error.message());
        Lose(NetErrorCode::Reset);
    }
}

void NetLink::Close()
{
    if (status_ == Status::Closed) return;
    // With a write in flight, part of a frame may already be out and bytes sent now could land
    // inside it, so outbox_ is then dropped unsent.
    if (status_ == Status::Connected && !writeInFlight_ && !outbox_.empty()) {
        // Never block the frame for it: a peer that reads nothing gets nothing more.
        asio::error_code ignored;
        socket_->non_blocking(true, ignored);
        socket_->write_some(asio::buffer(outbox_), ignored);
    }
    CloseSocket();
}

void NetLink::CloseSocket()
{
    status_ = Status::Closed;
    outbox_.clear();
    asio::error_code ignored;
    if (resolver_) resolver_->cancel();
    if (socket_) {
        socket_->shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        socket_->close(ignored);
    }
}

void NetLink::Abandon()
{
    // Frees the socket and resolver even though completions may still hold the link; the Closed
    // status makes those return before touching either.
    CloseSocket();
    socket_.reset();
    resolver_.reset();
}

void NetLink::Lose(NetErrorCode code)
{
    if (status_ == Status::Closed) return;
    // Read before CloseSocket overwrites it. A reset on a live connection raises 34 with code 3
    // and then 33; a refused attempt raises 34 with code 2 alone.
    const bool wasConnected = status_ == Status::Connected;
    CloseSocket();
    if (code != NetErrorCode::None) Raise(NetFrame::Error, NetErrorMessage(code));
    if (wasConnected) Raise(NetFrame::Disconnected, MessageBase{});
}

void NetLink::Raise(uint16_t type, const MessageBase& record)
{
    // Serialized without a frame header, since handlers receive the payload alone and
    // NetFrame::Append refuses these types.
    std::vector<uint8_t> payload;
    {
        NetWriter writer(payload);
        record.Serialize(writer);
    }
    Deliver(type, payload);
}

void NetLink::Deliver(uint16_t type, std::span<const uint8_t> payload)
{
    // Held for the call: a handler may destroy the client it belongs to.
    const std::shared_ptr<NetHandlerTable> handlers = handlers_.lock();
    if (handlers) handlers->Deliver(NetMessage(type, payload));
}
