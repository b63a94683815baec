#pragma once
// A drive in a room, as the lobby leaves it: connected to a real relay started by the test, a
// closed room of this player's making, online play as its host with the room's job; scripted
// members join it and speak the room's records.
#include "multiplayer/RoomEventRecord.h"
#include "platform/rooms/RoomService.h"
#include "tests/career/DriveLoopFixture.h"
#include "tests/support/ScriptedRoomMembers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// A record as a member sends it: stamped with its code's message id.
template <uint8_t Code> Bytes Stamped(typename RoomEventRecord<Code>::Record record)
{
    record.msg_id = RoomEventRecord<Code>::MsgId;
    return record.Serialize();
}

class RoomDriveTest : public DriveLoopTest {
protected:
    ~RoomDriveTest() override
    {
        members_.clear();
        server_.reset();
    }

    static RoomClient& Client() { return RoomService::Current().Client(); }

    // The lobby's work: connected, a closed room of this player's making, online play as its
    // host with the room's job; then the drive, with the game's keys.
    MainGameplay& StartRoomDrive()
    {
        Level::SetSetDrivingPopup(1);
        Level::multiplayer = 1;
        Level::host = 1;
        Level::SetVehicle(3);
        Level::from_city = 1, Level::dest_city = 2, Level::cargo_id = 3, Level::reward = 5000;
        engine_.reset();
        engine_ = std::make_unique<Engine>();
        server_ = std::make_unique<RoomServerProcess>();
        EXPECT_NE(server_->Port(), 0) << "the relay did not start";
        RoomClient& client = Client();
        client.SetAutoJoinLobby(false);
        client.SetNickName("Driver");
        client.Connect({"127.0.0.1", server_->Port()}, RoomWorld::AppId, RoomWorld::Version);
        EXPECT_TRUE(PumpUntil([&] { return client.IsConnected(); }));
        client.CreateRoom("ROOM_1", false, 8);
        EXPECT_TRUE(PumpUntil([&] { return client.InRoom(); }));

        frames_ = 0;
        EXPECT_TRUE(Scenes::Load("Gameplay", LoadSceneMode::Single));
        main_ = SceneObject::FindFirst<MainGameplay>();
        auto backend = std::make_unique<ScriptedInputBackend>();
        script_ = backend.get();
        Input::Module().SetBackend(std::move(backend));
        EXPECT_TRUE(Input::Module().LoadBindingsFile(std::string(GAME_CONTENT_DIR) + "/input.json"));
        while (frames_ < FrameBudget && main_ && !main_->go) RunFrame();
        EXPECT_TRUE(main_ && main_->go);
        return *main_;
    }

    ScriptedMember& Member(const std::string& nick)
    {
        members_.push_back(std::make_unique<ScriptedMember>(nick));
        ScriptedMember& member = *members_.back();
        member.client.Connect({"127.0.0.1", server_->Port()}, RoomWorld::AppId, RoomWorld::Version);
        EXPECT_TRUE(PumpUntil([&] { return member.client.IsConnected(); }));
        return member;
    }

    // Frames with a breath between them, so the relay's answers come in.
    bool PumpUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            RunFrame();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }

    static std::vector<Bytes> Received(const ScriptedMember& member, uint8_t code)
    {
        std::vector<Bytes> payloads;
        for (const SeenEvent& event : member.events) {
            if (event.code == code) payloads.push_back(event.payload);
        }
        return payloads;
    }

    std::unique_ptr<RoomServerProcess> server_;
    std::vector<std::unique_ptr<ScriptedMember>> members_;
};
