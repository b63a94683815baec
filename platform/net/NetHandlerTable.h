#pragma once

#include "platform/engine/Object.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class NetMessage;

// A client's handlers, one per message type. A handler tied to an engine object is dropped once
// that object is destroyed and never called again.
class NetHandlerTable {
public:
    using Handler = std::function<void(const NetMessage&)>;

    // Replaces the handler the type had.
    void Register(uint16_t type, Handler handler, const Object* owner);
    void Unregister(uint16_t type) { handlers_.erase(type); }
    void Clear() { handlers_.clear(); }

    // Calls the type's handler; a type without one is logged by name.
    void Deliver(const NetMessage& message);

private:
    struct Entry {
        // Shared so that a handler may replace or remove itself while it runs.
        std::shared_ptr<const Handler> call;
        ObjectId owner;
        bool owned = false;
    };
    std::map<uint16_t, Entry> handlers_;
};
