#pragma once

// Bare TCP connections to a server under test, for what no well-behaved client would send: they
// stay open while the well-behaved clients play, and write blocking.

#include "platform/net/MessageBase.h"
#include "platform/net/NetFrame.h"

#include <asio/ip/tcp.hpp>
#include <asio/write.hpp>

#include <cstdint>
#include <memory>
#include <vector>

struct RawPeers {
    using Bytes = std::vector<uint8_t>;

    explicit RawPeers(uint16_t serverPort) : port(serverPort) {}

    asio::ip::tcp::socket& Open(int receiveBuffer = 0)
    {
        sockets.push_back(std::make_unique<asio::ip::tcp::socket>(io));
        asio::ip::tcp::socket& socket = *sockets.back();
        socket.open(asio::ip::tcp::v4());
        // A small buffer keeps the kernel from soaking up what the server writes to a peer that never reads.
        if (receiveBuffer > 0) socket.set_option(asio::socket_base::receive_buffer_size(receiveBuffer));
        socket.connect({asio::ip::make_address("127.0.0.1"), port});
        return socket;
    }

    static Bytes Frame(uint16_t type, const MessageBase& record)
    {
        Bytes bytes;
        NetFrame::Append(bytes, type, record);
        return bytes;
    }

    static Bytes RawFrame(uint16_t type, const Bytes& payload)
    {
        Bytes bytes;
        NetFrame::AppendPayload(bytes, type, payload);
        return bytes;
    }

    static void Send(asio::ip::tcp::socket& socket, const Bytes& bytes) { asio::write(socket, asio::buffer(bytes)); }

    asio::io_context io;
    uint16_t port;
    std::vector<std::unique_ptr<asio::ip::tcp::socket>> sockets;
};
