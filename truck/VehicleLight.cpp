/*
 * Switches one lamp between lit and unlit. TurnLight picks the way: a cab lamp is tinted and
 * nothing else happens, while other lamps swap materials, toggle their flares, or do both.
 */
#include "truck/VehicleLight.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/MeshRenderer.h"

REGISTER_COMPONENT(VehicleLight, FIELD(matOn), FIELD(matOff), FIELD(doubleMat), FIELD(has_flares), FIELD(flares),
                   FIELD(halo), FIELD(interior_light), FIELD(interior_color_normal), FIELD(interior_color_on))

void VehicleLight::TurnLight(bool on)
{
    // A cab lamp only changes its tint: no material swap, no flares.
    if (interior_light) {
        Tint(on);
        return;
    }
    // doubleMat outranks halo: a halo lamp with doubleMat set still swaps.
    if (doubleMat || !halo) SwapMaterials(on);
    if (has_flares) {
        for (const Ref<SceneObject>& flare : flares) {
            if (flare) flare->SetActive(on);
        }
    }
}

void VehicleLight::SwapMaterials(bool on)
{
    MeshRenderer* renderer = Owner().GetComponent<MeshRenderer>();
    const MaterialPtr& material = on ? matOn : matOff;
    // With no material set for the wanted state, the mesh keeps what it shows.
    if (!renderer || !material) return;
    renderer->SetSharedMaterial(0, material);
    if (doubleMat) renderer->SetSharedMaterial(1, material);
}

void VehicleLight::Tint(bool on)
{
    MeshRenderer* renderer = Owner().GetComponent<MeshRenderer>();
    if (!renderer) return;
    // Both tints default to the same dark grey, so a cab lamp changes visibly only once its
    // colours are set.
    if (MaterialPtr material = renderer->GetMaterial(0)) material->color = on ? interior_color_on : interior_color_normal;
}
