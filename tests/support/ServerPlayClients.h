#pragma once

// Clients of the client networking against real server processes of server play: each records
// every frame its handlers got, and the world pumps the engine's frames until a condition holds.

#include "platform/engine/Engine.h"
#include "platform/net/NetClient.h"
#include "platform/net/NetFrame.h"
#include "tests/support/FramePump.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

struct ServerPlayClient {
    struct Frame {
        uint16_t type = 0;
        std::vector<uint8_t> payload;
    };

    // Records the types given (server play's, the master's list and the local notifications).
    explicit ServerPlayClient(const std::vector<uint16_t>& types)
    {
        for (uint16_t type : types) {
            client.RegisterHandler(type, [this](const NetMessage& message) {
                frames.push_back({message.Type(), {message.Payload().begin(), message.Payload().end()}});
            });
        }
    }

    std::vector<const Frame*> Of(uint16_t type) const
    {
        std::vector<const Frame*> found;
        for (const Frame& frame : frames)
            if (frame.type == type) found.push_back(&frame);
        return found;
    }
    size_t Count(uint16_t type) const { return Of(type).size(); }

    // The record of the n-th frame of the type, or false when there is none or it cannot be read.
    template <class Record> bool Read(uint16_t type, size_t n, Record& record) const
    {
        const auto found = Of(type);
        return n < found.size() && NetFrame::ReadRecord(found[n]->payload, record);
    }

    NetClient client;
    std::vector<Frame> frames;
};

// An engine and the clients of a test, all pumped from its thread.
class ServerPlayWorld : public FramePump {
public:
    // A client connected to the port, or none when it never connects.
    ServerPlayClient* Connect(uint16_t port, const std::vector<uint16_t>& types)
    {
        clients.push_back(std::make_unique<ServerPlayClient>(types));
        ServerPlayClient& added = *clients.back();
        added.client.Connect("127.0.0.1", port);
        if (!PumpUntil([&] { return added.client.IsConnected(); })) return nullptr;
        return &added;
    }

    std::vector<std::unique_ptr<ServerPlayClient>> clients;
};
