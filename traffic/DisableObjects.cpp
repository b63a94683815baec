/*
 * Collects an object's mesh renderers once, hides them on the first entry and shows them again on
 * the last exit.
 */
#include "traffic/DisableObjects.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/MeshRenderer.h"

REGISTER_COMPONENT(DisableObjects, FIELD(theObject), FIELD(renders))

void DisableObjects::OnCreate()
{
    renders.clear();
    if (!theObject) return;
    for (MeshRenderer* renderer : theObject->GetComponentsInChildren<MeshRenderer>(true)) renders.emplace_back(renderer);
}

void DisableObjects::OnTriggerEnter(Collider&)
{
    if (++inside_ == 1) Show(false);
}

void DisableObjects::OnTriggerExit(Collider&)
{
    // An exit without a counted entry is ignored; a negative count would make the next entry miss
    // the 1 that hides.
    if (inside_ == 0) return;
    if (--inside_ == 0) Show(true);
}

void DisableObjects::Show(bool shown)
{
    for (const Ref<MeshRenderer>& renderer : renders) {
        if (renderer) renderer->SetEnabled(shown);
    }
}
