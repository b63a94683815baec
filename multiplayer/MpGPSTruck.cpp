/*
 * Copies an icon's material at creation, taking the renderer's first one when no template is set.
 */
#include "multiplayer/MpGPSTruck.h"

#include "platform/engine/ComponentType.h"
#include "platform/render/MeshRenderer.h"

REGISTER_COMPONENT(MpGPSTruck, FIELD(rend), FIELD(mat))

void MpGPSTruck::OnCreate()
{
    if (!mat && rend && !rend->materials.empty()) mat = rend->materials.front();
    if (!mat) return;
    my_mat = std::make_shared<Material>(*mat);
    if (rend) rend->SetSharedMaterial(0, my_mat);
}
