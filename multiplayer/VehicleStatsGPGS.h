#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A room event's record: one change of a truck's lamps or horn; every field but money holds -50
// when it did not change.
struct VehicleStatsGPGS {
    int32_t msg_id = 0;
    int32_t horn = 0;
    int32_t blinkers = 0;
    int32_t headlights = 0;
    int32_t stoplights = 0;
    int32_t rearlights = 0;
    int32_t money = 0;

    bool operator==(const VehicleStatsGPGS&) const = default;

    std::vector<uint8_t> Serialize() const;
    // None when the payload ends before the record does; bytes after it are ignored.
    static std::optional<VehicleStatsGPGS> Deserialize(std::span<const uint8_t> bytes);
};
