/*
 * Swaps the picture on the mirror's own surface between the cab's and the outside one; without a
 * renderer or material nothing changes.
 */
#include "truck/Mirror.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"

REGISTER_COMPONENT(Mirror, FIELD(exterior), FIELD(interior))

void Mirror::SwitchMirrors(bool on)
{
    MeshRenderer* surface = Owner().GetComponent<MeshRenderer>();
    if (!surface) return;
    if (const MaterialPtr material = surface->GetMaterial()) material->mainTexture = on ? interior : exterior;
}
