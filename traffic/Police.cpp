#include "traffic/Police.h"

#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT(Police)

void Police::SetRagdoll(bool /*on*/)
{
    // Will make the officer's bodies fall freely (on) or follow his animation (off).
}
