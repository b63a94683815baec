#pragma once

#include "platform/engine/Engine.h"
#include "platform/net/IntegerMessage.h"
#include "platform/net/MessageBase.h"
#include "platform/net/NetClient.h"
#include "platform/net/NetReader.h"
#include "platform/net/NetServer.h"
#include "platform/net/NetWriter.h"

#include <asio/ip/tcp.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using Bytes = std::vector<uint8_t>;

// A chat line as the game sends it: the player's network id, then the text.
struct ChatLine : MessageBase {
    ChatLine() = default;
    ChatLine(uint32_t id, std::string text) : conn_id(id), chat_message(std::move(text)) {}
    void Serialize(NetWriter& writer) const override
    {
        writer.WritePackedUInt32(conn_id);
        writer.WriteText(chat_message);
    }
    bool Deserialize(NetReader& reader) override
    {
        return reader.ReadPackedUInt32(conn_id) && reader.ReadText(chat_message);
    }
    uint32_t conn_id = 0;
    std::string chat_message;
};

// Two texts, so that a payload can pass what the length field carries.
struct TwoTexts : MessageBase {
    TwoTexts(std::string a, std::string b) : first(std::move(a)), second(std::move(b)) {}
    void Serialize(NetWriter& writer) const override
    {
        writer.WriteText(first);
        writer.WriteText(second);
    }
    std::string first, second;
};

// A server and an engine with clients in one thread: each pump runs a frame and then the
// server's ready work, until the condition holds or the time is up.
class Loopback {
public:
    struct ServerFrame {
        NetServer::PeerId peer = 0;
        uint16_t type = 0;
        Bytes payload;
    };

    explicit Loopback(size_t sendQueueBytes = NetServer::DefaultSendQueueBytes)
        : server(serverIo, Callbacks(), sendQueueBytes)
    {
        listenError = server.Listen("127.0.0.1", 0);
    }

    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            Pump();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

    // Pumps for a while whatever happens, for what must not come.
    void PumpFor(std::chrono::milliseconds span)
    {
        const auto until = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < until) {
            Pump();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    void Pump()
    {
        insideRunFrame = true;
        engine.RunFrame();
        insideRunFrame = false;
        serverIo.restart();
        serverIo.poll();
    }

    asio::ip::tcp::endpoint Endpoint() const { return {asio::ip::make_address("127.0.0.1"), server.Port()}; }

    Engine engine;
    asio::io_context serverIo;
    std::vector<NetServer::PeerId> connected;
    std::vector<ServerFrame> frames;
    std::vector<std::pair<NetServer::PeerId, NetServer::CloseReason>> closed;
    NetServer server;
    std::error_code listenError;
    bool insideRunFrame = false;

private:
    NetServer::Callbacks Callbacks()
    {
        return {
            [this](NetServer::PeerId peer) { connected.push_back(peer); },
            [this](NetServer::PeerId peer, const FrameView& frame) {
                frames.push_back({peer, frame.type, Bytes(frame.payload.begin(), frame.payload.end())});
            },
            [this](NetServer::PeerId peer, NetServer::CloseReason reason) { closed.emplace_back(peer, reason); },
        };
    }
};

// What a client's handlers received, in order.
struct Received {
    uint16_t type = 0;
    Bytes payload;
};

inline void RecordInto(NetClient& client, std::vector<Received>& log, std::initializer_list<uint16_t> types)
{
    for (uint16_t type : types) {
        client.RegisterHandler(type, [&log](const NetMessage& message) {
            log.push_back({message.Type(), Bytes(message.Payload().begin(), message.Payload().end())});
        });
    }
}

inline size_t CountOf(const std::vector<Received>& log, uint16_t type)
{
    size_t count = 0;
    for (const Received& each : log) count += each.type == type ? 1 : 0;
    return count;
}

inline size_t CountLines(const std::string& text, const std::string& fragment)
{
    size_t count = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++count;
    return count;
}

// Bytes a bare socket has received so far, read without blocking.
inline Bytes ReadAvailable(asio::ip::tcp::socket& socket)
{
    asio::error_code error;
    const size_t ready = socket.available(error);
    Bytes bytes(error ? 0 : ready);
    if (!bytes.empty()) bytes.resize(socket.read_some(asio::buffer(bytes), error));
    return bytes;
}
