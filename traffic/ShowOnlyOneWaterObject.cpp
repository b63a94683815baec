/*
 * Trigger enters and exits keep a count of the bodies in the zone, and each one reapplies which of
 * the two renderers is enabled.
 */
#include "traffic/ShowOnlyOneWaterObject.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/MeshRenderer.h"

REGISTER_COMPONENT(ShowOnlyOneWaterObject, FIELD(nearWaterObject), FIELD(farWaterObject), FIELD(near))

namespace {

void ShowRenderer(const Ref<SceneObject>& object, bool shown)
{
    if (MeshRenderer* renderer = object ? object->GetComponent<MeshRenderer>() : nullptr) renderer->SetEnabled(shown);
}

} // namespace

// The first choice comes from the stored `near`, before any body is counted.
void ShowOnlyOneWaterObject::OnCreate() { Apply(); }

void ShowOnlyOneWaterObject::OnTriggerEnter(Collider&)
{
    ++inside_;
    near = true;
    Apply();
}

void ShowOnlyOneWaterObject::OnTriggerExit(Collider&)
{
    // With two bodies inside, the first exit leaves 1 and the detailed water stays on. The test
    // keeps an unmatched exit from taking the count below zero.
    if (inside_ > 0) --inside_;
    near = inside_ > 0;
    Apply();
}

void ShowOnlyOneWaterObject::Apply()
{
    ShowRenderer(nearWaterObject, near);
    ShowRenderer(farWaterObject, !near);
}
