/*
 * Carries one number in packed form, passing a failed read on as Deserialize's result.
 */
#include "platform/net/IntegerMessage.h"

#include "platform/net/NetReader.h"
#include "platform/net/NetWriter.h"

void IntegerMessage::Serialize(NetWriter& writer) const { writer.WritePackedUInt32(value); }

bool IntegerMessage::Deserialize(NetReader& reader) { return reader.ReadPackedUInt32(value); }
