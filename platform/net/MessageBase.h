#pragma once

class NetReader;
class NetWriter;

// A record that travels as one frame's payload. Each record type writes its fields in order and
// reads them back the same way; the base is the record with no fields (the connected and
// disconnected notifications).
class MessageBase {
public:
    virtual ~MessageBase() = default;
    virtual void Serialize(NetWriter& /*writer*/) const {}
    // False when the payload ends before the record does (or a field is malformed); the caller
    // then applies nothing of it.
    virtual bool Deserialize(NetReader& /*reader*/) { return true; }
};
