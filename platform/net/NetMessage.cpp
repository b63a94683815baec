/*
 * Turns a received payload into a typed record through NetFrame, logging and refusing one that
 * cannot be read whole.
 */
#include "platform/net/NetMessage.h"

#include "platform/engine/Log.h"
#include "platform/net/NetFrame.h"

bool NetMessage::ReadMessage(MessageBase& record) const
{
    if (NetFrame::ReadRecord(payload_, record)) return true;
    Log::Warning("net: message ", type_, " of ", payload_.size(), " bytes cannot be read in full; dropped");
    return false;
}
