/*
 * Picks one material by `skin` at creation and puts it in slot 0 of each listed object that has a
 * mesh renderer. Changing `skin` afterwards has no effect by itself.
 */
#include "traffic/SDBarrier.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/MeshRenderer.h"

REGISTER_ENUM(SDBarrier::BarrierSkin, {"Normal", 0}, {"Stripes", 1}, {"Blue", 2})
REGISTER_COMPONENT(SDBarrier, FIELD(skin), FIELD(skin1), FIELD(skin2), FIELD(skin3), FIELD(objects))

void SDBarrier::OnCreate()
{
    MaterialPtr look = LookOf(skin);
    if (!look) return; // an unknown look changes nothing
    for (const Ref<SceneObject>& object : objects) {
        if (!object) continue;
        if (MeshRenderer* renderer = object->GetComponent<MeshRenderer>()) renderer->SetSharedMaterial(0, look);
    }
}

MaterialPtr SDBarrier::LookOf(BarrierSkin look) const
{
    switch (look) {
    case BarrierSkin::Normal: return skin1;
    case BarrierSkin::Stripes: return skin2;
    case BarrierSkin::Blue: return skin3;
    }
    // Reached when the stored number matches no enumerator, for example 3.
    return nullptr;
}
