#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/render/Material.h"

#include <vector>

class SceneObject;

// One lamp of a truck, trailer or traffic light: it swaps its mesh's materials, tints a cab lamp
// or shows glow objects, lit or not.
class VehicleLight : public Component {
public:
    MaterialPtr matOn;
    MaterialPtr matOff;
    bool doubleMat = false;        // both material slots of the mesh swap
    bool has_flares = false;
    std::vector<Ref<SceneObject>> flares;
    bool halo = false;             // no material of its own: only the flares change
    bool interior_light = false;   // a cab lamp, tinted instead of swapped
    Color interior_color_normal{0.1f, 0.1f, 0.1f, 1};
    Color interior_color_on{0.1f, 0.1f, 0.1f, 1};

    void TurnLight(bool on);

private:
    void SwapMaterials(bool on);
    void Tint(bool on);
};
