#pragma once

#include "multiplayer/ChangeTrailerGPGS.h"
#include "multiplayer/ChatGPGS.h"
#include "multiplayer/NextJobGPGS.h"
#include "multiplayer/SpawnGPGS.h"
#include "multiplayer/SpawnPointMessage.h"
#include "multiplayer/TrailerHandlerGPGS.h"
#include "multiplayer/VehicleHandlerGPGS.h"
#include "multiplayer/VehicleStatsGPGS.h"
#include "multiplayer/VehicleTuningGPGS.h"

#include <cstdint>
#include <vector>

// Which record travels under each room event code, and the msg_id its sender writes into it.
// Receivers never read msg_id; 51's record carries 50, as it always has on the wire.
template <uint8_t Code> struct RoomEventRecord;

template <> struct RoomEventRecord<50> { using Record = SpawnPointMessage; static constexpr int32_t MsgId = 50; };
template <> struct RoomEventRecord<51> { using Record = SpawnGPGS; static constexpr int32_t MsgId = 50; };
template <> struct RoomEventRecord<52> { using Record = VehicleHandlerGPGS; static constexpr int32_t MsgId = 52; };
template <> struct RoomEventRecord<53> { using Record = VehicleStatsGPGS; static constexpr int32_t MsgId = 53; };
template <> struct RoomEventRecord<54> { using Record = TrailerHandlerGPGS; static constexpr int32_t MsgId = 54; };
template <> struct RoomEventRecord<55> { using Record = VehicleTuningGPGS; static constexpr int32_t MsgId = 55; };
template <> struct RoomEventRecord<56> { using Record = NextJobGPGS; static constexpr int32_t MsgId = 56; };
template <> struct RoomEventRecord<57> { using Record = ChangeTrailerGPGS; static constexpr int32_t MsgId = 57; };
template <> struct RoomEventRecord<100> { using Record = ChatGPGS; static constexpr int32_t MsgId = 100; };

// Event 58 asks every member for its 51 and has no record: its payload is the one byte 0.
inline std::vector<uint8_t> RequestSpawnPayload() { return {0}; }
