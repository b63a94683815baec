#pragma once

#include "platform/engine/Component.h"

class Transform;

// The officer of a police check. Only its place in the world for now: the police point refers
// to it so that a stop can send it to the truck once the officer's walk and check exist.
class Police : public Component {
public:
    // --- police check (trigger zones)
    // Walks to the stopped truck's check point.
    void MoveToVehicle(Transform& checkPoint);

    // --- crash handling
    // The officer falls as a ragdoll (true) or stands again (false).
    void SetRagdoll(bool on);
};
