#pragma once

#include "platform/engine/Component.h"

// A rear-view mirror's surface on a truck, seen from the cab or from outside.
class Mirror : public Component {
public:
    void SwitchMirrors(bool on);
};
