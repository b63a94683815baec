#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A room event's record: the pose of the trailer coupled to a player's truck.
struct TrailerHandlerGPGS {
    int32_t msg_id = 0;
    float positionX = 0.0f;
    float positionY = 0.0f;
    float positionZ = 0.0f;
    float rotationX = 0.0f;
    float rotationY = 0.0f;
    float rotationZ = 0.0f;
    int32_t speed = 0;

    bool operator==(const TrailerHandlerGPGS&) const = default;

    std::vector<uint8_t> Serialize() const;
    // None when the payload ends before the record does; bytes after it are ignored.
    static std::optional<TrailerHandlerGPGS> Deserialize(std::span<const uint8_t> bytes);
};
