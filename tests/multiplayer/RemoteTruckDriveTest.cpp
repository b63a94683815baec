// Another player's truck end to end, headless on the game's own content: the game in a room, the
// real relay, and a scripted member who dresses her truck, changes her trailer and drives an
// S-curve at four poses a second.
#include "career/Minimap.h"
#include "multiplayer/Gameplay_GPGS.h"
#include "multiplayer/MpGPSTruck.h"
#include "multiplayer/RoomEventRecord.h"
#include "tests/multiplayer/RoomDriveFixture.h"
#include "multiplayer/TrailerMultiplayer.h"
#include "multiplayer/VehicleMultiplayer.h"
#include "platform/engine/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/rooms/RoomService.h"
#include "platform/ui/FloatingLabel.h"
#include "truck/VehiclePaints.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace std::chrono_literals;

class RemoteTruckDriveTest : public RoomDriveTest {};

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
