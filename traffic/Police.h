#pragma once

#include "platform/engine/Component.h"

// The officer of a police check. Only its place in the world for now: the police point refers
// to it so that a stop can send it to the truck once the officer's walk and check exist.
class Police : public Component {
public:
    // --- crash handling
    // The officer falls as a ragdoll (true) or stands again (false).
    void SetRagdoll(bool on);
};
