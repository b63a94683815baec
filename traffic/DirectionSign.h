#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class SceneObject;
class TextMesh;

// A signpost naming three cities: the names sit a little to the left of where they were laid out,
// clear of the arrows.
class DirectionSign : public Component {
public:
    static constexpr float TextShift = -0.2f; // along each text's own x axis

    Ref<TextMesh> city0_textmesh, city1_textmesh, city2_textmesh;
    Ref<SceneObject> city0_arrows, city1_arrows, city2_arrows;

    void OnCreate() override;
};
