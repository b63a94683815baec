// Room play end to end, headless on the game's own content: the game in a room as the lobby
// leaves it, the real relay, and a scripted member speaking the room's records.
#include "multiplayer/Gameplay_GPGS.h"
#include "multiplayer/RoomEventRecord.h"
#include "tests/multiplayer/RoomDriveFixture.h"
#include "multiplayer/VehicleMultiplayer.h"
#include "platform/engine/Log.h"
#include "platform/rooms/RoomService.h"
#include "platform/ui/FloatingLabel.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextList.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class RoomPlayDriveTest : public RoomDriveTest {};

TEST_F(RoomPlayDriveTest, TwoPlayersShareTrucksPosesTrailerAndChatUntilOneLeaves)
{
    ScopedLogCapture log;
    MainGameplay& main = StartRoomDrive();
    Gameplay_GPGS* room = main.multiplayer_gpgs.Get();
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(main.vehicle && main.spawned_trailer);

    // The drive opened the lobby's closed room: a member gets in and is given the room's job.
    ScriptedMember& ana = Member("Ana");
    ana.client.JoinRoom("ROOM_1");
    ASSERT_TRUE(PumpUntil([&] { return ana.client.InRoom(); })) << log.Text();
    ASSERT_TRUE(PumpUntil([&] { return !Received(ana, 50).empty(); }));
    const auto job = SpawnPointMessage::Deserialize(Received(ana, 50)[0]);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->cargo, 3);
    EXPECT_EQ(job->dest_city, 2);
    EXPECT_EQ(job->reward, 5000);

    // Ana enters her drive: her truck, and the request for everyone's.
    ASSERT_TRUE(ana.client.RaiseEvent(51, Stamped<51>(SpawnGPGS{0, 5, 2, "Ana"}), true));
    ASSERT_TRUE(ana.client.RaiseEvent(58, Bytes{0}, true));
    const int anaId = ana.client.LocalMemberId();
    ASSERT_TRUE(PumpUntil([&] { return room->PlayerOf(anaId) && !Received(ana, 51).empty(); }));
    VehicleMultiplayer& anaTruck = *room->PlayerOf(anaId);
    EXPECT_TRUE(anaTruck.Owner().name.starts_with("truck5")) << anaTruck.Owner().name;
    EXPECT_EQ(anaTruck.Owner().GetScene(), main.Owner().GetScene());
    ASSERT_TRUE(anaTruck.hud_text);
    EXPECT_EQ(anaTruck.hud_text->text, "Ana");
    const auto driverSpawn = SpawnGPGS::Deserialize(Received(ana, 51)[0]);
    ASSERT_TRUE(driverSpawn);
    EXPECT_EQ(driverSpawn->veh_id, 3);
    EXPECT_EQ(driverSpawn->cargo_id, 3);
    EXPECT_EQ(driverSpawn->username, "Driver");

    // The player couples the job's trailer and drives off on the keys.
    if (!main.CoupledTrailer()) main.vehicle->AttachTrailer();
    ASSERT_NE(main.CoupledTrailer(), nullptr);
    RunFor(0.6f);
    ASSERT_TRUE(main.engine_on);
    const Vector3 from = main.tempVehicle->transform().Position();
    const size_t posesBefore = Received(ana, 52).size();
    const size_t trailersBefore = Received(ana, 54).size();
    In(0).Press("w");
    const float driveStart = Clock::Time();
    constexpr float DriveSeconds = 8;
    while (Clock::Time() < driveStart + DriveSeconds) {
        RunFrame();
        std::this_thread::sleep_for(100us);
    }
    In(0).Release("w");
    // Everything sent has come in once Ana hears a marker sent after it.
    ASSERT_TRUE(Client().RaiseEvent(100, Stamped<100>(ChatGPGS{0, "marker"}), true));
    ASSERT_TRUE(PumpUntil([&] { return !Received(ana, 100).empty(); }));
    // Counted up to the marker: the frames that waited for it sent more.
    size_t posesUpToMarker = 0, trailersUpToMarker = 0;
    for (const SeenEvent& event : ana.events) {
        if (event.code == 100) break;
        posesUpToMarker += event.code == 52 ? 1 : 0;
        trailersUpToMarker += event.code == 54 ? 1 : 0;
    }
    const size_t poses = posesUpToMarker - posesBefore;
    const size_t trailers = trailersUpToMarker - trailersBefore;
    EXPECT_GE(poses, static_cast<size_t>(3.5f * DriveSeconds)) << "four times a second";
    EXPECT_LE(poses, static_cast<size_t>(4 * DriveSeconds) + 1);
    EXPECT_EQ(trailers, poses) << "the coupled trailer with every pose";
    const auto last = VehicleHandlerGPGS::Deserialize(Received(ana, 52).back());
    ASSERT_TRUE(last);
    const Vector3 reached{last->positionX, last->positionY, last->positionZ};
    EXPECT_GT((reached - from).Magnitude(), 10) << "the poses follow the truck as it drives";
    EXPECT_GT(last->speed, 5);

    // Chat both ways.
    ASSERT_TRUE(room->mInput && room->textList && room->mp_info_list);
    room->mInput->SetValue("[FF0000]hello Ana");
    room->SendChatMsg();
    ASSERT_TRUE(PumpUntil([&] { return Received(ana, 100).size() == 2; }));
    EXPECT_EQ(ChatGPGS::Deserialize(Received(ana, 100)[1])->msg_text, "hello Ana");
    ASSERT_TRUE(ana.client.RaiseEvent(100, Stamped<100>(ChatGPGS{0, "hi Driver"}), true));
    ASSERT_TRUE(PumpUntil([&] { return room->textList->Lines().size() == 2; }));
    EXPECT_EQ(room->textList->Lines()[0], "ME: hello Ana");
    EXPECT_EQ(room->textList->Lines()[1], "Ana: hi Driver");
    EXPECT_EQ(room->mp_info_list->Lines().back(), "[ffffff]Ana: hi Driver[-]");

    // Ana leaves: her truck and its name go, with the red line.
    const Ref<VehicleMultiplayer> anaRef(&anaTruck);
    const Ref<ui::FloatingLabel> labelRef(anaTruck.hud_text);
    ana.client.LeaveRoom();
    ASSERT_TRUE(PumpUntil([&] { return !anaRef && !labelRef; }));
    EXPECT_TRUE(room->players.empty());
    EXPECT_EQ(room->mp_info_list->Lines().back(), "[F63A3A]Ana disconnected[-]");
}

} // namespace
