#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A room event's record: a player now pulls the trailer of another cargo.
struct ChangeTrailerGPGS {
    int32_t msg_id = 0;
    int32_t trailer = 0;

    bool operator==(const ChangeTrailerGPGS&) const = default;

    std::vector<uint8_t> Serialize() const;
    // None when the payload ends before the record does; bytes after it are ignored.
    static std::optional<ChangeTrailerGPGS> Deserialize(std::span<const uint8_t> bytes);
};
