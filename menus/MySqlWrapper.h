#pragma once

#include "platform/engine/Component.h"

// The player-record update a scene object may ask for. No record service is kept, so it does
// nothing whatever the stored social id is.
class MySqlWrapper : public Component {
public:
    void AttemptLoginAndUpdate();
};
