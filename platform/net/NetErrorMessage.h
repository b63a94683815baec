#pragma once

#include "platform/net/MessageBase.h"

#include <cstdint>

// Why the client networking raised its error notification (type 34). The codes are this
// layer's own; handlers log them in decimal.
enum class NetErrorCode : uint16_t {
    None = 0,
    ResolveFailed = 1, // the host name gave no address (or the port is out of range)
    Refused = 2,       // nobody listens at the address
    Reset = 3,         // an established connection broke (reset, broken pipe, any socket error)
    ProtocolError = 4, // the server sent a stream that cannot be framed
    ConnectFailed = 5, // the connection could not be made otherwise (unreachable, timed out)
};

// The error notification's record: the code as a uint16.
class NetErrorMessage : public MessageBase {
public:
    NetErrorMessage() = default;
    explicit NetErrorMessage(NetErrorCode code) : code(static_cast<uint16_t>(code)) {}

    void Serialize(NetWriter& writer) const override;
    bool Deserialize(NetReader& reader) override;

    uint16_t code = 0;
};
