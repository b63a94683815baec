#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A room event's record: the fitted tuning of a player's truck; a part id of -1 is none.
struct VehicleTuningGPGS {
    int32_t msg_id = 0;
    int32_t antenna_id = 0;
    int32_t beacon_id = 0;
    int32_t bullbar_id = 0;
    int32_t exhaust_id = 0;
    int32_t grillleds_id = 0;
    int32_t toprollbar_id = 0;
    int32_t framecover_id = 0;
    int32_t wheelsf_id = 0;
    int32_t wheelsr_id = 0;
    int32_t paint_id = 0;
    std::string nameplate_id;
    int32_t small_flag_id = 0;
    int32_t big_flag_id = 0;
    int32_t flag_material_id = 0;

    bool operator==(const VehicleTuningGPGS&) const = default;

    // No bytes when a text is too long to travel.
    std::vector<uint8_t> Serialize() const;
    // None when the payload ends before the record does; bytes after it are ignored.
    static std::optional<VehicleTuningGPGS> Deserialize(std::span<const uint8_t> bytes);
};
