/*
 * Counts the bodies in the zone and switches the renderer only when the count leaves zero or
 * returns to it, starting hidden.
 */
#include "traffic/ToggleObjectTrigger.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/MeshRenderer.h"

REGISTER_COMPONENT(ToggleObjectTrigger)

void ToggleObjectTrigger::OnCreate() { Show(false); }

void ToggleObjectTrigger::OnTriggerEnter(Collider&)
{
    if (++inside_ == 1) Show(true);
}

void ToggleObjectTrigger::OnTriggerExit(Collider&)
{
    // An exit without a counted enter is ignored, which keeps the count from going negative.
    if (inside_ == 0) return;
    if (--inside_ == 0) Show(false);
}

void ToggleObjectTrigger::Show(bool shown)
{
    if (MeshRenderer* renderer = GetComponent<MeshRenderer>()) renderer->SetEnabled(shown);
}
