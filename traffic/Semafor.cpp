#include "traffic/Semafor.h"

#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "traffic/SemaforPart.h"

#include <cmath>

REGISTER_COMPONENT(Semafor, FIELD(semafoare), FIELD(semOn), FIELD(greenTime), FIELD(startTime), FIELD(passedSeconds))

namespace {

int WholeSeconds() { return static_cast<int>(std::floor(Clock::Time())); }

} // namespace

void Semafor::OnStart()
{
    if (!HasHeads()) return;
    semOn = 0;
    ChangeLights();
    startTime = WholeSeconds();
}

// "At least" rather than "equal": a frame that skips a whole second must still move the cycle
// on, or the junction would stay on one head with the others red for good.
void Semafor::OnLateFrame()
{
    if (!HasHeads()) return;
    passedSeconds = WholeSeconds() - startTime;
    if (passedSeconds >= greenTime) {
        NextHead();
    } else if (passedSeconds >= greenTime - YellowSeconds) {
        const size_t on = static_cast<size_t>(semOn) % semafoare.size();
        if (SemaforPart* head = semafoare[on].Get()) head->SetYellow();
    }
}

void Semafor::ChangeLights()
{
    for (size_t i = 0; i < semafoare.size(); ++i) {
        SemaforPart* head = semafoare[i].Get();
        if (!head) continue;
        if (static_cast<int>(i) == semOn) head->SetGreen();
        else head->SetRed();
    }
}

void Semafor::NextHead()
{
    startTime = WholeSeconds();
    semOn = (semOn + 1) % static_cast<int>(semafoare.size());
    ChangeLights();
}

// A junction without heads has nothing to cycle (and the cycle divides by their count).
bool Semafor::HasHeads()
{
    if (!semafoare.empty()) return true;
    if (!warnedNoHeads_) Log::Warning("Semafor on ", Owner().name, " has no heads: it stays dark");
    warnedNoHeads_ = true;
    return false;
}
