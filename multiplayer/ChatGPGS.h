#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A room event's record: a chat line, with the UI's markup codes already stripped.
struct ChatGPGS {
    int32_t msg_id = 0;
    std::string msg_text;

    bool operator==(const ChatGPGS&) const = default;

    // No bytes when a text is too long to travel.
    std::vector<uint8_t> Serialize() const;
    // None when the payload ends before the record does; bytes after it are ignored.
    static std::optional<ChatGPGS> Deserialize(std::span<const uint8_t> bytes);
};
