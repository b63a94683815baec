#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Material.h"

class MeshRenderer;

// Another player's truck on the minimap: its renderer wears a copy of the template's material of
// its own, so each icon takes its own truck's paint.
class MpGPSTruck : public Component {
public:
    Ref<MeshRenderer> rend;
    MaterialPtr mat;    // the template's
    MaterialPtr my_mat; // this icon's copy, on rend

    void OnCreate() override;
};
