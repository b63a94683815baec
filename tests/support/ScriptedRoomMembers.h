#pragma once

// Room clients that act as scripted members against a real relay process: each records what its
// callbacks told it, and the world pumps the engine's frames until a condition holds.

#include "platform/engine/Engine.h"
#include "platform/rooms/RoomClient.h"
#include "tests/support/FramePump.h"
#include "tests/support/RoomServerProcess.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct SeenEvent {
    uint8_t code = 0;
    Bytes payload;
    int sender = 0;
};

struct ScriptedMember {
    explicit ScriptedMember(std::string nick = "")
    {
        client.SetAutoJoinLobby(false);
        client.SetNickName(nick);
        RoomClient::Callbacks callbacks;
        callbacks.connectedToMaster = [this] { calls.push_back("connected"); };
        callbacks.disconnected = [this] { calls.push_back("disconnected"); };
        callbacks.joinedLobby = [this] { calls.push_back("joined lobby"); };
        callbacks.leftLobby = [this] { calls.push_back("left lobby"); };
        callbacks.roomListUpdated = [this] { ++listUpdates; };
        callbacks.createdRoom = [this] { calls.push_back("created room"); };
        callbacks.joinedRoom = [this] { calls.push_back("joined room"); };
        callbacks.leftRoom = [this] { calls.push_back("left room"); };
        callbacks.createRoomFailed = [this](RoomError error, const std::string&) { createFailures.push_back(error); };
        callbacks.joinRoomFailed = [this](RoomError error, const std::string&) { joinFailures.push_back(error); };
        callbacks.joinRandomFailed = [this](RoomError error, const std::string&) { randomFailures.push_back(error); };
        callbacks.playerEntered = [this](const RoomMember& member) { entered.push_back(member); };
        callbacks.playerLeft = [this](const RoomMember& member) { left.push_back(member); };
        callbacks.event = [this](uint8_t code, std::span<const uint8_t> payload, int sender) {
            events.push_back({code, Bytes(payload.begin(), payload.end()), sender});
        };
        client.SetCallbacks(std::move(callbacks));
    }

    size_t Count(const std::string& call) const
    {
        size_t count = 0;
        for (const std::string& each : calls) count += each == call ? 1 : 0;
        return count;
    }

    RoomClient client;
    std::vector<std::string> calls;
    std::vector<RoomError> createFailures, joinFailures, randomFailures;
    std::vector<RoomMember> entered, left;
    std::vector<SeenEvent> events;
    int listUpdates = 0;
};

// An engine, a relay process and the members, all pumped from the test's thread.
class RoomWorld : public FramePump {
public:
    static constexpr const char* AppId = "truck-career-tests";
    static constexpr const char* Version = "1.0";

    // Connects a new member and waits for "connected to master"; none when that never comes.
    ScriptedMember* Add(const std::string& nick = "", const std::string& version = Version, const std::string& appId = AppId)
    {
        members.push_back(std::make_unique<ScriptedMember>(nick));
        ScriptedMember& member = *members.back();
        member.client.Connect({"127.0.0.1", server.Port()}, appId, version);
        if (!PumpUntil([&] { return member.client.IsConnected(); })) return nullptr;
        return &member;
    }

    // One frame of the engine, marked, so that a callback can tell whether it came inside one.
    void Frame() override
    {
        insideRunFrame = true;
        engine.RunFrame();
        insideRunFrame = false;
    }

    static inline bool insideRunFrame = false;

    RoomServerProcess server;
    std::vector<std::unique_ptr<ScriptedMember>> members;
};
