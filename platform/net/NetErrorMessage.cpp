/*
 * Carries the error code as a plain uint16, without checking it against NetErrorCode.
 */
#include "platform/net/NetErrorMessage.h"

#include "platform/net/NetReader.h"
#include "platform/net/NetWriter.h"

void NetErrorMessage::Serialize(NetWriter& writer) const { writer.WriteUInt16(code); }

bool NetErrorMessage::Deserialize(NetReader& reader) { return reader.ReadUInt16(code); }
