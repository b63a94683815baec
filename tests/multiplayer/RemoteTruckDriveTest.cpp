// Another player's truck end to end, headless on the game's own content: the game in a room, the
// real relay, and a scripted member who dresses her truck, changes her trailer and drives an
// S-curve at four poses a second.
#include "career/Minimap.h"
#include "multiplayer/Gameplay_GPGS.h"
#include "multiplayer/MpGPSTruck.h"
#include "multiplayer/RoomEventRecord.h"
#include "multiplayer/TrailerMultiplayer.h"
#include "multiplayer/VehicleMultiplayer.h"
#include "platform/engine/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/rooms/RoomService.h"
#include "platform/ui/FloatingLabel.h"
#include "tests/career/DriveLoopFixture.h"
#include "tests/support/ScriptedRoomMembers.h"
#include "truck/VehiclePaints.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace std::chrono_literals;

template <uint8_t Code> Bytes Stamped(typename RoomEventRecord<Code>::Record record)
{
    record.msg_id = RoomEventRecord<Code>::MsgId;
    return record.Serialize();
}

class RemoteTruckDriveTest : public DriveLoopTest {
protected:
    ~RemoteTruckDriveTest() override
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
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s)
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            RunFrame();
            std::this_thread::sleep_for(300us);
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

TEST_F(RemoteTruckDriveTest, AMembersTruckFollowsHerPosesOneBehindDressedWithHerTrailerNameAndIcon)
{
    ScopedLogCapture log;
    MainGameplay& main = StartRoomDrive();
    Gameplay_GPGS* room = main.multiplayer_gpgs.Get();
    ASSERT_TRUE(room && main.vehicle);
    ScriptedMember& ana = Member("Ana");
    ana.client.JoinRoom("ROOM_1");
    ASSERT_TRUE(PumpUntil([&] { return ana.client.InRoom(); })) << log.Text();
    ASSERT_TRUE(ana.client.RaiseEvent(51, Stamped<51>(SpawnGPGS{0, 5, 2, "Ana"}), true));
    const int anaId = ana.client.LocalMemberId();
    ASSERT_TRUE(PumpUntil([&] { return room->PlayerOf(anaId) != nullptr; }));
    VehicleMultiplayer& truck = *room->PlayerOf(anaId);

    // She dresses her truck and takes another trailer.
    VehicleTuningGPGS tuning;
    tuning.antenna_id = tuning.beacon_id = tuning.exhaust_id = tuning.grillleds_id = tuning.toprollbar_id = -1;
    tuning.framecover_id = -1;
    tuning.bullbar_id = 1;
    tuning.nameplate_id = "ANA-1";
    tuning.wheelsf_id = tuning.wheelsr_id = 0;
    tuning.paint_id = 4;
    tuning.small_flag_id = 2, tuning.big_flag_id = -1, tuning.flag_material_id = 2;
    ASSERT_TRUE(ana.client.RaiseEvent(55, Stamped<55>(tuning), true));
    ASSERT_TRUE(ana.client.RaiseEvent(57, Stamped<57>(ChangeTrailerGPGS{0, 6}), true));
    ASSERT_TRUE(PumpUntil([&] { return truck.part_bullbar && truck.trailer && truck.trailer->Owner().name == "trailer6"; }));

    // An S-curve beside the player's truck, a pose and a trailer pose every quarter second.
    const Vector3 origin = main.vehicle->Owner().transform().Position() + Vector3{15, 0, 0};
    const auto along = [&](int k) {
        const float s = static_cast<float>(k);
        return origin + Vector3{6.0f * std::sin(s * 0.35f), 0, 3.0f * s};
    };
    constexpr int Poses = 16;
    float lastRecord = truck.lastSynchronizationTime;
    for (int k = 0; k < Poses; ++k) {
        const Vector3 p = along(k);
        const Vector3 next = along(k + 1);
        const float yaw = std::atan2(next.x - p.x, next.z - p.z) * 57.2957795f;
        VehicleHandlerGPGS pose;
        pose.positionX = p.x, pose.positionY = p.y, pose.positionZ = p.z;
        pose.rotationY = yaw;
        pose.speed = 40;
        ASSERT_TRUE(ana.client.RaiseEvent(52, Stamped<52>(pose), false));
        TrailerHandlerGPGS trailerPose;
        trailerPose.rotationY = yaw;
        ASSERT_TRUE(ana.client.RaiseEvent(54, Stamped<54>(trailerPose), false));
        ASSERT_TRUE(PumpUntil([&] { return truck.lastSynchronizationTime != lastRecord; }));
        lastRecord = truck.lastSynchronizationTime;
        // Each leg ends where the record before put the truck: it runs one record behind.
        if (k >= 1) {
            EXPECT_LT(Vector3::Distance(truck.syncEndPosition, along(k - 1)), 1e-3f) << "record " << k;
        }
        const float sent = Clock::Time();
        while (Clock::Time() < sent + 0.25f) {
            RunFrame();
            // Pinned to the hitch all the way.
            ASSERT_LT(Vector3::Distance(truck.trailer->Owner().transform().Position(), truck.trailer_attach->transform().Position()), 1e-3f);
        }
    }
    // The relay's timing varies: the last leg lasts as long as the last gap was.
    ASSERT_TRUE(PumpUntil([&] { return truck.syncTime >= truck.syncDelay; }));
    RunFrame();
    EXPECT_LT(Vector3::Distance(truck.Owner().transform().Position(), along(Poses - 2)), 1e-3f);

    // Her tuning, her name close by, her icon on the minimap.
    EXPECT_EQ(truck.cabin_renderer->materials.front()->color, VehiclePaints::GetColorByID(4));
    EXPECT_TRUE(truck.part_nameplate && truck.part_small_flag);
    ASSERT_TRUE(truck.hud_text);
    EXPECT_TRUE(truck.hud_text->Owner().ActiveSelf());
    EXPECT_EQ(truck.hud_text->text, "Ana");
    ASSERT_TRUE(truck.my_minimap_icon && main.minimap);
    EXPECT_EQ(truck.my_minimap_icon->transform().Parent(), &main.minimap->Owner().transform());
    const Vector3 icon = truck.my_minimap_icon->transform().Position();
    EXPECT_NEAR(icon.x, along(Poses - 1).x, 1e-3f);
    EXPECT_NEAR(icon.z, along(Poses - 1).z, 1e-3f);
    EXPECT_EQ(truck.my_minimap_icon->GetComponent<MpGPSTruck>()->my_mat->color, VehiclePaints::GetColorByID(4));
}

} // namespace
