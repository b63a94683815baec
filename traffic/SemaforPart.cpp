/*
 * The three setters each light one lamp group and darken the other two through `Show`, and keep
 * `isOn` and the owner's tag in step with the lamps.
 */
#include "traffic/SemaforPart.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h" // ReferenceTarget, which Ref fields need
#include "truck/VehicleLight.h"

REGISTER_COMPONENT(SemaforPart, FIELD(greens), FIELD(yellows), FIELD(reds), FIELD(isOn))

namespace {

void TurnAll(const std::vector<Ref<VehicleLight>>& lamps, bool on)
{
    for (const Ref<VehicleLight>& lamp : lamps) {
        // An empty slot is skipped, so a gap in the list does not stop the other lamps.
        if (lamp) lamp->TurnLight(on);
    }
}

} // namespace

void SemaforPart::SetGreen()
{
    isOn = true;
    Show(true, false, false);
    Owner().tag = OnTag;
}

void SemaforPart::SetYellow()
{
    isOn = true;
    Show(false, true, false);
    Owner().tag = OnTag;
}

void SemaforPart::SetRed()
{
    isOn = false;
    Show(false, false, true);
    Owner().tag = OffTag;
}

void SemaforPart::Show(bool green, bool yellow, bool red)
{
    TurnAll(greens, green);
    TurnAll(yellows, yellow);
    TurnAll(reds, red);
}
