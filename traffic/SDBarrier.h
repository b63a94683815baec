#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Material.h"

#include <vector>

class SceneObject;

// Gives a set of road-barrier objects one of three looks.
class SDBarrier : public Component {
public:
    enum class BarrierSkin { Normal = 0, Stripes = 1, Blue = 2 };

    BarrierSkin skin = BarrierSkin::Normal;
    MaterialPtr skin1; // Normal
    MaterialPtr skin2; // Stripes
    MaterialPtr skin3; // Blue
    std::vector<Ref<SceneObject>> objects;

    void OnCreate() override;

private:
    MaterialPtr LookOf(BarrierSkin look) const;
};
