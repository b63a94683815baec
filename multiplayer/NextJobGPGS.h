#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A room event's record: the next job a member drew for the room.
struct NextJobGPGS {
    int32_t msg_id = 0;
    int32_t cargo = 0;
    int32_t dest_city = 0;

    bool operator==(const NextJobGPGS&) const = default;

    std::vector<uint8_t> Serialize() const;
    // None when the payload ends before the record does; bytes after it are ignored.
    static std::optional<NextJobGPGS> Deserialize(std::span<const uint8_t> bytes);
};
