#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class Barrier;

// A railway crossing: the first truck to reach it sets off its train, once per scene.
class CaleFerata : public Component {
public:
    bool simple = false;       // no barriers, bell, stop lines or lamps: only the train runs
    Ref<Barrier> bariera0;
    Ref<Barrier> bariera1;
    bool already_done = false; // the train has been started
    bool traffic_go = true;    // AI cars may cross

    void Initiate();
};
