#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <vector>

class SemaforPart;

// The traffic light of one junction: its heads take turns, one green then yellow while the
// others are red, for `greenTime` whole seconds each.
class Semafor : public Component {
public:
    static constexpr int YellowSeconds = 2;

    std::vector<Ref<SemaforPart>> semafoare; // in cycle order round the junction
    int semOn = 0;
    int greenTime = 11;
    int startTime = 0;
    int passedSeconds = 0;

    void OnStart() override;
    void OnLateFrame() override;
    // Head `semOn` green, every other head red.
    void ChangeLights();

private:
    bool HasHeads();
    void NextHead();

    bool warnedNoHeads_ = false;
};
