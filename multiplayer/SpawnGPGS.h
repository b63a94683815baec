#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A room event's record: a player's truck entering the drive: which truck, the trailer behind it
// and the owner's nickname. Its first field is 50, the room-job code, as every member has always
// sent it.
struct SpawnGPGS {
    int32_t msg_id = 0;
    int32_t veh_id = 0;
    int32_t cargo_id = 0;
    std::string username;

    bool operator==(const SpawnGPGS&) const = default;

    // No bytes when a text is too long to travel.
    std::vector<uint8_t> Serialize() const;
    // None when the payload ends before the record does; bytes after it are ignored.
    static std::optional<SpawnGPGS> Deserialize(std::span<const uint8_t> bytes);
};
