// Lamps in room play end to end, headless on the game's own content: the game in a room with the
// real relay, and a scripted member who drives the same truck and passes on what it hears.
#include "multiplayer/Gameplay_GPGS.h"
#include "multiplayer/RoomEventRecord.h"
#include "multiplayer/RoomEvents.h"
#include "multiplayer/VehicleMultiplayer.h"
#include "tests/multiplayer/RoomDriveFixture.h"
#include "truck/VehicleLight.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

bool AllLit(const std::vector<Ref<VehicleLight>>& lamps)
{
    for (const Ref<VehicleLight>& lamp : lamps) {
        if (!lamp || lamp->flares.empty() || !lamp->flares[0]->ActiveSelf()) return false;
    }
    return !lamps.empty();
}

class RoomLampsDriveTest : public RoomDriveTest {};

TEST_F(RoomLampsDriveTest, HazardsSwitchedOnByOneMemberBlinkOnTheOthersCopyOfTheTruck)
{
    MainGameplay& main = StartRoomDrive();
    Gameplay_GPGS* room = main.multiplayer_gpgs.Get();
    ASSERT_NE(room, nullptr);
    ScriptedMember& ana = Member("Ana");
    ana.client.JoinRoom("ROOM_1");
    ASSERT_TRUE(PumpUntil([&] { return ana.client.InRoom(); }));
    ASSERT_TRUE(ana.client.RaiseEvent(51, Stamped<51>(SpawnGPGS{0, 3, 2, "Ana"}), true));
    const int anaId = ana.client.LocalMemberId();
    ASSERT_TRUE(PumpUntil([&] { return room->PlayerOf(anaId) != nullptr; }));
    VehicleMultiplayer& anaTruck = *room->PlayerOf(anaId);

    // The player switches his hazards on with the key: the room hears 20 in the blinkers field.
    const size_t before = Received(ana, Gameplay_GPGS::msg_stats).size();
    In(0).Press("f");
    In(0.05).Release("f");
    ASSERT_TRUE(PumpUntil([&] { return Received(ana, Gameplay_GPGS::msg_stats).size() > before; }));
    ASSERT_TRUE(main.vehicle->hazards);
    const auto heard = RoomEvents::Read<Gameplay_GPGS::msg_stats>(Received(ana, Gameplay_GPGS::msg_stats).back());
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->blinkers, 20);
    EXPECT_EQ(heard->horn, -50);
    EXPECT_EQ(heard->headlights, -50);

    // Ana's game is this one's twin: what her truck announced, her copy of the player's truck
    // shows. Here she passes the record on as her own, and this game's copy of her truck blinks.
    ASSERT_TRUE(ana.client.RaiseEvent(Gameplay_GPGS::msg_stats, Received(ana, Gameplay_GPGS::msg_stats).back(), true));
    ASSERT_TRUE(PumpUntil([&] { return anaTruck.hazards; }));
    bool lit = false, dark = false;
    for (const float until = Clock::Time() + 2.2f; Clock::Time() < until;) {
        RunFrame();
        const bool both = AllLit(anaTruck.blinkers_left) && AllLit(anaTruck.blinkers_right);
        (both ? lit : dark) = true;
        std::this_thread::sleep_for(100us);
    }
    EXPECT_TRUE(lit && dark) << "the copy's hazards blink";
}

} // namespace
