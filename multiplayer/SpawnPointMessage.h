#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A room event's record: the room's shared job, sent to a player who joins, so the lobby can start
// them on it.
struct SpawnPointMessage {
    int32_t msg_id = 0;
    int32_t cargo = 0;
    int32_t from_city = 0;
    int32_t dest_city = 0;
    int32_t reward = 0;

    bool operator==(const SpawnPointMessage&) const = default;

    std::vector<uint8_t> Serialize() const;
    // None when the payload ends before the record does; bytes after it are ignored.
    static std::optional<SpawnPointMessage> Deserialize(std::span<const uint8_t> bytes);
};
