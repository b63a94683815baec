#pragma once

#include <cstdint>
#include <span>

class MessageBase;

// A received message as its handler sees it: the type and the payload. The payload is a view
// that lasts as long as the handler's call.
class NetMessage {
public:
    NetMessage(uint16_t type, std::span<const uint8_t> payload) : type_(type), payload_(payload) {}

    uint16_t Type() const { return type_; }
    std::span<const uint8_t> Payload() const { return payload_; }

    // Reads the payload as the given record. A payload too short for it is logged with its type
    // and length and gives false: the handler then applies nothing of it.
    bool ReadMessage(MessageBase& record) const;

private:
    uint16_t type_;
    std::span<const uint8_t> payload_;
};
