/*
 * Declares a network message that pairs a chat text with a connection id and can write and read
 * itself.
 */
#pragma once

#include "platform/net/MessageBase.h"

#include <cstdint>
#include <string>

// One chat line.
class ChatMessage : public MessageBase {
public:
    void Serialize(NetWriter& writer) const override;
    bool Deserialize(NetReader& reader) override;

    uint32_t conn_id = 0;
    std::string chat_message;
};
