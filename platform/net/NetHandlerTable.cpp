/*
 * Routes each message to its type's handler, and notices that an entry's owner is gone only when a
 * message for it arrives.
 */
#include "platform/net/NetHandlerTable.h"

#include "platform/engine/Log.h"
#include "platform/net/NetMessage.h"

void NetHandlerTable::Register(uint16_t type, Handler handler, const Object* owner)
{
    if (!handler) {
        Unregister(type);
        return;
    }
    // The owned flag separates an entry without an owner, called unconditionally, from one whose
    // id no longer resolves.
    handlers_[type] = {std::make_shared<const Handler>(std::move(handler)), owner ? owner->Id() : ObjectId{},
                       owner != nullptr};
}

void NetHandlerTable::Deliver(const NetMessage& message)
{
    const auto found = handlers_.find(message.Type());
    if (found != handlers_.end() && found->second.owned && !ObjectTable::Resolve(found->second.owner))
        handlers_.erase(found);
    // Looked up again because the erase above invalidates found.
    const auto entry = handlers_.find(message.Type());
    if (entry == handlers_.end()) {
        Log::Warning("net: no handler for message type ", message.Type(), "; ignored");
        return;
    }
    const std::shared_ptr<const Handler> call = entry->second.call;
    (*call)(message);
}
